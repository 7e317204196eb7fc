#pragma once
// A UI picture filling its rect, multiplied by its colour (and the canvas groups above it). No
// picture: a plain filled rect of the colour. With `border` set (picture pixels, left, top,
// right, bottom) the picture is nine-sliced so rounded corners keep their shape at any size.
#include <memory>

#include "platform/ui/Graphic.h"

class Picture;

class Image : public Cloneable<Image, Graphic> {
public:
    std::shared_ptr<Picture> picture;
    /// Nine-slice borders in picture pixels; all 0: stretch the whole picture.
    float borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
    /// Canvas units per picture pixel for the borders.
    float borderScale = 1;
    /// Keep the picture's aspect ratio inside the rect (centred).
    bool preserveAspect = false;

    void SetBorder(float all) { borderLeft = borderTop = borderRight = borderBottom = all; }
    void Draw(Renderer& r, const UiDrawContext& ctx) override;
};
