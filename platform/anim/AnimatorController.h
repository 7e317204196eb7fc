#pragma once
// An animation controller: named states that key child transforms, sprite alpha and sprite
// pictures over time, and the transitions between them. Loaded from a JSON resource and shared
// by every Animator that uses it (it holds no playback state).
//
// The file:
//   { "parameters": [ {"name": "run-trigger", "type": "trigger"}, {"name": "on", "type": "bool"} ],
//     "defaultState": "idle",
//     "states": [ { "name": "idle", "length": 1.0, "loop": true,
//                   "tracks": [ { "target": "body", "property": "position",
//                                 "keys": [[0.0, [0.0, 0.1]], [1.0, [0.0, 0.12]]] } ] } ],
//     "transitions": [ { "from": "any", "to": "run", "trigger": "run-trigger" },
//                      { "from": "jump", "to": "run", "exitTime": 1.0 },
//                      { "from": "off", "to": "on", "bool": "on", "value": true } ] }
// A track's target is a child path below the animated object ("" = the object itself); its
// property is "position" / "scale" (local x, y), "rotation" (local degrees about z), "alpha"
// (0..1) or "sprite" (a picture path, stepped). Keys are [time, value], linear between keys.
// A transition's conditions (trigger, bool + value, exitTime) must all hold; "from": "any" matches
// every state but the target. The first matching transition in list order is taken.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Picture;

enum class AnimProperty { Position, Rotation, Scale, Alpha, Sprite };

struct AnimKey {
    float time = 0;
    float value[2] = {0, 0};  ///< x, y (or one number in value[0])
    std::string picture;      ///< sprite keys
    /// The picture of a sprite key, loaded on first use (nullptr: missing, logged by Picture).
    mutable std::shared_ptr<Picture> loaded;
    mutable bool loadTried = false;
};

struct AnimTrack {
    std::string target;
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys;  ///< sorted by time, at least one
};

struct AnimState {
    std::string name;
    float length = 1;  ///< seconds
    bool loop = true;
    std::vector<AnimTrack> tracks;
};

struct AnimParameter {
    enum class Type { Trigger, Bool };
    std::string name;
    Type type = Type::Trigger;
    bool defaultValue = false;
};

struct AnimTransition {
    static constexpr int ANY = -1;
    int from = ANY;      ///< state index, or ANY
    int to = 0;          ///< state index
    int trigger = -1;    ///< parameter index, or -1
    int boolParam = -1;  ///< parameter index, or -1
    bool boolValue = true;
    float exitTime = -1;  ///< fraction of the state's length; < 0: none
};

class AnimatorController {
public:
    /// The controller at a resource path without extension (".json"), cached by path. Missing
    /// or malformed: nullptr and one log line naming the path (once per path).
    static std::shared_ptr<AnimatorController> Load(std::string_view path);
    /// Parses a controller; throws std::runtime_error naming `source` when the text is wrong.
    static std::shared_ptr<AnimatorController> Parse(std::string_view text, std::string_view source);
    /// Forgets the cache (tests; controllers already handed out stay valid).
    static void ClearCache();

    const std::string& path() const { return path_; }
    const std::vector<AnimParameter>& parameters() const { return parameters_; }
    const std::vector<AnimState>& states() const { return states_; }
    const std::vector<AnimTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }
    /// Index of the state or parameter with that name, or -1.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

private:
    std::string path_;
    std::vector<AnimParameter> parameters_;
    std::vector<AnimState> states_;
    std::vector<AnimTransition> transitions_;
    int defaultState_ = 0;
};
