#include "platform/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/TilemapCollider2D.h"

namespace {
struct World {
    b2World world{b2Vec2(0, 0)};
    std::vector<Collider2D*> colliders;                 // registration order
    std::vector<std::pair<Collider2D*, Collider2D*>> touching;  // trigger pairs seen last step
    std::array<std::string, 32> layerNames{};
    World() {
        layerNames[0] = "Default";
        layerNames[5] = "UI";
    }
};
World& W() {
    static World w;
    return w;
}

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetBody()->GetUserData().pointer); }

bool Live(Collider2D* c) {
    auto& v = W().colliders;
    return std::find(v.begin(), v.end(), c) != v.end();
}

bool SamePair(const std::pair<Collider2D*, Collider2D*>& p, const std::pair<Collider2D*, Collider2D*>& q) {
    return (p.first == q.first && p.second == q.second) || (p.first == q.second && p.second == q.first);
}

float AngleOf(const GameObject* g) {
    Vec3 right = g->Rotation().Rotate({1, 0, 0});
    return std::atan2(right.y, right.x);
}

uint64_t HashFloats(std::initializer_list<float> fs) {
    uint64_t h = 1469598103934665603ull;
    for (float f : fs) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        h = (h ^ u) * 1099511628211ull;
    }
    return h | 1;
}
}  // namespace

// --- layers ---

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (W().layerNames[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? W().layerNames[layer] : ""; }

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) m |= 1u << l;
    return m;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) W().layerNames[layer] = std::move(name);
}

// --- colliders ---

Collider2D::~Collider2D() { DropBody(); }

void Collider2D::OnEnable() { MakeBody(); }
void Collider2D::OnDisable() { DropBody(); }
void Collider2D::OnDestroy() { DropBody(); }

void Collider2D::MakeBody() {
    if (body_ || !gameObject()) return;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    Vec3 p = gameObject()->Position();
    def.position.Set(p.x, p.y);
    def.angle = AngleOf(gameObject());
    body_ = W().world.CreateBody(&def);
    Physics2D::Register(this);
    Rebuild();
}

void Collider2D::DropBody() {
    if (!body_) return;
    Physics2D::Unregister(this);
    W().world.DestroyBody(body_);
    body_ = nullptr;
}

void Collider2D::Rebuild() {
    if (!body_) return;
    while (b2Fixture* f = body_->GetFixtureList()) body_->DestroyFixture(f);
    Vec3 s = gameObject()->LossyScale();
    bakedScale_ = {s.x, s.y};
    builtKey_ = ShapeKey();
    builtTrigger_ = isTrigger;
    chain_.clear();
    BuildShapes(bakedScale_);
}

bool Collider2D::ChainUnchanged() const {
    const GameObject* g = gameObject();
    for (const Link& l : chain_) {
        if (g != l.object || g->localPosition != l.position || g->localEulerAngles != l.euler || g->localScale != l.scale)
            return false;
        g = g->parent();
    }
    return g == nullptr && !chain_.empty();
}

void Collider2D::SnapshotChain() {
    chain_.clear();
    for (const GameObject* g = gameObject(); g; g = g->parent())
        chain_.push_back({g, g->localPosition, g->localEulerAngles, g->localScale});
}

void Collider2D::Sync() {
    if (!body_) return;
    if (ChainUnchanged() && ShapeKey() == builtKey_ && isTrigger == builtTrigger_) {
        UpdateShapes();
        return;
    }
    SnapshotChain();
    GameObject* g = gameObject();
    Vec3 s = g->LossyScale();
    if (s.x != bakedScale_.x || s.y != bakedScale_.y || ShapeKey() != builtKey_ || isTrigger != builtTrigger_)
        Rebuild();
    else
        UpdateShapes();
    Vec3 p = g->Position();
    float a = AngleOf(g);
    const b2Transform& xf = body_->GetTransform();
    if (xf.p.x != p.x || xf.p.y != p.y || std::abs(xf.q.GetAngle() - a) > 1e-6f) body_->SetTransform({p.x, p.y}, a);
}

b2Fixture* Collider2D::AddBox(Vec2 centre, Vec2 half, float angleRad) {
    b2PolygonShape box;
    box.SetAsBox(std::max(std::abs(half.x), 0.0005f), std::max(std::abs(half.y), 0.0005f), {centre.x, centre.y}, angleRad);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.isSensor = isTrigger;
    return body_->CreateFixture(&fd);
}

void BoxCollider2D::BuildShapes(Vec2 scale) {
    AddBox({offset.x * scale.x, offset.y * scale.y}, {size.x * scale.x / 2, size.y * scale.y / 2}, 0);
}

uint64_t BoxCollider2D::ShapeKey() const { return HashFloats({size.x, size.y, offset.x, offset.y}); }

// --- queries and the step ---

void Physics2D::Register(Collider2D* c) { W().colliders.push_back(c); }

void Physics2D::Unregister(Collider2D* c) {
    auto& w = W();
    w.colliders.erase(std::remove(w.colliders.begin(), w.colliders.end(), c), w.colliders.end());
    std::erase_if(w.touching, [&](auto& p) { return p.first == c || p.second == c; });
}

size_t Physics2D::BodyCount() { return static_cast<size_t>(W().world.GetBodyCount()); }

void Physics2D::Install() { Engine::SetPhysicsHook([] { Step(); }); }

