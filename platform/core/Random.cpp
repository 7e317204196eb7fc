#include "platform/core/Random.h"

#include <random>

namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 g(0x5eed5eedULL);
    return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    return int(int64_t(lo) + int64_t(Gen()() % span));
}

float Random::Value() { return float(double(Gen()() >> 11) * (1.0 / 9007199254740991.0)); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
