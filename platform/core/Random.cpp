/*
 * Draws numbers from one shared generator that starts from a fixed seed, so each extra draw shifts
 * all later ones.
 */
#include "platform/core/Random.h"

#include <random>

namespace {
constexpr uint64_t FIRST_SEED = 0x5eed5eedULL;
uint64_t seedValue = FIRST_SEED;

std::mt19937_64& Gen() {
    static std::mt19937_64 g(FIRST_SEED);
    return g;
}

int RangeOf(std::mt19937_64& g, int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened to 64 bits because hi - lo can overflow an int.
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    return int(int64_t(lo) + int64_t(g() % span));
}
}  // namespace

void Random::Seed(uint64_t seed) {
    seedValue = seed;
    Gen().seed(seed);
}

uint64_t Random::SeedValue() { return seedValue; }

int Random::Range(int lo, int hi) { return RangeOf(Gen(), lo, hi); }

int RandomStream::Range(int lo, int hi) { return RangeOf(gen_, lo, hi); }

// Keeps the top 53 bits, which a double holds exactly, and divides by their maximum, so 1 can
// occur.
float Random::Value() { return float(double(Gen()() >> 11) * (1.0 / 9007199254740991.0)); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
