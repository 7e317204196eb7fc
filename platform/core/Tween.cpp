#include "platform/core/Tween.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"

float ApplyEase(Ease e, float t) {
    t = math::Clamp01(t);
    switch (e) {
        // Two parabolas that meet at 0.5: t 0.25 gives 2 * 0.0625 = 0.125, and t 0.75 gives 1 -
        // 0.5 * 0.5 / 2 = 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        case Ease::OutSine: return std::sin(t * math::PI / 2);
        default: return t;
    }
}

namespace {
// Selects the property to write and the type the target is cast to, so a factory must pair a kind
// with the matching target type.
enum class Kind : uint8_t { Value, Move, MoveLocal, Scale, RotateLocal, SpriteColor, Alpha, CanvasAlpha };

struct Entry {
    uint32_t id = 0;
    Kind kind = Kind::Value;
    Ref<Object> target;
    Ease ease = Ease::Linear;
    float duration = 0, delay = 0, elapsed = 0;
    bool pingPong = false, realtime = false, started = false, alive = true;
    bool ownerIsObject = false, ownerIsComponent = false;  // for value tweens
    Vec3 from, to;                                         // vectors, or (value, 0, 0)
    Color cfrom, cto;
    std::function<void(float)> onValue;
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
};

struct Tweens {
    std::vector<Entry> list;
    uint32_t nextId = 1;
    bool advancing = false;
    std::vector<Entry> added;  // created while advancing; join after the pass
};
Tweens& TheTweens() {
    static Tweens t;
    return t;
}

Entry* Find(uint32_t id) {
    if (id == 0) return nullptr;
    for (auto& e : TheTweens().list)
        if (e.id == id && e.alive) return &e;
    for (auto& e : TheTweens().added)
        if (e.id == id && e.alive) return &e;
    return nullptr;
}

TweenHandle Add(Entry e) {
    e.id = TheTweens().nextId++;
    if (TheTweens().nextId == 0) TheTweens().nextId = 1;
    uint32_t id = e.id;
    if (TheTweens().advancing)
        TheTweens().added.push_back(std::move(e));
    else
        TheTweens().list.push_back(std::move(e));
    return TweenHandle(id);
}

void ForEachSprite(GameObject* g, const std::function<void(Sprite*)>& f) {
    for (auto& c : g->components())
        if (auto* s = dynamic_cast<Sprite*>(c.get())) f(s);
    for (size_t i = 0; i < g->childCount(); ++i) ForEachSprite(g->GetChild(i), f);
}

Sprite* FirstSprite(GameObject* g) {
    Sprite* first = nullptr;
    ForEachSprite(g, [&](Sprite* s) {
        if (!first) first = s;
    });
    return first;
}

// Captures the start value from the target when the tween starts running.
void Begin(Entry& e, Object* o) {
    switch (e.kind) {
        case Kind::Move: e.from = static_cast<GameObject*>(o)->Position(); break;
        case Kind::MoveLocal: e.from = static_cast<GameObject*>(o)->localPosition; break;
        case Kind::Scale: e.from = static_cast<GameObject*>(o)->localScale; break;
        // The end is rewritten too: going from 350 to 10 turns it into 370, so the angles written
        // may leave 0..360.
        case Kind::RotateLocal: {
            Vec3 f = static_cast<GameObject*>(o)->localEulerAngles;
            e.from = f;
            // Aim each axis the shorter way round from where it is now.
            e.to = {f.x + math::DeltaAngle(f.x, e.to.x), f.y + math::DeltaAngle(f.y, e.to.y),
                    f.z + math::DeltaAngle(f.z, e.to.z)};
            break;
        }
        case Kind::SpriteColor: e.cfrom = static_cast<Sprite*>(o)->color; break;
        // One start value serves the whole subtree. Sprites with another alpha jump to the first
        // one's fade at the first step.
        case Kind::Alpha: {
            Sprite* s = FirstSprite(static_cast<GameObject*>(o));
            e.from.x = s ? s->color.a : 1.f;
            break;
        }
        case Kind::CanvasAlpha: e.from.x = static_cast<CanvasGroup*>(o)->alpha; break;
        case Kind::Value: break;
    }
}

void Apply(Entry& e, Object* o, float k) {
    switch (e.kind) {
        case Kind::Value:
            if (e.onValue) e.onValue(math::Lerp(e.from.x, e.to.x, k));
            break;
        case Kind::Move: static_cast<GameObject*>(o)->SetPosition(Vec3::Lerp(e.from, e.to, k)); break;
        case Kind::MoveLocal: static_cast<GameObject*>(o)->localPosition = Vec3::Lerp(e.from, e.to, k); break;
        case Kind::Scale: static_cast<GameObject*>(o)->localScale = Vec3::Lerp(e.from, e.to, k); break;
        case Kind::RotateLocal: static_cast<GameObject*>(o)->localEulerAngles = Vec3::Lerp(e.from, e.to, k); break;
        case Kind::SpriteColor: static_cast<Sprite*>(o)->color = Color::Lerp(e.cfrom, e.cto, k); break;
        case Kind::Alpha: {
            float a = math::Lerp(e.from.x, e.to.x, k);
            ForEachSprite(static_cast<GameObject*>(o), [a](Sprite* s) { s->color.a = a; });
            break;
        }
        case Kind::CanvasAlpha: static_cast<CanvasGroup*>(o)->alpha = math::Lerp(e.from.x, e.to.x, k); break;
    }
}

// The target's kind is known from the tween's kind, so no cast needs checking each frame.
bool TargetGone(const Entry& e, Object* o) {
    if (!o) return true;
    switch (e.kind) {
        case Kind::Move:
        case Kind::MoveLocal:
        case Kind::Scale:
        case Kind::RotateLocal:
        case Kind::Alpha: return static_cast<GameObject*>(o)->IsDestroyed();
        case Kind::SpriteColor:
        case Kind::CanvasAlpha: return static_cast<Component*>(o)->isDestroying();
        case Kind::Value:
            return e.ownerIsObject ? static_cast<GameObject*>(o)->IsDestroyed()
                                   : (e.ownerIsComponent && static_cast<Component*>(o)->isDestroying());
    }
    return false;
}

// Leaves the start value unset: Begin reads it from the target at the first step, except for
// Value, where the caller gives it.
Entry Make(Kind k, const Object* target, float duration) {
    Entry e;
    e.kind = k;
    e.target = Ref<Object>(target);
    e.duration = duration;
    return e;
}
}  // namespace

