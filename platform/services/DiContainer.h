#pragma once
// A small dependency container for a scene's set-up: bind instances and factories by type, and
// call a created object's injected initialiser (e.g. Init(MainUIManager*)) with what is bound.
//
//   DiContainer c;
//   c.BindInstance<MainUIManager>(uiManager);
//   c.BindFactory<WorldCellViewFactory>([&c, tmpl] {
//       return c.InstantiateComponent<WorldCellView>(*tmpl, &WorldCellView::Init);
//   });
//   c.Inject(selectWorld, &SelectWorldViewController::Construct);  // gets the factory
//
// Resolving a type that nothing is bound to throws std::runtime_error naming it.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

/// Base of factories a container makes: Create() returns a new, initialised T.
template <class T>
class Factory {
public:
    virtual ~Factory() = default;
    T* Create() { return make_ ? make_() : nullptr; }

private:
    friend class DiContainer;
    std::function<T*()> make_;
};

class DiContainer {
public:
    /// `instance` answers for T (borrowed: it must outlive the container's use).
    template <class T>
    void BindInstance(T* instance) {
        bindings_[std::type_index(typeid(T))] = static_cast<void*>(instance);
    }
    /// Makes a factory of type F (derived from Factory<T>) whose Create() calls `make`; the
    /// container owns it and answers for F.
    template <class F, class Make>
    F* BindFactory(Make make) {
        auto f = std::make_unique<F>();
        f->make_ = std::move(make);
        F* raw = f.get();
        owned_.push_back(std::shared_ptr<void>(f.release(), [](void* p) { delete static_cast<F*>(p); }));
        BindInstance<F>(raw);
        return raw;
    }
    template <class T>
    bool IsBound() const {
        return bindings_.count(std::type_index(typeid(T))) > 0;
    }
    template <class T>
    T* Resolve() const {
        auto it = bindings_.find(std::type_index(typeid(T)));
        if (it == bindings_.end())
            throw std::runtime_error(std::string("dependency container: nothing bound for ") + typeid(T).name());
        return static_cast<T*>(it->second);
    }
    /// Calls obj->init(resolved arguments...).
    template <class T, class... Deps>
    void Inject(T* obj, void (T::*init)(Deps*...)) const {
        (obj->*init)(Resolve<Deps>()...);
    }
    /// Copies `source` (under `parent`, or as a root), takes its C and injects it.
    template <class C, class... Deps>
    C* InstantiateComponent(const GameObject& source, void (C::*init)(Deps*...), GameObject* parent = nullptr) const {
        GameObject* copy = GameObject::Clone(source, parent);
        C* c = copy->GetComponent<C>();
        if (!c) throw std::runtime_error("dependency container: template " + source.name + " lacks the component");
        Inject(c, init);
        return c;
    }

private:
    std::unordered_map<std::type_index, void*> bindings_;
    std::vector<std::shared_ptr<void>> owned_;
};

/// A scene's container on an object of its own, so scene code finds it with FindObjectOfType.
class SceneContext : public Cloneable<SceneContext> {
public:
    SceneContext() = default;
    SceneContext(const SceneContext&) : Cloneable() {}  // bindings belong to one scene, not to copies
    DiContainer container;
};
