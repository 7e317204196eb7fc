#pragma once
// Events: an ordered list of listeners, each an owner object and a callable.
//
// Ordering rules (callers rely on them):
//  - Raise calls the listeners present when the raise starts, in the order they were added. A
//    listener removed by an earlier listener of the same raise is still called; one added during
//    it is not.
//  - A listener whose owner has been destroyed is skipped (and dropped).
//  - A listener added as (object, member function) compares equal to the same pair, so
//    "RemoveListener(obj, &T::F); AddListener(obj, &T::F)" registers it once. Other callables are
//    removed by the token AddListener returns.
//  - RemoveAllListeners drops every listener added at run time; listeners added as persistent
//    (by scene builders, like wiring set in an editor) stay, and only they are kept when a template
//    is copied (their owners are redirected to the copy).
//  - An exception thrown by a listener is logged as one line; the remaining listeners still run.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace detail {
void LogListenerException(const char* what);
}

template <class... Args>
class Event {
public:
    using Token = uint64_t;

    /// Adds obj->fn as a listener owned by obj. Returns its token.
    template <class T>
    Token AddListener(T* obj, void (T::*fn)(Args...)) {
        return AddMember(obj, fn, false);
    }
    /// Adds a listener that the scene wiring owns: it survives RemoveAllListeners and template copies.
    template <class T>
    Token AddPersistentListener(T* obj, void (T::*fn)(Args...)) {
        return AddMember(obj, fn, true);
    }
    /// Adds any callable, alive as long as `owner` is. Remove it with the returned token.
    Token AddListener(const Object* owner, std::function<void(Args...)> fn) {
        Listener l;
        l.owner = Ref<Object>(owner);
        l.fn = std::move(fn);
        l.token = ++nextToken_;
        Mutable().push_back(std::move(l));
        return nextToken_;
    }
    template <class T>
    void RemoveListener(T* obj, void (T::*fn)(Args...)) {
        MemberKey key = KeyOf(fn);
        auto& v = Mutable();
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i].isMember && v[i].owner.Id() == static_cast<const Object*>(obj)->Id() && v[i].key == key) {
                v.erase(v.begin() + long(i));
                return;
            }
        }
    }
    void RemoveListener(Token token) {
        auto& v = Mutable();
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].token == token) {
                v.erase(v.begin() + long(i));
                return;
            }
    }
    /// Drops every run-time listener (persistent ones stay).
    void RemoveAllListeners() {
        auto& v = Mutable();
        std::erase_if(v, [](const Listener& l) { return !l.persistent; });
    }
    /// Number of listeners whose owner is alive.
    size_t ListenerCount() const {
        size_t n = 0;
        if (listeners_)
            for (auto& l : *listeners_)
                if (l.owner) ++n;
        return n;
    }

    void Invoke(Args... args) {
        if (!listeners_ || listeners_->empty()) return;
        // Snapshot: the raise sees exactly the listeners present now, even if the list changes.
        std::shared_ptr<const std::vector<Listener>> snapshot = listeners_;
        raising_ = true;
        bool pruned = false;
        for (const Listener& l : *snapshot) {
            Object* owner = l.owner.Get();
            if (!owner) {
                pruned = true;
                continue;
            }
            try {
                if (l.isMember)
                    l.invoker(owner, l.key, args...);
                else
                    l.fn(args...);
            } catch (const std::exception& e) {
                detail::LogListenerException(e.what());
            } catch (...) {
                detail::LogListenerException("unknown exception");
            }
        }
        raising_ = false;
        if (pruned) std::erase_if(Mutable(), [](const Listener& l) { return !l.owner; });
    }

    Event() = default;
    /// Copies keep only the persistent listeners (run-time wiring is not part of a template).
    Event(const Event& o) {
        if (o.listeners_) {
            auto v = std::make_shared<std::vector<Listener>>();
            for (const Listener& l : *o.listeners_)
                if (l.persistent) v->push_back(l);  // Ref copy redirects owners inside a template copy
            listeners_ = v;
        }
        nextToken_ = o.nextToken_;
    }
    Event& operator=(const Event& o) {
        if (this != &o) {
            Event tmp(o);
            listeners_ = std::move(tmp.listeners_);
            nextToken_ = tmp.nextToken_;
        }
        return *this;
    }

private:
    struct MemberKey {
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const MemberKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    };
    struct Listener {
        Ref<Object> owner;
        bool isMember = false;
        bool persistent = false;
        MemberKey key;
        void (*invoker)(Object*, const MemberKey&, Args...) = nullptr;
        std::function<void(Args...)> fn;
        Token token = 0;
    };

    template <class T>
    static MemberKey KeyOf(void (T::*fn)(Args...)) {
        static_assert(sizeof(fn) <= sizeof(MemberKey::bytes));
        MemberKey k;
        std::memcpy(k.bytes, &fn, sizeof fn);
        return k;
    }
    template <class T>
    Token AddMember(T* obj, void (T::*fn)(Args...), bool persistent) {
        Listener l;
        l.owner = Ref<Object>(static_cast<const Object*>(obj));
        l.isMember = true;
        l.persistent = persistent;
        l.key = KeyOf(fn);
        l.invoker = [](Object* o, const MemberKey& k, Args... a) {
            void (T::*f)(Args...);
            std::memcpy(&f, k.bytes, sizeof f);
            (static_cast<T*>(o)->*f)(a...);
        };
        l.token = ++nextToken_;
        Mutable().push_back(std::move(l));
        return nextToken_;
    }
    // Copy-on-write while a raise holds the current list.
    std::vector<Listener>& Mutable() {
        if (!listeners_)
            listeners_ = std::make_shared<std::vector<Listener>>();
        else if (listeners_.use_count() > 1)
            listeners_ = std::make_shared<std::vector<Listener>>(*listeners_);
        return const_cast<std::vector<Listener>&>(*listeners_);
    }

    std::shared_ptr<std::vector<Listener>> listeners_;
    Token nextToken_ = 0;
    bool raising_ = false;
};

/// An event that carries a scene name.
using StringEvent = Event<std::string>;