TweenHandle Tween::Value(const Object* owner, float from, float to, float duration,
                         std::function<void(float)> onValue) {
    Entry e = Make(Kind::Value, owner, duration);
    e.ownerIsObject = dynamic_cast<const GameObject*>(owner) != nullptr;
    e.ownerIsComponent = dynamic_cast<const Component*>(owner) != nullptr;
    e.from.x = from;
    e.to.x = to;
    e.onValue = std::move(onValue);
    return Add(std::move(e));
}
TweenHandle Tween::Move(GameObject* t, Vec3 to, float d) {
    Entry e = Make(Kind::Move, t, d);
    e.to = to;
    return Add(std::move(e));
}
TweenHandle Tween::MoveLocal(GameObject* t, Vec3 to, float d) {
    Entry e = Make(Kind::MoveLocal, t, d);
    e.to = to;
    return Add(std::move(e));
}
TweenHandle Tween::Scale(GameObject* t, Vec3 to, float d) {
    Entry e = Make(Kind::Scale, t, d);
    e.to = to;
    return Add(std::move(e));
}
TweenHandle Tween::RotateLocal(GameObject* t, Vec3 to, float d) {
    Entry e = Make(Kind::RotateLocal, t, d);
    e.to = to;
    return Add(std::move(e));
}
TweenHandle Tween::SpriteColor(Sprite* t, Color to, float d) {
    Entry e = Make(Kind::SpriteColor, t, d);
    e.cto = to;
    return Add(std::move(e));
}
TweenHandle Tween::Alpha(GameObject* t, float to, float d) {
    Entry e = Make(Kind::Alpha, t, d);
    e.to.x = to;
    return Add(std::move(e));
}
TweenHandle Tween::CanvasAlpha(CanvasGroup* t, float to, float d) {
    Entry e = Make(Kind::CanvasAlpha, t, d);
    e.to.x = to;
    return Add(std::move(e));
}

