#pragma once
// Components: behaviour attached to a GameObject.
//
// Lifecycle, in order: Awake (when added, or when the copy of a template is complete), OnEnable
// (when it becomes active and enabled), Start (once, before its first Update, the first time its
// object is active), Update (each frame while active and enabled), OnDisable, OnDestroy (at the
// end of the frame in which it or its object was destroyed). OnTriggerEnter2D(other) is called by
// the physics step when a trigger contact begins.
//
// Every component type derives from Cloneable<Self> (or Cloneable<Self, Base>) so that copying a
// template copies it with its fields. Refs among the copied fields that point into the template
// are redirected to the copy.
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Object.h"
#include "platform/core/Task.h"

class GameObject;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(GameObject& /*other*/) {}

    /// A deep copy of this component's fields (see Cloneable).
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    /// Whether its type has an Update of its own: only those are called each frame.
    virtual bool HasUpdate() const = 0;

    GameObject* gameObject() const { return owner_; }
    bool enabled() const { return enabled_; }
    /// Enables or disables the component; OnEnable/OnDisable follow when its object is active.
    void SetEnabled(bool on);
    /// Active and enabled: its object and all parents active, and the component enabled.
    bool isActiveAndEnabled() const;
    /// Destroy was called on it or its object (it goes at the end of the frame).
    bool isDestroying() const { return destroying_; }

    /// Runs `task` at once, up to its first wait, then resumes it each frame until it ends, this
    /// component is destroyed or its object is deactivated.
    TaskHandle StartTask(Task task);

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroying_ = false;
    bool startQueued_ = false;
};

template <class Self, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    /// Told by the type: &Self::Update names Component's own only where no class in between has one.
    bool HasUpdate() const override { return !std::is_same_v<decltype(&Self::Update), void (Component::*)()>; }
};
