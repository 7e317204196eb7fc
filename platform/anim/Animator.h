#pragma once
// Plays an AnimatorController on its object: one current state at a time, posed every frame onto
// the children its tracks name, and moved between states by the controller's transitions.
//
// Parameters are kept by name on the animator, so values set before a controller is assigned, or
// across a replacement, still count. A trigger stays set until a transition takes it or until it
// can no longer lead anywhere from the current state (a "run" trigger fired while already
// running is dropped, so it cannot cut a later state short). One transition is taken per frame.
//
// Time: the frame's game time (a frozen game freezes its animations), or real time with
// useUnscaledTime (UI that animates while the game is frozen), times `speed`.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class AnimatorController;
class GameObject;

class Animator : public Cloneable<Animator> {
public:
    Animator() = default;
    /// Copies the settings and parameter values; the copy starts its default state afresh.
    Animator(const Animator& o);

    /// The controller being played. Assigning a different one (here or with SetController)
    /// starts its default state; nullptr leaves the object as it is, unanimated.
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    /// Playback speed factor (2: twice as fast); below 0 counts as 0.
    float speed = 1;
    bool useUnscaledTime = false;

    void SetController(std::shared_ptr<AnimatorController> controller);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// Switches to a state at once, from its start. Unknown names are ignored.
    void Play(std::string_view state);

    /// The current state's name ("" without a controller).
    std::string_view currentStateName() const;
    bool IsInState(std::string_view state) const { return currentStateName() == state; }
    /// Seconds played in the current state (unwrapped: a looping state keeps counting).
    float stateTime() const { return stateTime_; }
    /// stateTime as a fraction of the state's length.
    float normalizedTime() const;

    /// One step of `seconds` (before `speed`): time, at most one transition, then the pose.
    /// Update calls it with the frame's time.
    void Advance(float seconds);
    void Update() override;

private:
    struct Param {
        std::string name;
        bool value = false;
        bool isTrigger = false;
    };
    Param* FindParam(std::string_view name);
    const Param* FindParam(std::string_view name) const;
    Param& ParamFor(std::string_view name, bool isTrigger);
    void Bind();
    void Enter(int state, float time);
    bool Holds(const struct AnimTransition& t) const;
    void DropDeadTriggers();
    void ApplyPose();

    std::vector<Param> params_;
    std::shared_ptr<AnimatorController> bound_;  // the controller the state below belongs to
    std::vector<int> slotOf_;                    // controller parameter index -> params_ index
    std::vector<Ref<GameObject>> targets_;       // the current state's track targets
    int state_ = -1;
    float stateTime_ = 0;
};
