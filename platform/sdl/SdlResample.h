#pragma once
// Scaling RGBA8 pictures down before they become textures (area averaging, premultiplied alpha).
#include <cstdint>
#include <vector>

/// `px` (w x h, RGBA8) scaled down so that its longer side is `maxSide`, averaged with
/// premultiplied alpha so that transparent pixels do not darken the edges. outW/outH get the size.
std::vector<uint8_t> DownsampleRgba(const std::vector<uint8_t>& px, int w, int h, int maxSide, int& outW, int& outH);
