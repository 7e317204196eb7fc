/*
 * Converts doubles to and from text so that a written number reads back to the same value, on
 * standard libraries with and without floating-point charconv. Parsing goes through WellFormed,
 * which decides what counts as a number, and then to from_chars or, where that is lacking, to
 * Strtod. Formatting settles nan, infinities and zero in Format, then uses to_chars or a printf
 * search that checks its candidates with Strtod. Nothing is kept between calls, but Strtod and the
 * printf search read the C locale.
 */
#include "platform/core/Compat.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

// Floating-point from_chars: libstdc++ since GCC 11, libc++ since LLVM 20. Floating-point to_chars:
// libstdc++ since GCC 11, libc++ since LLVM 14.
#if defined(_LIBCPP_VERSION)
#define SWITCHBACK_FLOAT_FROM_CHARS (_LIBCPP_VERSION >= 200000)
#define SWITCHBACK_FLOAT_TO_CHARS (_LIBCPP_VERSION >= 14000)
#elif defined(__GLIBCXX__) && defined(_GLIBCXX_RELEASE)
#define SWITCHBACK_FLOAT_FROM_CHARS (_GLIBCXX_RELEASE >= 11)
#define SWITCHBACK_FLOAT_TO_CHARS (_GLIBCXX_RELEASE >= 11)
#else
#define SWITCHBACK_FLOAT_FROM_CHARS 0
#define SWITCHBACK_FLOAT_TO_CHARS 0
#endif

namespace NumberText {
namespace {

// True when `text` is -?(digits[.digits*] | .digits)([eE][+-]?digits)?, all of it.
bool WellFormed(std::string_view text, bool& nonZeroDigit) {
    size_t i = 0, n = text.size();
    nonZeroDigit = false;
    if (i < n && text[i] == '-') ++i;
    size_t mantissa = 0;
    auto digits = [&] {
        size_t start = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            if (text[i] != '0') nonZeroDigit = true;
            ++i;
        }
        return i - start;
    };
    mantissa += digits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "", "-" and
    // "." are refused.
    if (mantissa == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        // The lambda also sets nonZeroDigit, but only mantissa digits may: "0e5" is a true zero,
        // and a flag raised by its 5 would make Strtod refuse it as an underflow.
        bool ignored = nonZeroDigit;
        size_t exp = digits();
        nonZeroDigit = ignored;
        if (exp == 0) return false;
    }
    return i == n;
}

// Reads a well-formed text with strtod: a copy with its own terminator, the '.' swapped for the
// C library's decimal point in case something set a locale that writes another.
bool Strtod(std::string_view text, bool nonZeroDigit, double& out) {
    char small[128];
    std::string large;
    char* buf = small;
    if (text.size() >= sizeof small) {
        large.assign(text);
        buf = large.data();
    } else {
        std::memcpy(small, text.data(), text.size());
        small[text.size()] = '\0';
    }
    const char point = *std::localeconv()->decimal_point;
    if (point != '.')
        for (char* p = buf; *p; ++p)
            if (*p == '.') *p = point;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(buf, &end);
    if (end != buf + text.size()) return false;
    if (std::isinf(v)) return false;
    // Range is judged by the value, not by errno, which the C library may also set for subnormals.
    // "1e-400" comes back as 0 despite its non-zero digit and is refused; "0.0" is kept.
    if (v == 0 && nonZeroDigit) return false;
    out = v;
    return true;
}

template <class T>
std::string ShortestWithPrintf(T v, int maxDigits) {
    char buf[64];
    for (int p = 1; p <= maxDigits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*g", p, static_cast<double>(v));
        const char point = *std::localeconv()->decimal_point;
        if (point != '.')
            for (char* c = buf; *c; ++c)
                if (*c == point) *c = '.';
        double back = 0;
        // Compared after the cast to T, so 0.1f stops at "0.1" although the double read back
        // differs from the widened float. Passing true is right because Format has already dealt
        // with zero.
        if (Strtod(buf, true, back) && static_cast<T>(back) == v) break;
    }
    return buf;
}

template <class T>
std::string Format(T v, int maxDigits) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0) return std::signbit(v) ? "-0" : "0";
#if SWITCHBACK_FLOAT_TO_CHARS
    (void)maxDigits;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#else
    return ShortestWithPrintf(v, maxDigits);
#endif
}

}  // namespace

bool ParseDouble(std::string_view text, double& out) {
    bool nonZeroDigit = false;
    // from_chars by itself would take "inf" and "nan", so the grammar is checked on both routes.
    if (!WellFormed(text, nonZeroDigit)) return false;
#if SWITCHBACK_FLOAT_FROM_CHARS
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
#else
    return Strtod(text, nonZeroDigit, out);
#endif
}

std::string FormatDouble(double v) { return Format(v, 17); }
std::string FormatFloat(float f) { return Format(f, 9); }

namespace detail {
bool ParseDoubleWithStrtod(std::string_view text, double& out) {
    bool nonZeroDigit = false;
    return WellFormed(text, nonZeroDigit) && Strtod(text, nonZeroDigit, out);
}
}  // namespace detail

}  // namespace NumberText
