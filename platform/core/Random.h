#pragma once
// The one seedable random source (documented single instance).
#include <cstdint>
#include <random>

class Random {
public:
    static void Seed(uint64_t seed);
    /// The seed last given to Seed (streams of their own derive theirs from it).
    static uint64_t SeedValue();
    /// A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    static float Value();
};

/// A random stream of its own, for work whose draws must not depend on what else draws when
/// (the same seed gives the same numbers, as Random does after Seed).
class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 0) : gen_(seed) {}
    /// A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);

private:
    std::mt19937_64 gen_;
};
