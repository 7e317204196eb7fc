#pragma once
// Small WAV files for tests that load sounds: mono, 8 bits a sample, `rate` samples a second.
// `sample(i)` gives the i-th sample (128 is silence).
#include <cstdint>
#include <functional>
#include <string>

inline std::string TestWav(double seconds, const std::function<uint8_t(uint32_t)>& sample, int rate = 8000) {
    const uint32_t n = uint32_t(seconds * rate);
    std::string b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        b += char(v & 0xff);
        b += char(v >> 8);
    };
    b += "RIFF";
    u32(36 + n);
    b += "WAVE";
    b += "fmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate));  // bytes a second
    u16(1);               // bytes a frame
    u16(8);               // bits a sample
    b += "data";
    u32(n);
    for (uint32_t i = 0; i < n; ++i) b += char(sample(i));
    return b;
}
