/*
 * Plays one state of a controller at a time and writes its sampled tracks into positions, angles,
 * scales, alpha and pictures. Advance binds a changed controller, adds the time, takes at most one
 * transition, drops useless triggers and then poses, so the pose shown belongs to the state just
 * entered. Parameters are stored by name, while transitions refer to them by the controller's
 * index, which slotOf_ translates. Enter resizes targets_ along with the state, so both it and the
 * track list can be read with one index.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Picture.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"

namespace {
// The picture of a sprite key, loaded once and then kept on the key.
const std::shared_ptr<Picture>& KeyPicture(const AnimKey& k) {
    if (!k.loadTried) {
        // Set before loading, so a picture that fails to load is not tried again on every frame.
        k.loadTried = true;
        k.loaded = Picture::Load(k.picture);
    }
    return k.loaded;
}

// The value of a track at `t`: held before the first and after the last key, linear between.
void Sample(const AnimTrack& tr, float t, float out[2]) {
    // Needs at least one key, sorted by time; AnimatorController::Parse ensures both.
    const auto& ks = tr.keys;
    if (t <= ks.front().time) {
        out[0] = ks.front().value[0];
        out[1] = ks.front().value[1];
        return;
    }
    if (t >= ks.back().time) {
        out[0] = ks.back().value[0];
        out[1] = ks.back().value[1];
        return;
    }
    // Here `t` lies strictly between the first and last key, so the search stops inside the list
    // and i - 1 exists. Two keys at the same time make a jump: the first ends the ramp before it,
    // the second starts the one after.
    size_t i = 1;
    while (ks[i].time < t) ++i;
    const AnimKey& a = ks[i - 1];
    const AnimKey& b = ks[i];
    // With keys 10 at 0 s and 20 at 2 s, t = 0.5 gives f = 0.25 and a value of 12.5.
    float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1;
    out[0] = a.value[0] + (b.value[0] - a.value[0]) * f;
    out[1] = a.value[1] + (b.value[1] - a.value[1]) * f;
}

// The key of a stepped track in force at `t`.
const AnimKey& StepKey(const AnimTrack& tr, float t) {
    // Before the first key's time the first key counts. With keys at 0, 0.2 and 0.4, t = 0.3 gives
    // the second; of keys with equal times the last one wins.
    size_t i = 0;
    while (i + 1 < tr.keys.size() && tr.keys[i + 1].time <= t) ++i;
    return tr.keys[i];
}
}  // namespace

// bound_ is left empty, so the copy's next Advance binds the controller and enters the default
// state. The copied parameters are then known names and keep their values.
Animator::Animator(const Animator& o)
    : Cloneable<Animator>(o),
      runtimeAnimatorController(o.runtimeAnimatorController),
      speed(o.speed),
      useUnscaledTime(o.useUnscaledTime),
      params_(o.params_) {}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    runtimeAnimatorController = std::move(controller);
    Bind();
}

Animator::Param* Animator::FindParam(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}
const Animator::Param* Animator::FindParam(std::string_view name) const {
    return const_cast<Animator*>(this)->FindParam(name);
}

Animator::Param& Animator::ParamFor(std::string_view name, bool isTrigger) {
    // The kind of an existing parameter is left alone here; Bind corrects it from the controller.
    if (Param* p = FindParam(name)) return *p;
    params_.push_back({std::string(name), false, isTrigger});
    // Growing the list keeps indices, so the slot table stays valid.
    return params_.back();
}

void Animator::SetTrigger(std::string_view name) { ParamFor(name, true).value = true; }
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name)) p->value = false;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->isTrigger && p->value;
}
void Animator::SetBool(std::string_view name, bool value) { ParamFor(name, false).value = value; }
bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && !p->isTrigger && p->value;
}

void Animator::Bind() {
    // Stored before the null check, so a null controller counts as bound and is not bound again
    // every frame.
    bound_ = runtimeAnimatorController;
    slotOf_.clear();
    targets_.clear();
    state_ = -1;
    stateTime_ = 0;
    if (!bound_) return;
    for (const AnimParameter& ap : bound_->parameters()) {
        // Must be read before ParamFor, which adds a missing name. Only new names take the
        // controller's default, so a value set before the controller was assigned survives.
        bool known = FindParam(ap.name) != nullptr;
        Param& p = ParamFor(ap.name, ap.type == AnimParameter::Type::Trigger);
        p.isTrigger = ap.type == AnimParameter::Type::Trigger;
        if (!known) p.value = ap.defaultValue;
        // Stored as an index because a later push_back may move the list and leave pointers
        // dangling.
        slotOf_.push_back(int(&p - params_.data()));
    }
    Enter(bound_->defaultState(), 0);
}

void Animator::Enter(int state, float time) {
    state_ = state;
    stateTime_ = std::max(time, 0.f);
    // Fills the list with empty references, so ApplyPose looks up the targets of the new state's
    // tracks afresh.
    targets_.assign(bound_->states()[size_t(state)].tracks.size(), Ref<GameObject>());
}

void Animator::Play(std::string_view state) {
    // Binding now keeps the requested state; otherwise the next Advance would bind and go back to
    // the default state.
    if (bound_ != runtimeAnimatorController) Bind();
    if (!bound_) return;
    int i = bound_->FindState(state);
    if (i >= 0) Enter(i, 0);
}

std::string_view Animator::currentStateName() const {
    return bound_ && state_ >= 0 ? std::string_view(bound_->states()[size_t(state_)].name) : std::string_view();
}

float Animator::normalizedTime() const {
    return bound_ && state_ >= 0 ? stateTime_ / bound_->states()[size_t(state_)].length : 0;
}

bool Animator::Holds(const AnimTransition& t) const {
    // An "any" transition does not lead into the state already playing, or it could restart that
    // state on every frame. The remaining conditions must all hold; a negative one was not given.
    if (t.from == AnimTransition::ANY ? t.to == state_ : t.from != state_) return false;
    if (t.trigger >= 0 && !params_[size_t(slotOf_[size_t(t.trigger)])].value) return false;
    if (t.boolParam >= 0 && params_[size_t(slotOf_[size_t(t.boolParam)])].value != t.boolValue) return false;
    if (t.exitTime >= 0 && normalizedTime() < t.exitTime) return false;
    return true;
}

// A set trigger that no transition out of the current state listens to is dropped.
void Animator::DropDeadTriggers() {
    // Looks only at where a transition starts and leads, not at its bool or exit time. A trigger
    // still waiting for one of those therefore stays set.
    for (size_t pi = 0; pi < slotOf_.size(); ++pi) {
        Param& p = params_[size_t(slotOf_[pi])];
        if (!p.isTrigger || !p.value) continue;
        bool usable = false;
        for (const AnimTransition& t : bound_->transitions()) {
            if (t.trigger != int(pi)) continue;
            if (t.from == AnimTransition::ANY ? t.to != state_ : t.from == state_) {
                usable = true;
                break;
            }
        }
        if (!usable) p.value = false;
    }
}

void Animator::Advance(float seconds) {
    if (bound_ != runtimeAnimatorController) Bind();
    if (!bound_) return;
    stateTime_ += std::max(seconds, 0.f) * std::max(speed, 0.f);
    // The controller's order is the priority: the first transition that holds is taken.
    for (const AnimTransition& t : bound_->transitions()) {
        if (!Holds(t)) continue;
        if (t.trigger >= 0) params_[size_t(slotOf_[size_t(t.trigger)])].value = false;
        // An exit-time transition carries the time played past the exit into the next state.
        float carry = t.exitTime >= 0 && t.trigger < 0 && t.boolParam < 0
            ? stateTime_ - t.exitTime * bound_->states()[size_t(state_)].length
            : 0;
        // `carry` was worked out first because Enter overwrites both state and time. For a 2 s
        // state with exit time 1, leaving at 2.05 s starts the next state at 0.05 s.
        Enter(t.to, carry);
        break;
    }
    // Runs after the transition, so leftover triggers are judged against the new state.
    DropDeadTriggers();
    ApplyPose();
}

void Animator::Update() { Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void Animator::ApplyPose() {
    const AnimState& st = bound_->states()[size_t(state_)];
    // For a 2 s state at 2.5 s, a looping one is posed at 0.5 s and any other held at 2 s. Only
    // the pose wraps; stateTime_ keeps counting for exit times.
    float t = st.loop ? std::fmod(stateTime_, st.length) : std::min(stateTime_, st.length);
    GameObject* self = gameObject();
    if (!self) return;
    for (size_t i = 0; i < st.tracks.size(); ++i) {
        const AnimTrack& tr = st.tracks[i];
        GameObject* g = targets_[i].Get();
        if (!g) {
            // Found lazily, so children added after the controller was set are animated too.
            g = tr.target.empty() ? self : self->Find(tr.target);
            // A missing child only skips its track; the search is repeated on the next frame.
            if (!g) continue;
            targets_[i] = g;
        }
        float v[2];
        switch (tr.property) {
            case AnimProperty::Position:
                Sample(tr, t, v);
                g->localPosition.x = v[0];
                g->localPosition.y = v[1];
                break;
            case AnimProperty::Rotation:
                Sample(tr, t, v);
                g->localEulerAngles.z = v[0];
                break;
            case AnimProperty::Scale:
                Sample(tr, t, v);
                g->localScale.x = v[0];
                g->localScale.y = v[1];
                break;
            case AnimProperty::Alpha:
                Sample(tr, t, v);
                // A Sprite on the target takes precedence; the CanvasGroup is used only when there
                // is none.
                if (auto* s = g->GetComponent<Sprite>())
                    s->color.a = v[0];
                else if (auto* cg = g->GetComponent<CanvasGroup>())
                    cg->alpha = v[0];
                break;
            case AnimProperty::Sprite:
                if (auto* s = g->GetComponent<Sprite>()) {
                    const auto& pic = KeyPicture(StepKey(tr, t));
                    if (s->picture != pic) s->picture = pic;
                }
                break;
        }
    }
}
