#pragma once
// Counts heap allocations, to show that a piece of the frame loop allocates nothing. A test program
// that uses it lists support/AllocationCounter.cpp among its sources: that file replaces the global
// operator new (a replacement must be linked into the program itself, not pulled from a library).
namespace allocation_counter {

void Start();
long Stop();

/// Runs `f` and gives the number of allocations made while it ran (on any thread).
template <class F>
long Count(F&& f) {
    Start();
    f();
    return Stop();
}

}  // namespace allocation_counter