bool Physics2D::OverlapPoint(const Collider2D& collider, Vec2 point) {
    auto& c = const_cast<Collider2D&>(collider);
    if (!c.body_) return false;
    c.Sync();
    const b2Transform& xf = c.body_->GetTransform();
    if (auto* tc = dynamic_cast<const TilemapCollider2D*>(&c)) {
        b2Vec2 l = b2MulT(xf, b2Vec2(point.x, point.y));
        Vec2 s = c.bakedScale_;
        if (s.x == 0 || s.y == 0) return false;
        return tc->ContainsLocal({l.x / s.x, l.y / s.y});
    }
    for (b2Fixture* f = c.body_->GetFixtureList(); f; f = f->GetNext())
        if (f->TestPoint({point.x, point.y})) return true;
    return false;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask) {
    RaycastHit2D hit;
    float dl = direction.Length();
    if (!(length > 0) || !(dl > 0) || !std::isfinite(dl)) return hit;
    Vec2 d = direction * (1 / dl);
    auto& w = W();
    for (Collider2D* c : w.colliders) c->Sync();
    auto seen = [&](Collider2D* c) { return c && (layerMask >> (c->gameObject()->layer & 31)) & 1u; };

    // A collider that holds the origin is hit at once.
    struct Inside : b2QueryCallback {
        b2Vec2 p;
        std::function<bool(Collider2D*)> seen;
        Collider2D* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if (seen(c) && f->TestPoint(p)) { found = c; return false; }
            return true;
        }
    } inside;
    inside.p = {origin.x, origin.y};
    inside.seen = seen;
    b2AABB box;
    box.lowerBound = inside.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = inside.p + b2Vec2(1e-4f, 1e-4f);
    w.world.QueryAABB(&inside, box);
    if (inside.found) {
        hit.collider = inside.found;
        hit.point = origin;
        hit.normal = d * -1;
        return hit;
    }

    float reach = std::min(length, 1e6f);
    struct Ray : b2RayCastCallback {
        std::function<bool(Collider2D*)> seen;
        Collider2D* found = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
            Collider2D* c = ColliderOf(f);
            if (!seen(c)) return -1;  // ignore, go on
            found = c;
            point = p;
            normal = n;
            fraction = frac;
            return frac;  // clip to the nearest so far
        }
    } ray;
    ray.seen = seen;
    w.world.RayCast(&ray, {origin.x, origin.y}, {origin.x + d.x * reach, origin.y + d.y * reach});
    if (ray.found) {
        hit.collider = ray.found;
        hit.point = {ray.point.x, ray.point.y};
        hit.normal = {ray.normal.x, ray.normal.y};
        hit.fraction = length < 1e6f ? ray.fraction : ray.fraction * reach / length;
        hit.distance = ray.fraction * reach;
    }
    return hit;
}

void Physics2D::Step() {
    auto& w = W();
    for (Collider2D* c : w.colliders) c->Sync();
    // A step of zero time: nothing moves, but the broad phase takes in the proxies created or moved
    // since the last step (its move buffer would otherwise grow without end and slow every change).
    w.world.Step(0, 1, 1);

    // Trigger pairs overlapping now, in a stable order.
    std::vector<std::pair<Collider2D*, Collider2D*>> now;
    struct Query : b2QueryCallback {
        b2Fixture* self;
        std::vector<std::pair<Collider2D*, Collider2D*>>* out;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* a = ColliderOf(self);
            Collider2D* b = ColliderOf(f);
            if (a == b || f->GetBody() == self->GetBody()) return true;
            // The trigger comes first; a pair of two triggers is found from both sides, kept once.
            std::pair<Collider2D*, Collider2D*> key{a, b};
            for (auto& p : *out)
                if (SamePair(p, key)) return true;
            if (b2TestOverlap(self->GetShape(), 0, f->GetShape(), 0, self->GetBody()->GetTransform(),
                              f->GetBody()->GetTransform()))
                out->push_back(key);
            return true;
        }
    } q;
    q.out = &now;
    for (Collider2D* c : w.colliders) {
        if (!c->isTrigger || !c->body_) continue;
        for (b2Fixture* f = c->body_->GetFixtureList(); f; f = f->GetNext()) {
            q.self = f;
            w.world.QueryAABB(&q, f->GetAABB(0));
        }
    }
    std::vector<std::pair<Collider2D*, Collider2D*>> begun;
    for (auto& p : now)
        if (std::none_of(w.touching.begin(), w.touching.end(), [&](auto& t) { return SamePair(t, p); })) begun.push_back(p);
    w.touching = std::move(now);

    // The trigger's object hears first. Objects by handle: a callback may destroy or disable the other side.
    for (auto& [a, b] : begun) {
        if (!Live(a) || !Live(b)) continue;
        Ref<GameObject> ga(a->gameObject()), gb(b->gameObject());
        auto notify = [](Ref<GameObject>& self, Ref<GameObject>& other) {
            GameObject* s = self.Get();
            GameObject* o = other.Get();
            if (!s || !o) return;
            std::vector<Ref<Component>> comps;
            for (auto& c : s->components()) comps.emplace_back(c.get());
            for (auto& rc : comps) {
                Component* c = rc.Get();
                GameObject* oo = other.Get();
                if (!c || !oo || c->isDestroying() || !c->enabled()) continue;
                Engine::Guard("OnTriggerEnter2D", [&] { c->OnTriggerEnter2D(*oo); });
            }
        };
        notify(ga, gb);
        notify(gb, ga);
    }
}
