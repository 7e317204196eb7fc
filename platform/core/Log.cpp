/*
 * Flattens each message to one line and passes it in a fixed order to stderr, the open file, the
 * counter, the listener and the capture. The switches and sinks sit in one shared state without a
 * lock, so callers must not use it from two threads at once. The formatter below is separate:
 * arguments become strings first, then are put into the numbered places of a pattern.
 */
#include "platform/core/Log.h"
#include "platform/core/Compat.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {
struct LogState {
    bool toStderr = true;
    bool capture = false;
    bool verbose = false;
    std::vector<std::string> lines;
    std::ofstream file;
    size_t count = 0;
    void (*listener)(std::string_view, void*) = nullptr;
    void* user = nullptr;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& L() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Info(std::string_view line) {
    LogState& s = L();
    std::string one(line);
    for (char& c : one)
        if (c == '\n' || c == '\r') c = ' ';
    if (s.toStderr) {
        std::fwrite(one.data(), 1, one.size(), stderr);
        std::fputc('\n', stderr);
    }
    // Flushed line by line so that a crash loses none of the lines already written.
    if (s.file.is_open()) s.file << one << '\n' << std::flush;
    // Counted before the listener runs, so a listener that reads LineCount finds its own line
    // included.
    s.count++;
    if (s.listener) s.listener(one, s.user);
    // Must stay last because the move empties the string the listener was given; a listener
    // reading Captured does not find the current line there yet.
    if (s.capture) s.lines.push_back(std::move(one));
}

void Log::SetFile(const std::string& path) {
    LogState& s = L();
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    // Truncates, so setting the same path again discards what was logged there. The previous file
    // is closed by now: if this open throws, logging goes on without a file.
    s.file.open(path, std::ios::out | std::ios::trunc);
    if (!s.file) throw std::runtime_error("cannot open log file " + path);
}

bool Log::Verbose() { return L().verbose; }
void Log::SetVerbose(bool on) { L().verbose = on; }
void Log::SetStderr(bool on) { L().toStderr = on; }
void Log::SetCapture(bool on) { L().capture = on; }
const std::vector<std::string>& Log::Captured() { return L().lines; }
void Log::ClearCapture() { L().lines.clear(); }
size_t Log::LineCount() { return L().count; }
void Log::SetListener(void (*fn)(std::string_view, void*), void* user) {
    L().listener = fn;
    L().user = user;
}

// A start past the end gives -1, and an empty text matches the first line at the start index.
long Log::FindCaptured(std::string_view text, size_t from) {
    const auto& v = L().lines;
    for (size_t i = from; i < v.size(); ++i)
        if (v[i].find(text) != std::string::npos) return long(i);
    return -1;
}

std::string FormatArg(const std::string& s) { return s; }
std::string FormatArg(std::string_view s) { return std::string(s); }
std::string FormatArg(const char* s) { return s ? s : ""; }
std::string FormatArg(bool b) { return b ? "True" : "False"; }
std::string FormatArg(long long v) { return std::to_string(v); }
std::string FormatArg(unsigned long long v) { return std::to_string(v); }
std::string FormatArg(double d) { return NumberText::FormatDouble(d); }
std::string FormatArg(float f) { return NumberText::FormatFloat(f); }

// One pass over the pattern; inserted arguments are not scanned again, so braces inside them
// survive. With arguments 3 and 5, "{0}/{1}" gives "3/5", while "{{0}}" gives "{0}".
std::string FormatList(std::string_view fmt, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '{') {
            if (i + 1 < fmt.size() && fmt[i + 1] == '{') { out += '{'; ++i; continue; }
            size_t close = fmt.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view num = fmt.substr(i + 1, close - i - 1);
                size_t idx = 0;
                auto r = std::from_chars(num.data(), num.data() + num.size(), idx);
                // The whole text between the braces must be a valid index, otherwise the brace is
                // copied literally: "{}", "{0:F2}" and, with two arguments, "{2}" come out
                // unchanged.
                if (r.ec == std::errc() && r.ptr == num.data() + num.size() && idx < args.size()) {
                    out += args[idx];
                    i = close;
                    continue;
                }
            }
        } else if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}
