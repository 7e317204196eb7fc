#pragma once
// Scene objects: a name, tag, layer, active flag, a transform, ordered children and components.
//
// Ownership: a scene owns its root objects, an object owns its children and its components.
// Code borrows GameObject* for the duration of a call and keeps Ref<GameObject> across frames.
//
// Destroy is deferred: the object (and its children) stays in place, with working handles, until
// the end of the frame, when OnDestroy runs and it is removed. Deactivation is immediate.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class Scene;

class GameObject final : public Object {
public:
    /// A new active object. Without a parent it becomes a root object of the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    /// A deep copy of `source` (children and components, persistent listeners, Refs into the
    /// source redirected to the copy). Without a parent the copy is a root of the active scene.
    /// Awake/OnEnable of the copied components run once the whole copy exists.
    static GameObject* Clone(const GameObject& source, GameObject* parent = nullptr);
    /// Same, placed at a world position and local euler rotation.
    static GameObject* Clone(const GameObject& source, Vec3 position, Vec3 euler, GameObject* parent = nullptr);
    /// Destroys the object and its children at the end of the frame.
    static void Destroy(GameObject* obj);
    /// Destroys one component at the end of the frame.
    static void Destroy(Component* c);

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  ///< 0..31

    // --- activity ---
    bool activeSelf() const { return active_; }
    /// Active itself and every parent active (kept up to date as objects are (de)activated or
    /// moved, so asking costs nothing).
    bool activeInHierarchy() const { return hierarchyActive_; }
    void SetActive(bool on);
    bool IsDestroyed() const { return destroying_; }

    // --- hierarchy ---
    GameObject* parent() const { return parent_; }
    /// Moves under `newParent` (nullptr: becomes a root of its scene). With worldPositionStays the
    /// world position, rotation and scale are kept; otherwise the local values are kept.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    /// The child with that name, or a path of names joined by '/'; nullptr when there is none.
    GameObject* Find(std::string_view path) const;
    size_t GetSiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Moves this object to `index` among its siblings (clamped); the others keep their order.
    void SetSiblingIndex(size_t index);
    /// "Root/Child/Grandchild".
    std::string Path() const;
    Scene* scene() const { return scene_; }

    // --- transform (local values are plain fields; world values go through the parent chain) ---
    Vec3 localPosition;
    Vec3 localEulerAngles;  ///< degrees about x, y, z
    Vec3 localScale{1, 1, 1};
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    Quat LocalRotation() const { return Quat::Euler(localEulerAngles); }
    Vec3 EulerAngles() const { return Rotation().ToEuler(); }
    void SetRotation(Quat world);
    void SetEulerAngles(Vec3 world) { SetRotation(Quat::Euler(world)); }
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 v) const { return Rotation().Rotate(v); }
    /// A number that changes whenever the world transform may have changed: this object's or a
    /// parent's local position, rotation or scale, or its parent. The local values are compared
    /// with the ones seen last at most once per round (NextTransformRound), so objects that share
    /// parents look at each parent once.
    uint64_t WorldTransformStamp() const;
    /// Starts a new round: the next stamps look at the local values again.
    static void NextTransformRound() { ++transformRound_; }

    // --- components ---
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// This object's first T, else its children's, depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- lifetime across scenes ---
    /// Survive scene loads (the object is made a root if it is not one).
    void KeepAlive();
    bool keptAlive() const { return keepAlive_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    GameObject() = default;
    GameObject(const GameObject& o);  // a shell for CopyTree: fields, no children or components
    static void CallEnable(Component* c);
    static void CallDisable(Component* c);
    void Attach(std::unique_ptr<Component> c);
    std::unique_ptr<GameObject> Detach();
    void AdoptChild(std::unique_ptr<GameObject> child, GameObject* self);
    void PropagateActive(bool becameActive);
    /// Recomputes hierarchyActive_ for this object and its subtree; true when this object's changed.
    bool RefreshHierarchyActive();
    void SetScene(Scene* s);
    static std::unique_ptr<GameObject> CopyTree(const GameObject& src, CloneScope& scope);
    static void Reserve(const GameObject& src, CloneScope& scope);
    void AwakeTree();

    bool active_ = true;
    bool hierarchyActive_ = true;
    bool destroying_ = false;
    bool keepAlive_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // WorldTransformStamp's memory: the local values last seen and the stamps given for them.
    mutable Vec3 seenPosition_, seenEuler_, seenScale_;
    mutable uint64_t localStamp_ = 0, worldStamp_ = 0, stampRound_ = 0;
    static inline uint64_t transformRound_ = 1, lastStamp_ = 0;
};
