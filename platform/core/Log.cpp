/*
 * Turns each message into one line and hands it to the outputs that are switched on: stderr or the
 * browser console, the system log on Android, a buffered file, a listener and a capture list. Info
 * and Error both end in Write, which parks the line in a shared list when its thread is marked,
 * and otherwise delivers it through the single LogState. A mutex guards the parked lines until
 * FlushHeld takes them; LogState has no lock, so one thread must own it. FormatArg and FormatList
 * build message text and touch none of that state.
 */
#include "platform/core/Log.h"
#include "platform/core/Compat.h"

#include <SDL_log.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace {
#ifdef __ANDROID__
constexpr bool SYSTEM_LOG = true;
#else
constexpr bool SYSTEM_LOG = false;
#endif

// Lines for the file wait here; the capacity is taken once, when the file is opened, so logging
// in the frame loop allocates nothing for the file.
constexpr size_t FILE_BUFFER = 64 * 1024;
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

struct LogFile {
    int fd = -1;
    std::string pending;
    struct sigaction previous[std::size(CRASH_SIGNALS)] = {};
    bool handlersSet = false;

    // Only write(2): it may run in a signal handler.
    void Flush() {
        // A write may accept only part of the buffer, so this counts the bytes already out: if 100
        // of 250 are taken, the next call starts at byte 100 with 150 left.
        size_t done = 0;
        while (fd >= 0 && done < pending.size()) {
            ssize_t n = ::write(fd, pending.data() + done, pending.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // a full disk: the lines are dropped, the game goes on
            done += size_t(n);
        }
        // Reached after a failed write and with no file open too, so old lines are not carried
        // into a file opened later.
        pending.clear();
    }
    void Close() {
        Flush();
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    ~LogFile() {
        Close();
        // OnCrashSignal reaches this object through L(), so the earlier handlers go back before it
        // is gone.
        if (handlersSet)
            for (size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) sigaction(CRASH_SIGNALS[i], &previous[i], nullptr);
    }
};

struct LogState {
    bool toStderr = true;
    bool capture = false;
    bool verbose = false;
    std::vector<std::string> lines;
    LogFile file;
    void (*listener)(std::string_view, void*) = nullptr;
    void* user = nullptr;
};
LogState& L() {
    static LogState s;
    return s;
}
thread_local bool holdLines = false;
std::mutex heldMutex;
std::vector<std::string> held;

// A crash writes the lines still buffered, then the signal goes on to the handler that was there
// before (the default one, or a sanitizer's report).
void OnCrashSignal(int sig) {
    LogFile& f = L().file;
    f.Flush();
    for (size_t i = 0; i < std::size(CRASH_SIGNALS); ++i)
        if (CRASH_SIGNALS[i] == sig) sigaction(sig, &f.previous[i], nullptr);
    // The signal is blocked while its own handler runs, so this one is delivered on return, by
    // then to the handler restored above.
    raise(sig);
}

void SetCrashHandlers(LogFile& f) {
    // A second pass would save OnCrashSignal as its own predecessor, and a crash would then raise
    // the signal without end.
    if (f.handlersSet) return;
    f.handlersSet = true;
    struct sigaction sa = {};
    sa.sa_handler = OnCrashSignal;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) sigaction(CRASH_SIGNALS[i], &sa, &f.previous[i]);
}

#ifdef __EMSCRIPTEN__
// In a browser the lines go to the page's console at their level (stderr would make every line a
// warning there): failures as errors, the rest as info.
EM_JS(void, ConsoleLine, (const char* text, int error), { console[error ? 'error' : 'info'](UTF8ToString(text)); });
#endif

void Write(std::string_view line, bool error) {
    // Tested before L() is touched, since a marked thread must not reach the shared state.
    if (holdLines) {
        std::lock_guard lock(heldMutex);
        held.emplace_back(line);
        return;
    }
    LogState& s = L();
    std::string one(line);
    for (char& c : one)
        if (c == '\n' || c == '\r') c = ' ';
    if (s.toStderr) {
#ifdef __EMSCRIPTEN__
        ConsoleLine(one.c_str(), error ? 1 : 0);
#else
        std::fwrite(one.data(), 1, one.size(), stderr);
        std::fputc('\n', stderr);
#endif
    }
    if constexpr (SYSTEM_LOG) SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", one.c_str());
    if (LogFile& f = s.file; f.fd >= 0) {
        // The 1 is for the newline. With a capacity of 65536 and 65500 bytes waiting, a 40-byte
        // line needs 65541, so the buffer is written out first. A line longer than the whole
        // buffer still goes in, as the string grows.
        if (f.pending.size() + one.size() + 1 > f.pending.capacity()) f.Flush();
        f.pending += one;
        f.pending += '\n';
        if (error) f.Flush();
    }
    if (s.listener) s.listener(one, s.user);
    // Comes last because the move empties the string the listener was given a view of.
    if (s.capture) s.lines.push_back(std::move(one));
}
}  // namespace

void Log::HoldLinesOfThisThread(bool on) { holdLines = on; }

void Log::FlushHeld() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(heldMutex);
        if (held.empty()) return;
        // Takes the lines out so that the lock is free while they are written: Write locks the
        // same mutex if this thread is marked.
        lines.swap(held);
    }
    for (auto& l : lines) Info(l);
}

void Log::Info(std::string_view line) { Write(line, false); }
void Log::Error(std::string_view line) { Write(line, true); }

void Log::FlushFile() { L().file.Flush(); }

void Log::SetFile(const std::string& path) {
    LogFile& f = L().file;
    // The old file gets its waiting lines before the new one opens. If that open fails, no file is
    // set any more.
    f.Close();
    if (path.empty()) return;
    f.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f.fd < 0) throw std::runtime_error("cannot open log file " + path + ": " + std::strerror(errno));
    f.pending.reserve(FILE_BUFFER);
    SetCrashHandlers(f);
}

bool Log::Verbose() { return L().verbose; }
void Log::SetVerbose(bool on) { L().verbose = on; }
void Log::SetStderr(bool on) { L().toStderr = on; }
void Log::SetCapture(bool on) { L().capture = on; }
const std::vector<std::string>& Log::Captured() { return L().lines; }
void Log::ClearCapture() { L().lines.clear(); }
void Log::SetListener(void (*fn)(std::string_view, void*), void* user) {
    L().listener = fn;
    L().user = user;
}

long Log::FindCaptured(std::string_view text, size_t from) {
    const auto& v = L().lines;
    for (size_t i = from; i < v.size(); ++i)
        if (v[i].find(text) != std::string::npos) return long(i);
    return -1;
}

std::string FormatArg(const std::string& s) { return s; }
std::string FormatArg(std::string_view s) { return std::string(s); }
// A null pointer gives empty text, as a std::string must not be built from one.
std::string FormatArg(const char* s) { return s ? s : ""; }
std::string FormatArg(bool b) { return b ? "True" : "False"; }
std::string FormatArg(long long v) { return std::to_string(v); }
std::string FormatArg(unsigned long long v) { return std::to_string(v); }
std::string FormatArg(double d) { return NumberText::FormatDouble(d); }
std::string FormatArg(float f) { return NumberText::FormatFloat(f); }

std::string FormatList(std::string_view fmt, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '{') {
            if (i + 1 < fmt.size() && fmt[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            size_t close = fmt.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view num = fmt.substr(i + 1, close - i - 1);
                size_t idx = 0;
                auto r = std::from_chars(num.data(), num.data() + num.size(), idx);
                // The digits must fill the space between the braces and name an existing argument;
                // otherwise the text stays as written. With the single argument "a", "{0} {1}"
                // gives "a {1}".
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
