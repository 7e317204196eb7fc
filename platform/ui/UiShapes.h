#pragma once
// Small generated pictures for built-in UI (overlays, toasts): a white rounded rectangle made for
// nine-slicing (Image::SetBorder(radius)), tinted by the Image's colour.
#include <memory>

class Picture;
class Image;

namespace ui_shapes {
/// A white (2r+2)x(2r+2) rounded rect with corner radius r pixels, anti-aliased; cached per r.
std::shared_ptr<Picture> RoundedRect(int radius);
/// Gives `image` a rounded look of `radius` canvas units.
void MakeRounded(Image& image, int radius);
}  // namespace ui_shapes
