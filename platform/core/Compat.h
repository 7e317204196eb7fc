#pragma once
// What differs between the standard libraries the game is built with (GCC's libstdc++ on the
// desktop, LLVM's libc++ on the phone, an older libc++ in the browser build) lives here and only
// here.
//
// Coroutines: `coro::` is the namespace that has coroutine_handle and suspend_always (std:: where
// <coroutine> exists, std::experimental:: where only <experimental/coroutine> does).
//
// Exact number text, both ways, the same on every toolchain.
//
// Level files and the log carry doubles as text, and a file written by one build must read back to
// the same bits in another. The standard library's floating-point std::from_chars / std::to_chars
// are not in every libc++ the phone and browser builds use, so the game calls these instead: each
// uses the standard function where the library has it and a correctly rounded C library routine
// otherwise. Both ways give identical results.
#include <cstddef>
#include <string>
#include <string_view>

#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace coro = std::experimental;
#else
#error "this standard library has no coroutine header"
#endif

namespace NumberText {

/// Reads the whole of `text` as a decimal number: an optional '-', digits with an optional '.', and
/// an optional exponent ("7", "-0.25", "1e-3", "2.5E+10"). No leading '+' or spaces, no hex, no
/// "inf" or "nan". Correctly rounded to the nearest double. Returns false, leaving `out` as it was,
/// for any other text and for a value beyond double's range (overflow, or a non-zero value that
/// rounds to zero). Subnormal results are accepted.
bool ParseDouble(std::string_view text, double& out);

/// The shortest text that ParseDouble (or any correct reader) turns back into exactly `v`.
/// Not-finite values are written "inf", "-inf" and "nan".
std::string FormatDouble(double v);
/// The same for a float: the shortest text that reads back to exactly `f` as a float.
std::string FormatFloat(float f);

namespace detail {
// The C library route of ParseDouble, there for the test that checks it against the standard one.
bool ParseDoubleWithStrtod(std::string_view text, double& out);
}  // namespace detail

}  // namespace NumberText
