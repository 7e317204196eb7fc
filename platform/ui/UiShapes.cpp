/*
 * Builds rounded-rectangle pictures pixel by pixel and sets up images to stretch them by
 * nine-slicing.
 */
#include "platform/ui/UiShapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/render/Picture.h"
#include "platform/ui/Image.h"

namespace ui_shapes {

std::shared_ptr<Picture> RoundedRect(int r) {
    static std::map<int, std::shared_ptr<Picture>> cache;
    r = std::max(1, r);
    if (auto it = cache.find(r); it != cache.end()) return it->second;
    // Two corners of r pixels plus a 2-pixel middle for the slices to stretch: r = 8 gives 18.
    int n = 2 * r + 2;
    std::vector<uint8_t> px(size_t(n) * size_t(n) * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // distance from the nearest corner centre, for pixels in the corner squares
            float cx = x + 0.5f < r ? float(r) : x + 0.5f > n - r ? float(n - r) : x + 0.5f;
            float cy = y + 0.5f < r ? float(r) : y + 0.5f > n - r ? float(n - r) : y + 0.5f;
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Alpha falls from 1 to 0 across one pixel centred on the arc, so a pixel centre
            // exactly r away gets 0.5.
            float a = std::clamp(float(r) - d + 0.5f, 0.f, 1.f);
            px[(size_t(y) * size_t(n) + size_t(x)) * 4 + 3] = uint8_t(std::lround(a * 255));
        }
    auto pic = Picture::FromPixels(n, n, std::move(px), "rounded rect");
    cache[r] = pic;
    return pic;
}

void MakeRounded(Image& image, int radius) {
    image.picture = RoundedRect(radius);
    // The border equals the radius, so the curved corners stay out of the stretched slices.
    image.SetBorder(float(radius));
    image.borderScale = 1;
}

}  // namespace ui_shapes
