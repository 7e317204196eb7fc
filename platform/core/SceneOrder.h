#pragma once
// Scene order: the order in which a depth-first walk of the loaded scenes meets objects and
// components (the kept-alive scene's roots first, then the active scene's; an object before its
// children, children in sibling order, an object's components in their order). Lookups that keep
// short lists of their own (Listed) rank what they find with it instead of walking every object.
class Component;
class GameObject;

class SceneOrder {
public:
    /// Whether a walk of the loaded scenes' roots reaches `g` (active flags aside): it hangs under
    /// a root of the kept-alive or the active scene, and that root is not being destroyed.
    static bool InLoadedScene(const GameObject& g);
    /// `a` comes before `b` (an object before its descendants); false when they are the same.
    /// Both must be in a loaded scene.
    static bool Before(const GameObject& a, const GameObject& b);
    /// The same for components (both on objects in a loaded scene).
    static bool Before(const Component& a, const Component& b);
};
