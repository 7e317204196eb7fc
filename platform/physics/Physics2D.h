#pragma once
// 2D physics on Box2D: colliders, layers, point tests, ray casts and trigger contacts.
//
// Every collider is a static body that follows its object's world transform (position and
// rotation about z; the object's scale is baked into the shapes). Bodies are synced to their
// objects before each step and before a query. The step (Physics2D::Step, run from the engine's
// physics hook, installed by Physics2D::Install) finds contacts that began since the last step in
// which at least one of the two colliders is a trigger, and calls OnTriggerEnter2D(other) on every
// component of both objects (the trigger's first; of two triggers, the one made first), once per
// contact begin. Callbacks run after the search, so they may enable, disable or destroy colliders.
//
// The step's cost follows what changed, not what exists: each collider keeps the colliders it
// touches, and only a trigger that moved, changed its shapes or is new, or one near a collider
// that did, looks for its contacts again.
//
// A collider marked `isStatic` (things placed once and never moved, such as the coins on a
// track) is synced in the first step or query after its body is made (enabling it, or Rebuild),
// so a placement in the frame it was made counts; after that its object's transform is read
// again only when MarkMoved() is called. Moving a static collider's object without MarkMoved()
// leaves its body where it was. Every other collider is synced before each step and query.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class b2Body;
class GameObject;
class b2Fixture;
class Collider2D;
struct b2AABB;

/// Layers by number (0..31) and name.
class LayerMask {
public:
    /// The layer's number, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The name of a layer ("" when unnamed).
    static std::string LayerToName(int layer);
    /// The mask with the bits of the named layers (unknown names add nothing).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Names a layer (the game's layer table is set up at start-up). 0 is "Default", 5 is "UI".
    static void SetLayerName(int layer, std::string name);
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;  ///< world units from the origin
    float fraction = 0;  ///< distance / length
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    /// Sets the engine's physics hook to Step (call after Engine::Reset).
    static void Install();
    /// Syncs bodies to their objects and delivers trigger contacts that began.
    static void Step();
    /// True when `point` lies inside (or on the edge of) one of the shapes of `collider`.
    /// A disabled or inactive collider contains nothing.
    static bool OverlapPoint(const Collider2D& collider, Vec2 point);
    /// The nearest collider on the segment origin + t * direction (0 <= t <= length, direction
    /// normalised) whose object's layer bit is set in `layerMask`. A collider containing the
    /// origin is hit at distance 0. Length <= 0 or a zero direction: no hit.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float length = 1e30f, uint32_t layerMask = 0xffffffffu);
    /// Number of live bodies (tests).
    static size_t BodyCount();

private:
    friend class Collider2D;
    static void Register(Collider2D* c);
    static void Unregister(Collider2D* c);
    /// Syncs the colliders in the sync list; static ones leave it once synced.
    static void SyncAll();
    /// The collider moved or changed its shapes: `box` is where new shapes are, `whole` when that
    /// is the whole body (moved, rebuilt, new), neither when shapes were only removed.
    static void NoteChanged(Collider2D* c, const b2AABB* box, bool whole);
    static void FindContactsOf(Collider2D* trigger);
};

/// Base of the colliders: owns one static body while active and enabled.
class Collider2D : public Component {
public:
    Collider2D() = default;
    Collider2D(const Collider2D& o) : Component(o), isTrigger(o.isTrigger), isStatic(o.isStatic), offset(o.offset) {}
    ~Collider2D() override;
    Collider2D& operator=(const Collider2D&) = delete;

    bool isTrigger = false;
    /// Placed once: synced after its body is made and after MarkMoved() only (see above).
    bool isStatic = false;
    Vec2 offset;  ///< shape offset in the object's frame

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Moves the body to its object's world transform; rebuilds the shapes when the object's
    /// scale or the collider's values changed. Called by the step and by queries.
    void Sync();
    /// Drops and remakes the shapes (after changing size, offset or isTrigger by hand).
    void Rebuild();
    /// A static collider's object has moved: the next step or query syncs it once more.
    void MarkMoved();
    b2Body* body() const { return body_; }

protected:
    /// Adds this collider's fixtures to body_ (in the body's frame, `scale` baked in).
    virtual void BuildShapes(Vec2 scale) = 0;
    /// Cheap fingerprint of the fields that shape the fixtures.
    virtual uint64_t ShapeKey() const = 0;
    /// Applies changes that do not need a full rebuild (changed tile cells).
    virtual void UpdateShapes() {}
    b2Fixture* AddBox(Vec2 centre, Vec2 halfExtents, float angleRad);
    /// Destroys one of the fixtures AddBox made.
    void RemoveBox(b2Fixture* fixture);
    Vec2 bakedScale_{1, 1};

private:
    friend class Physics2D;
    void MakeBody();
    void DropBody();
    // The object's world transform stamp at the last sync: while it is the same the body is where
    // it should be, and the (trigonometric) world transform is not recomputed.
    uint64_t syncedStamp_ = 0;
    b2Body* body_ = nullptr;
    // In the list of colliders the next step syncs (always, unless static and synced).
    bool inSyncList_ = false;
    // Contacts: the colliders this one touches (pairs with at least one trigger), the order of
    // registration, and what changed since the last step.
    std::vector<Collider2D*> partners_;
    uint64_t order_ = 0;
    uint64_t searchedInStep_ = 0;
    bool changed_ = false, wholeChanged_ = false, hasChangedBox_ = false;
    float changedBox_[4] = {0, 0, 0, 0};  // lower x, y, upper x, y
    uint64_t builtKey_ = 0;
    bool builtTrigger_ = false;
};

class BoxCollider2D : public Cloneable<BoxCollider2D, Collider2D> {
public:
    Vec2 size{1, 1};

protected:
    void BuildShapes(Vec2 scale) override;
    uint64_t ShapeKey() const override;
};
