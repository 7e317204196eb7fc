/*
 * Turns JSON text into an AnimatorController and checks it on the way, so that Animator can use
 * its indices and key lists without tests of its own. Parse reads parameters and states first,
 * then the default state and the transitions, because these name the earlier entries and are
 * stored as indices. A fault found on the way throws an error that carries the source name, and no
 * half-built controller is returned. Load passes Parse and a shared cache to LoadJsonAsset.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/Json.h"
#include "platform/core/JsonAsset.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace {
// A static inside a function is made on first use, so it does not depend on the start-up order of
// other files.
std::unordered_map<std::string, std::shared_ptr<AnimatorController>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<AnimatorController>> c;
    return c;
}

[[noreturn]] void Fail(std::string_view source, const std::string& what) {
    // This type is not a Json::exception, so a Fail inside Parse's try block passes its catch and
    // is not wrapped twice.
    throw std::runtime_error("animator controller " + std::string(source) + ": " + what);
}

AnimProperty PropertyOf(const std::string& p, std::string_view source) {
    if (p == "position") return AnimProperty::Position;
    if (p == "rotation") return AnimProperty::Rotation;
    if (p == "scale") return AnimProperty::Scale;
    if (p == "alpha") return AnimProperty::Alpha;
    if (p == "sprite") return AnimProperty::Sprite;
    Fail(source, "unknown property \"" + p + "\"");
}

// Checks each JSON type before reading it, so the message can say what the key needs. Rotation and
// alpha fill only value[0], the one number Animator uses for them.
AnimKey KeyOf(const Json& k, AnimProperty prop, std::string_view source) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) Fail(source, "a key is not [time, value]");
    AnimKey key;
    key.time = k[0].get<float>();
    const Json& v = k[1];
    switch (prop) {
        case AnimProperty::Position:
        case AnimProperty::Scale:
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                Fail(source, "a position or scale key needs [x, y]");
            key.value[0] = v[0].get<float>();
            key.value[1] = v[1].get<float>();
            break;
        case AnimProperty::Rotation:
        case AnimProperty::Alpha:
            if (!v.is_number()) Fail(source, "a rotation or alpha key needs a number");
            key.value[0] = v.get<float>();
            break;
        case AnimProperty::Sprite:
            if (!v.is_string()) Fail(source, "a sprite key needs a picture path");
            // Only the path is kept; the picture is loaded when an animator first shows this key.
            key.picture = v.get<std::string>();
            break;
    }
    return key;
}
}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, std::string_view source) {
    Json j = ParseJson(text, source);
    if (!j.is_object()) Fail(source, "not an object");
    auto c = std::make_shared<AnimatorController>();
    c->path_ = std::string(source);
    try {
        // A missing "parameters" list counts as empty, whereas "states" below is read with `at`
        // and must be present.
        for (const Json& p : j.value("parameters", Json::array())) {
            AnimParameter ap;
            ap.name = p.at("name").get<std::string>();
            std::string type = p.value("type", std::string("trigger"));
            if (type == "trigger")
                ap.type = AnimParameter::Type::Trigger;
            else if (type == "bool")
                ap.type = AnimParameter::Type::Bool;
            else
                Fail(source, "parameter " + ap.name + " has unknown type \"" + type + "\"");
            ap.defaultValue = p.value("default", false);
            c->parameters_.push_back(std::move(ap));
        }
        for (const Json& s : j.at("states")) {
            AnimState st;
            st.name = s.at("name").get<std::string>();
            st.length = s.value("length", 1.0f);
            // Animator divides by the length and takes a remainder with it, so 0 must not get
            // through. The negated form would refuse a NaN as well.
            if (!(st.length > 0)) Fail(source, "state " + st.name + " needs a length above 0");
            st.loop = s.value("loop", true);
            for (const Json& t : s.value("tracks", Json::array())) {
                AnimTrack tr;
                tr.target = t.value("target", std::string());
                tr.property = PropertyOf(t.at("property").get<std::string>(), source);
                // The property has to be known by now, since it decides what form each key's value
                // must have.
                for (const Json& k : t.at("keys")) tr.keys.push_back(KeyOf(k, tr.property, source));
                // The sampling code reads the first key without asking whether there is one.
                if (tr.keys.empty()) Fail(source, "a track of state " + st.name + " has no keys");
                // Sorting lets the file list keys in any order. It is stable, so two keys at the
                // same time keep their file order, which sets the direction of the jump they make.
                std::stable_sort(tr.keys.begin(), tr.keys.end(),
                                 [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
                st.tracks.push_back(std::move(tr));
            }
            // Tested before the state is added, or it would find itself.
            if (c->FindState(st.name) >= 0) Fail(source, "state " + st.name + " appears twice");
            c->states_.push_back(std::move(st));
        }
        if (c->states_.empty()) Fail(source, "no states");
        // Without a "defaultState" the first state is used; the check above makes sure that it
        // exists.
        std::string def = j.value("defaultState", c->states_[0].name);
        c->defaultState_ = c->FindState(def);
        if (c->defaultState_ < 0) Fail(source, "default state " + def + " does not exist");

        auto stateIndex = [&](const std::string& name) {
            int i = c->FindState(name);
            if (i < 0) Fail(source, "transition names unknown state " + name);
            return i;
        };
        auto paramIndex = [&](const std::string& name, AnimParameter::Type type) {
            int i = c->FindParameter(name);
            // The kind must match too: a bool parameter named under "trigger" is refused, with the
            // same message as an unknown name.
            if (i < 0 || c->parameters_[size_t(i)].type != type)
                Fail(source, "transition names unknown parameter " + name);
            return i;
        };
        for (const Json& t : j.value("transitions", Json::array())) {
            AnimTransition tr;
            std::string from = t.value("from", std::string("any"));
            // A transition without "from" starts from any state. The word "any" is taken here
            // before state names are looked at, so a state of that name cannot be a starting
            // point.
            tr.from = from == "any" ? AnimTransition::ANY : stateIndex(from);
            tr.to = stateIndex(t.at("to").get<std::string>());
            if (t.contains("trigger"))
                tr.trigger = paramIndex(t["trigger"].get<std::string>(), AnimParameter::Type::Trigger);
            if (t.contains("bool")) {
                tr.boolParam = paramIndex(t["bool"].get<std::string>(), AnimParameter::Type::Bool);
                // Without "value" the transition waits for the bool to be true.
                tr.boolValue = t.value("value", true);
            }
            if (t.contains("exitTime")) tr.exitTime = t["exitTime"].get<float>();
            // Without a condition the transition would hold on the very next step. A negative
            // exitTime in the file counts as not given.
            if (tr.trigger < 0 && tr.boolParam < 0 && tr.exitTime < 0)
                Fail(source, "a transition to " + t["to"].get<std::string>() + " has no condition");
            // File order is kept, and Animator takes the first transition that holds, so the order
            // in the file is the priority.
            c->transitions_.push_back(tr);
        }
    } catch (const Json::exception& e) {
        // Missing keys and wrong types found by the JSON library get the source name added here.
        Fail(source, e.what());
    }
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view path) {
    return LoadJsonAsset(Cache(), path, "animator controller",
                         [](const std::string& text, const std::string& source) { return Parse(text, source); });
}

// Animators share ownership of their controllers, so those in use stay alive after the cache is
// emptied.
void AnimatorController::ClearCache() { Cache().clear(); }

// Returns the first match or -1, which callers test as below 0. Parse already uses it while the
// list is still growing, to find duplicates.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return int(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return int(i);
    return -1;
}
