#pragma once
// Identity of engine objects and weak handles to them.
//
// Every GameObject and Component is an Object with an ObjectId: a slot index plus a generation.
// A Ref<T> holds only the id, so once the object is gone the ref reads as empty, and a slot that
// is reused later (with a new generation) never aliases the new object.
//
// Copying a template: while GameObject::Clone runs, copying a Ref that points into the template
// gives a Ref to the matching object of the copy, so components that reference their own children
// keep doing so in the copy.
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct ObjectId {
    uint32_t index = 0;  ///< slot; 0 is never used, so a default id is empty
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

class Object;

/// The table of live objects (documented single instance). Slots are reused with a new generation.
class ObjectRegistry {
public:
    static Object* Resolve(ObjectId id);
    static ObjectId Register(Object* obj);
    static void Unregister(ObjectId id);
    /// Reserves a slot that a later Bind fills (used to copy a template in two passes).
    static ObjectId Reserve();
    static void Bind(ObjectId id, Object* obj);
    static size_t LiveCount();
};

/// While alive, copies of Refs pointing into the source tree are redirected to the copy.
class CloneScope {
public:
    CloneScope();
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;
    void Map(ObjectId from, ObjectId to) { map_[from.index] = {from, to}; }
    /// The id a copied object or ref should take, or the id itself when it is outside the copy.
    static ObjectId Remap(ObjectId id);
    /// A copy is being made: some scope is open.
    static bool Active();

private:
    struct Entry {
        ObjectId from, to;
    };
    std::unordered_map<uint32_t, Entry> map_;
    CloneScope* previous_;
};

/// Base of everything a Ref can point at.
class Object {
public:
    Object() : id_(ObjectRegistry::Register(this)) {}
    /// A copy is a new object: inside a CloneScope it takes the id reserved for it.
    Object(const Object& other);
    Object& operator=(const Object&) { return *this; }  // identity never changes
    virtual ~Object() { ObjectRegistry::Unregister(id_); }
    ObjectId Id() const { return id_; }

private:
    ObjectId id_;
};

/// A weak handle to an Object of type T. Reads as empty once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* obj) : id_(obj ? static_cast<const Object*>(obj)->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : id_(CloneScope::Remap(other.Id())) {}
    Ref(const Ref& other) : id_(CloneScope::Remap(other.id_)) {}
    Ref& operator=(const Ref& other) {
        id_ = CloneScope::Remap(other.id_);
        return *this;
    }
    Ref& operator=(const T* obj) {
        id_ = obj ? static_cast<const Object*>(obj)->Id() : ObjectId{};
        return *this;
    }

    /// The object, or nullptr when it has been destroyed (or was never set).
    T* Get() const {
        Object* o = ObjectRegistry::Resolve(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* o) const { return Get() == o; }

private:
    ObjectId id_;
};
