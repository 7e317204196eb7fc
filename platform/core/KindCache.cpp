/*
 * Looks up a component's kind bits by the address of its type record, and on a miss classifies the
 * component and stores the answer.
 */
#include "platform/core/KindCache.h"

#include "platform/core/Component.h"

namespace {
size_t Hash(const std::type_info* t) {
    // Fibonacci hashing of the address: type records are aligned, so the low bits say little.
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(t)) * 0x9E3779B97F4A7C15ull) >> 32);
}
}  // namespace

uint32_t KindCache::Of(const Component& c) {
    const std::type_info* t = &typeid(c);
    if (!slots_.empty()) {
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash(t) & mask;; i = (i + 1) & mask) {
            if (slots_[i].type == t) return slots_[i].kinds;
            if (!slots_[i].type) break;
        }
    }
    uint32_t kinds = classify_(c);
    // Runs before the insert, so free slots remain to end each probe. With 64 slots the 33rd type
    // gives 66 > 64 and doubles the table.
    if (2 * (used_ + 1) > slots_.size()) Grow();
    size_t mask = slots_.size() - 1;
    size_t i = Hash(t) & mask;
    while (slots_[i].type) i = (i + 1) & mask;
    slots_[i] = {t, kinds};
    ++used_;
    return kinds;
}

void KindCache::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (!s.type) continue;
        // The mask has changed, so each entry's place is worked out again.
        size_t i = Hash(s.type) & mask;
        while (slots_[i].type) i = (i + 1) & mask;
        slots_[i] = s;
    }
}
