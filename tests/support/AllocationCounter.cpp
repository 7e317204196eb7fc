/*
 * Replaces the global operator new with malloc-backed versions that add to an atomic count while
 * the flag set by Start and cleared by Stop is on.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void allocation_counter::Start() {
    allocations = 0;
    counting = true;
}

long allocation_counter::Stop() {
    counting = false;
    return allocations.load();
}

void* operator new(std::size_t n) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would pass for a failure, so size 0 asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
