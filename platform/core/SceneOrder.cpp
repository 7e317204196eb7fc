/*
 * Ranks objects and components by their place in the hierarchy: parents before children, siblings
 * by index, components by position on their object. Two objects are raised to equal depth, then
 * climb together until they share a parent, where one scan decides. The order is computed from the
 * live tree at each call, so it changes when objects are moved.
 */
#include "platform/core/SceneOrder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {
int Depth(const GameObject* g) {
    int d = 0;
    for (; g->parent(); g = g->parent()) ++d;
    return d;
}
}  // namespace

bool SceneOrder::InLoadedScene(const GameObject& g) {
    const GameObject* root = &g;
    while (root->parent()) root = root->parent();
    // Only the topmost ancestor is tested for destruction, not the object or those between.
    if (root->IsDestroyed()) return false;
    const Scene* s = root->scene();
    return s && (s == SceneManager::KeepAliveScene() || s == SceneManager::ActiveScene());
}

bool SceneOrder::Before(const GameObject& first, const GameObject& second) {
    const GameObject* a = &first;
    const GameObject* b = &second;
    if (a == b) return false;
    int da = Depth(a), db = Depth(b);
    // For depths 4 and 2, the first climbs two levels; meeting the second on the way means it is a
    // descendant and comes later.
    for (; da > db; --da) {
        a = a->parent();
        if (a == b) return false;  // `second` is above `first`
    }
    for (; db > da; --db) {
        b = b->parent();
        if (b == a) return true;  // `first` is above `second`
    }
    // Up to the two siblings (or roots) under which they part.
    while (a->parent() != b->parent()) {
        // At equal depth both run out of parents together, so objects under different roots stop
        // at their roots.
        a = a->parent();
        b = b->parent();
    }
    // One look along their siblings: whichever comes first.
    if (const GameObject* p = a->parent()) {
        for (size_t i = 0; i < p->childCount(); ++i) {
            const GameObject* c = p->GetChild(i);
            if (c == a) return true;
            if (c == b) return false;
        }
        return false;
    }
    const Scene* sa = a->scene();
    // Kept-alive objects come before those of another scene.
    if (sa != b->scene()) return sa == SceneManager::KeepAliveScene();
    for (size_t i = 0; i < sa->rootCount(); ++i) {
        const GameObject* r = sa->GetRoot(i);
        if (r == a) return true;
        if (r == b) return false;
    }
    return false;
}

bool SceneOrder::Before(const Component& a, const Component& b) {
    const GameObject* ga = a.gameObject();
    const GameObject* gb = b.gameObject();
    if (ga != gb) return Before(*ga, *gb);
    for (auto& c : ga->components()) {
        // Whichever is met first wins; a component compared with itself is not before itself, as
        // sorting requires.
        if (c.get() == &a) return &a != &b;
        if (c.get() == &b) return false;
    }
    return false;
}
