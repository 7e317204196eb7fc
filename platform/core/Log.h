#pragma once
// The log: one line per message, to stderr, to an optional file, on Android also to the system log
// through SDL_Log (logcat, tag "SDL/APP"; stderr goes nowhere there, while on the desktop SDL_Log
// would print each line to stderr again), and to an in-memory capture that tests read.
// Messages are single lines (newlines inside are replaced by spaces). Debug lines (one per tile,
// turn or contact) are dropped unless verbose is on; when written they look like any other line,
// so the file keeps one format.
//
// The file is written in batches: lines gather in a buffer that goes to the file at the end of
// each frame that logged something (Engine::Frame calls FlushFile), when it fills, at exit, and on
// a crash signal. An Error line goes to the file at once, so the line that explains a crash that
// follows it is never lost.
#include <string>
#include <string_view>
#include <vector>

class Log {
public:
    static void Info(std::string_view line);
    /// A line that reports a failure (an exception caught at a frame step, a file that cannot be
    /// read or written): written as Info writes it, then the file is flushed at once.
    static void Error(std::string_view line);
    /// A line worth having only while hunting a bug; written only with verbose on (--verbose).
    /// Callers that build the text should test Verbose() first so a quiet run formats nothing.
    static void Debug(std::string_view line) {
        if (Verbose()) Info(line);
    }
    static bool Verbose();
    static void SetVerbose(bool on);
    /// Also write every line to this file, replacing what it held (empty: flush and stop). Throws
    /// when it cannot be opened.
    static void SetFile(const std::string& path);
    /// Writes the lines buffered for the file; does nothing when there are none.
    static void FlushFile();
    static void SetStderr(bool on);
    /// Keep lines in memory (tests); off by default.
    static void SetCapture(bool on);
    static const std::vector<std::string>& Captured();
    static void ClearCapture();
    /// Index of the first captured line at or after `from` that contains `text`, or -1.
    static long FindCaptured(std::string_view text, size_t from = 0);
    /// Lines logged on a thread marked here are held until the main thread calls FlushHeld (the
    /// storage writer's thread: the log's file, capture and listener belong to the main thread).
    static void HoldLinesOfThisThread(bool on);
    static void FlushHeld();
    /// Called for every line (after it is written); one listener, for the script runner.
    static void SetListener(void (*fn)(std::string_view line, void* user), void* user);
};

/// C#-style positional formatting: Format("min level: {0}", 5) -> "min level: 5".
/// Arguments are strings, string views, C strings, integers, floats (shortest form) or bools.
std::string FormatArg(const std::string& s);
std::string FormatArg(std::string_view s);
std::string FormatArg(const char* s);
std::string FormatArg(bool b);
std::string FormatArg(double d);
std::string FormatArg(float f);
std::string FormatArg(long long v);
std::string FormatArg(unsigned long long v);
inline std::string FormatArg(int v) { return FormatArg(static_cast<long long>(v)); }
inline std::string FormatArg(long v) { return FormatArg(static_cast<long long>(v)); }
inline std::string FormatArg(unsigned v) { return FormatArg(static_cast<unsigned long long>(v)); }
inline std::string FormatArg(unsigned long v) { return FormatArg(static_cast<unsigned long long>(v)); }

std::string FormatList(std::string_view fmt, const std::vector<std::string>& args);

template <class... A>
std::string Format(std::string_view fmt, const A&... args) {
    return FormatList(fmt, std::vector<std::string>{FormatArg(args)...});
}
