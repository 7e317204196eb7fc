/*
 * Reads clips described in JSON, made of picture layers moved by keyframes over a background, and
 * computes a layer's state at a given frame. Loading goes through a cache shared by the process
 * and parses on behalf of it; parsing checks the values, sorts the keys and then loads the
 * pictures. Evaluation does no checks of its own and depends on parsing having left every layer
 * with at least one key, in frame order.
 */
#include "platform/video/VideoClip.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/Json.h"
#include "platform/core/JsonAsset.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"

namespace {
std::unordered_map<std::string, std::shared_ptr<VideoClip>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<VideoClip>> c;
    return c;
}

[[noreturn]] void Fail(std::string_view source, const std::string& what) {
    throw std::runtime_error("video clip " + std::string(source) + ": " + what);
}
}  // namespace

std::shared_ptr<VideoClip> VideoClip::Parse(std::string_view text, std::string_view source) {
    Json j = ParseJson(text, source);
    if (!j.is_object()) Fail(source, "not an object");
    auto c = std::make_shared<VideoClip>();
    c->path_ = std::string(source);
    try {
        c->frameRate = j.at("frameRate").get<double>();
        c->frameCount = j.at("frameCount").get<int64_t>();
        c->width = j.value("width", 1080);
        c->height = j.value("height", 1920);
        // Written as a negated comparison so that a NaN frame rate is refused too.
        if (!(c->frameRate > 0) || c->frameCount < 1 || c->width < 1 || c->height < 1)
            Fail(source, "frameRate, frameCount, width and height must be above 0");
        std::string bg = j.value("background", std::string("#000000"));
        if (!ColorUtility::TryParseHtmlString(bg, c->background))
            Fail(source, "background \"" + bg + "\" is not a colour");
        c->sound = j.value("sound", std::string());
        for (const Json& l : j.value("layers", Json::array())) {
            VideoLayer layer;
            layer.picturePath = l.at("picture").get<std::string>();
            for (const Json& k : l.at("keys")) {
                VideoKey key;
                key.frame = k.at("frame").get<int64_t>();
                // Values left out put the picture at the clip's centre, at full size, unrotated
                // and opaque.
                key.x = k.value("x", c->width / 2.f);
                key.y = k.value("y", c->height / 2.f);
                key.scale = k.value("scale", 1.f);
                key.rotation = k.value("rotation", 0.f);
                key.alpha = k.value("alpha", 1.f);
                layer.keys.push_back(key);
            }
            // Evaluate reads the first and last key without checking that there is one.
            if (layer.keys.empty()) Fail(source, "layer " + layer.picturePath + " has no keys");
            // Stable, so keys on the same frame keep the file's order, which decides the direction
            // of a jump between them.
            std::stable_sort(layer.keys.begin(), layer.keys.end(),
                             [](const VideoKey& a, const VideoKey& b) { return a.frame < b.frame; });
            c->layers.push_back(std::move(layer));
        }
    } catch (const Json::exception& e) {
        // Missing fields and wrong types become the same kind of error as the checks above, naming
        // the source. Errors raised by Fail inside the block are of another type and pass through
        // unchanged.
        Fail(source, e.what());
    }
    // Done after the whole text has been accepted, so a faulty clip loads no pictures.
    for (auto& l : c->layers) l.picture = Picture::Load(l.picturePath);
    return c;
}

std::shared_ptr<VideoClip> VideoClip::Load(std::string_view path) {
    return LoadJsonAsset(Cache(), path, "video clip",
                         [](const std::string& text, const std::string& source) { return Parse(text, source); });
}

// Clips still held elsewhere stay alive through their shared pointers.
void VideoClip::ClearCache() { Cache().clear(); }

// `layer` must be a valid index. Before the first key and after the last one the nearest key
// holds, returned with its own frame number.
VideoKey VideoClip::Evaluate(size_t layer, int64_t frame) const {
    const auto& ks = layers[layer].keys;
    if (frame <= ks.front().frame) return ks.front();
    if (frame >= ks.back().frame) return ks.back();
    // Ends at the first key at or after `frame`; the check against the last key guarantees there
    // is one.
    size_t i = 1;
    while (ks[i].frame < frame) ++i;
    const VideoKey& a = ks[i - 1];
    const VideoKey& b = ks[i];
    // Key a lies strictly before `frame` and b at or after it, so the divisor is above 0 even with
    // duplicate frames. Keys at 10 and 30 with frame 15 give 5 / 20 = 0.25, so x from 100 to 200
    // becomes 125.
    float f = float(frame - a.frame) / float(b.frame - a.frame);
    VideoKey k;
    k.frame = frame;
    k.x = math::Lerp(a.x, b.x, f);
    k.y = math::Lerp(a.y, b.y, f);
    k.scale = math::Lerp(a.scale, b.scale, f);
    k.rotation = math::Lerp(a.rotation, b.rotation, f);
    k.alpha = math::Lerp(a.alpha, b.alpha, f);
    return k;
}
