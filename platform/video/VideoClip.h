#pragma once
// A short video of our own format: picture layers keyed over frames, drawn in list order over a
// background colour, at a frame rate, with an optional sound. Loaded from a JSON resource:
//   { "frameRate": 60, "frameCount": 240, "width": 1080, "height": 1920, "background": "#101820",
//     "sound": "Sounds/splash",
//     "layers": [ { "picture": "Video/Splash/logo",
//                   "keys": [ {"frame": 0, "x": 540, "y": 960, "scale": 0.6, "rotation": 0, "alpha": 0},
//                             {"frame": 30, "x": 540, "y": 960, "scale": 1.0, "rotation": 0, "alpha": 1} ] } ] }
// Positions are clip pixels (origin top left, y down); the picture is centred on its point; scale
// multiplies the picture's own pixel size; rotation is degrees counter-clockwise. Values are
// linear between keys and held before the first and after the last.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

class Picture;

struct VideoKey {
    int64_t frame = 0;
    float x = 0, y = 0;
    float scale = 1;
    float rotation = 0;  ///< degrees counter-clockwise
    float alpha = 1;
};

struct VideoLayer {
    std::string picturePath;
    std::shared_ptr<Picture> picture;  ///< nullptr when missing (the layer draws nothing)
    std::vector<VideoKey> keys;        ///< sorted by frame, at least one
};

class VideoClip {
public:
    /// The clip at a resource path without extension (".json"), cached by path. Missing or
    /// malformed: nullptr and one log line naming the path (once per path).
    static std::shared_ptr<VideoClip> Load(std::string_view path);
    /// Parses a clip; throws std::runtime_error naming `source` when the text is wrong.
    static std::shared_ptr<VideoClip> Parse(std::string_view text, std::string_view source);
    static void ClearCache();

    const std::string& path() const { return path_; }
    double frameRate = 30;
    int64_t frameCount = 1;
    int width = 1080, height = 1920;
    Color background{0, 0, 0, 1};
    std::string sound;  ///< audio clip path, "" for none
    std::vector<VideoLayer> layers;

    /// A layer's values at a frame (no allocation).
    VideoKey Evaluate(size_t layer, int64_t frame) const;

private:
    std::string path_;
};
