#pragma once
// A picture drawn at its object's transform.
//
// World size = the picture's pixel size / pixelsPerUnit of the picture, times the object's scale;
// the picture's pivot sits on the object's position. Sprites are drawn in ascending sortingOrder
// (ties in scene order). A sprite without a picture draws nothing.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Picture;

class Sprite : public Cloneable<Sprite> {
public:
    std::shared_ptr<Picture> picture;
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
};
