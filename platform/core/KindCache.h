#pragma once
// What a component is, worked out once per component type.
//
// The walks made every frame (the world pass, the UI passes) ask of every component they meet
// whether it is a sprite, a tile map, a rect, a graphic..., and a dynamic_cast per question and
// component costs more than the rest of the walk (each failed cast compares type names along the
// whole class tree). What a component is depends on its type alone, so each walk keeps a cache:
// its classify function (the dynamic_casts) runs for the first component of each type, and later
// components of that type are answered by a look-up of the type.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

class Component;

class KindCache {
public:
    /// The kinds of `c`'s type, as bits the user defines.
    using Classify = uint32_t (*)(const Component& c);
    explicit KindCache(Classify classify) : classify_(classify) {}

    /// The kinds of the type of `c` (classify runs once per type).
    uint32_t Of(const Component& c);

private:
    struct Slot {
        const std::type_info* type = nullptr;
        uint32_t kinds = 0;
    };
    void Grow();
    std::vector<Slot> slots_;  // open addressing; a power of two in size, at most half full
    size_t used_ = 0;
    Classify classify_;
};
