#pragma once
// A list of every live object of one component type, kept by the type itself, so that the
// lookups made every frame (the main camera, the canvases to draw and to hit) visit the handful
// of such components instead of every component of every object.
//
// A type lists itself by deriving from Listed<Self>: construction adds it (copies made from a
// template too), destruction removes it. Being listed says nothing about being on an object, in a
// loaded scene, active or enabled: users filter. The list's order means nothing (removal swaps
// the last entry in); rank entries with SceneOrder. Nothing may be made or freed while a user
// walks the list.
#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
class Listed {
public:
    /// How many T exist now.
    static size_t LiveCount() { return List().size(); }
    /// The i-th live T (0 <= i < LiveCount()), in no particular order.
    static T* Live(size_t i) { return static_cast<T*>(List()[i]); }

protected:
    Listed() { List().push_back(this); }
    Listed(const Listed&) : Listed() {}
    Listed& operator=(const Listed&) { return *this; }  // assignment keeps the one entry
    ~Listed() {
        auto& list = List();
        auto it = std::find(list.begin(), list.end(), this);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    }

private:
    // One list per type (a documented single instance), never destroyed, so that objects freed
    // during static destruction can still leave it.
    static std::vector<Listed*>& List() {
        static auto* list = new std::vector<Listed*>;
        return *list;
    }
};