void Tween::CancelAll(const Object* target) {
    if (!target) return;
    ObjectId id = target->Id();
    for (auto& e : TheTweens().list)
        if (e.target.Id() == id) e.alive = false;
    for (auto& e : TheTweens().added)
        if (e.target.Id() == id) e.alive = false;
}

bool Tween::IsTweening(const Object* target) {
    if (!target) return false;
    for (auto& e : TheTweens().list)
        if (e.alive && e.target.Id() == target->Id()) return true;
    for (auto& e : TheTweens().added)
        if (e.alive && e.target.Id() == target->Id()) return true;
    return false;
}

size_t Tween::RunningCount() {
    size_t n = 0;
    for (auto& e : TheTweens().list) n += e.alive;
    for (auto& e : TheTweens().added) n += e.alive;
    return n;
}

void Tween::Reset() {
    TheTweens().list.clear();
    TheTweens().added.clear();
}

void Tween::Advance() {
    Tweens& t = TheTweens();
    t.advancing = true;
    for (size_t i = 0; i < t.list.size(); ++i) {
        Entry& e = t.list[i];
        if (!e.alive) continue;
        Object* o = e.target.Get();
        if (TargetGone(e, o)) {
            e.alive = false;
            continue;
        }
        float dt = e.realtime ? Time::unscaledDeltaTime() : Time::deltaTime();
        if (e.delay > 0) {
            e.delay -= dt;
            if (e.delay > 0) continue;
            dt = -e.delay;  // the part of this frame after the delay
            e.delay = 0;
        }
        if (!e.started) {
            e.started = true;
            Begin(e, o);
        }
        e.elapsed += dt;
        float total = e.pingPong ? 2 * e.duration : e.duration;
        bool done = e.elapsed >= total || total <= 0;
        float legT;
        if (total <= 0)
            legT = e.pingPong ? 0.f : 1.f;
        else if (!e.pingPong)
            legT = e.elapsed / e.duration;
        else
            legT = e.elapsed <= e.duration ? e.elapsed / e.duration : 2.f - e.elapsed / e.duration;
        if (done) legT = e.pingPong ? 0.f : 1.f;
        float k = ApplyEase(e.ease, legT);
        // Callbacks may add tweens (they go to `added`) but never move `list`.
        Engine::Guard("tween", [&] {
            Apply(e, o, k);
            if (e.onUpdate) e.onUpdate(k);
        });
        if (done && t.list[i].alive) {
            t.list[i].alive = false;
            auto cb = std::move(t.list[i].onComplete);
            if (cb) Engine::Guard("tween completion", cb);
        }
    }
    t.advancing = false;
    std::erase_if(t.list, [](const Entry& e) { return !e.alive; });
    for (auto& e : t.added) t.list.push_back(std::move(e));
    t.added.clear();
}

bool TweenHandle::IsRunning() const { return Find(id_) != nullptr; }
void TweenHandle::Cancel() const {
    if (Entry* e = Find(id_)) e->alive = false;
}
TweenHandle& TweenHandle::SetEase(Ease x) {
    if (Entry* e = Find(id_)) e->ease = x;
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float s) {
    if (Entry* e = Find(id_)) e->delay = s;
    return *this;
}
TweenHandle& TweenHandle::SetPingPong() {
    if (Entry* e = Find(id_)) e->pingPong = true;
    return *this;
}
TweenHandle& TweenHandle::SetRealtime(bool on) {
    if (Entry* e = Find(id_)) e->realtime = on;
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (Entry* e = Find(id_)) e->onComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void(float)> fn) {
    if (Entry* e = Find(id_)) e->onUpdate = std::move(fn);
    return *this;
}
