/*
 * Measures the CPU and wall time of each frame between BeginSlow and EndSlow and keeps it twice:
 * as a Record that becomes one CSV line, and in histograms per kind of frame for the percentiles.
 * Start must come first, because it opens the file and allocates the arrays EndSlow writes to.
 * Records stay in memory until their array is full or Finish is called; then Flush turns them into
 * text and WriteOut sends it to the file. All of it shares the one Recorder behind R(), without
 * locks, and CPU time is that of the calling thread.
 */
#include "platform/core/FrameTimes.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
// Microseconds: exact to 1 us up to FINE, then in COARSE steps; the maximum is kept exactly.
constexpr uint32_t FINE = 8192, COARSE = 128, COARSE_BINS = 8192;

struct Histogram {
    std::vector<uint32_t> bins = std::vector<uint32_t>(FINE + COARSE_BINS, 0);
    uint64_t count = 0;
    double max = 0;
    void Add(double us) {
        uint32_t u = us < 0 ? 0 : uint32_t(us);
        // 10000 us falls in bin 8192 + (10000 - 8192) / 128 = 8206, which At reports as 8192 + 14
        // * 128 = 9984. Anything beyond the coarse range, a little over one second, is counted in
        // the last bin.
        size_t bin = u < FINE ? u : std::min<size_t>(FINE + (u - FINE) / COARSE, bins.size() - 1);
        ++bins[bin];
        ++count;
        if (us > max) max = us;
    }
    /// The value at fraction q of the sorted values (bin lower bound, the maximum for the top).
    double At(double q) const {
        if (count == 0) return 0;
        // A zero-based rank, rounded down: with 100 values, q = 0.99 gives 98, the 99th smallest.
        // The first bin whose running count exceeds the rank holds that value.
        uint64_t rank = uint64_t(q * double(count - 1));
        uint64_t seen = 0;
        for (size_t i = 0; i < bins.size(); ++i) {
            seen += bins[i];
            if (seen > rank) {
                double v = i < FINE ? double(i) : double(FINE + (i - FINE) * COARSE);
                return v < max ? v : max;
            }
        }
        return max;
    }
};

struct Kind {
    const char* name = nullptr;
    Histogram cpu, wall;
};

constexpr size_t MAX_KINDS = 16, MAX_EVENTS = 8, BUFFER = 1 << 18, LONGEST_LINE = 256, RECORDS = 1 << 14;

// A frame as measured: its line is written only when the records are written out.
struct Record {
    int64_t frame = 0;
    int32_t level = 0;
    float cpu = 0, wall = 0;
    uint8_t eventCount = 0;
    uint8_t events[MAX_EVENTS]{};  // kinds' indexes, in the order marked
};

struct Recorder {
    int fd = -1;
    std::string file;
    std::unique_ptr<char[]> buffer;
    size_t used = 0;
    std::unique_ptr<Record[]> records;
    size_t recorded = 0;
    std::vector<std::unique_ptr<Kind>> kinds;  // 0 "running", 1 "first", then events by first use
    std::function<int()> level;
    std::array<const char*, MAX_EVENTS> events{};
    size_t eventCount = 0;
    bool afterLoad = false;  // the previous frame built a scene
    bool writeFailed = false;
    timespec cpu0{};
    std::chrono::steady_clock::time_point wall0;
    double costMicros = 0;  // what recording a frame costs, measured at the start
};
Recorder& R() {
    static Recorder r;
    return r;
}

double CpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Empties the text buffer into the file, going on after partial writes and interrupted calls. The
// first failure is logged and sets writeFailed, after which text is silently dropped; used returns
// to 0 in either case, so the buffer can always be filled again.
void WriteOut() {
    Recorder& r = R();
    size_t done = 0;
    while (done < r.used && !r.writeFailed) {
        ssize_t n = ::write(r.fd, r.buffer.get() + done, r.used - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            r.writeFailed = true;
            Log::Error("frame times: cannot write " + r.file + ": " + std::strerror(errno));
            break;
        }
        done += size_t(n);
    }
    r.used = 0;
}

// Has no bounds check, like the two number writers below: Flush keeps enough room free before each
// line.
void Put(std::string_view s) {
    Recorder& r = R();
    std::memcpy(r.buffer.get() + r.used, s.data(), s.size());
    r.used += s.size();
}

// Tenths of a microsecond, as "12.3".
void PutMicros(double us) {
    Recorder& r = R();
    // Rounds to the nearest tenth: 12.34 becomes int(123.4 + 0.5) = 123, written as "12.3".
    long long tenths = (long long)(us * 10 + 0.5);
    char* p = r.buffer.get() + r.used;
    p = std::to_chars(p, p + 24, tenths / 10).ptr;
    *p++ = '.';
    *p++ = char('0' + tenths % 10);
    r.used = size_t(p - r.buffer.get());
}

void PutInt(long long v) {
    Recorder& r = R();
    char* p = r.buffer.get() + r.used;
    r.used = size_t(std::to_chars(p, p + 24, v).ptr - r.buffer.get());
}

// The recorded frames' lines, written out in pieces of the text buffer.
void Flush() {
    Recorder& r = R();
    for (size_t i = 0; i < r.recorded; ++i) {
        const Record& rec = r.records[i];
        PutInt(rec.frame);
        Put(",");
        PutInt(rec.level);
        Put(",");
        PutMicros(rec.cpu);
        Put(",");
        PutMicros(rec.wall);
        Put(",");
        for (size_t e = 0; e < rec.eventCount; ++e) {
            if (e) Put(";");
            const char* name = r.kinds[rec.events[e]]->name;
            Put(std::string_view(name, std::min(std::strlen(name), size_t(32))));
        }
        Put("\n");
        // Keeps 512 bytes free for the next line. Eight names cut to 32 characters, with seven
        // semicolons, take at most 263 of them, and the rest is ample for the numbers and commas.
        if (r.used + LONGEST_LINE * 2 > BUFFER) WriteOut();
    }
    r.recorded = 0;
    WriteOut();
}

std::string Micros(double us) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", us);
    return buf;
}
}  // namespace

bool FrameTimes::Start(const std::string& file, std::string& error) {
    // Closes and reports a recording still in progress, so its descriptor is not lost when the new
    // file is opened.
    Finish();
    Recorder& r = R();
    r.fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (r.fd < 0) {
        error = "cannot write frame times to " + file + ": " + std::strerror(errno);
        return false;
    }
    r.file = file;
    r.buffer = std::make_unique<char[]>(BUFFER);
    r.used = 0;
    r.records = std::make_unique<Record[]>(RECORDS);
    r.recorded = 0;
    // The order of the two names matters: EndSlow reaches them as kinds 0 and 1.
    r.kinds.clear();
    for (const char* name : {"running", "first"}) {
        r.kinds.push_back(std::make_unique<Kind>());
        r.kinds.back()->name = name;
    }
    r.eventCount = 0;
    r.afterLoad = false;
    r.writeFailed = false;
    Put("frame,level,cpu_us,wall_us,events\n");
    // What a frame's recording costs (its clock reads), which its own figures cannot show.
    {
        constexpr int N = 64;
        auto t0 = std::chrono::steady_clock::now();
        timespec t{};
        for (int i = 0; i < N; ++i) {
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            (void)std::chrono::steady_clock::now();
        }
        // Each pass reads both clocks once, while a frame reads them twice, at its beginning and
        // its end; hence the factor 2. If 64 passes take 6.4 us, the cost is 0.2 us a frame.
        r.costMicros = 2 * std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / N;
    }
    // Set last, when the file is open and the arrays exist; a failed open leaves recording off.
    on_ = true;
    return true;
}

void FrameTimes::SetLevelSource(std::function<int()> source) { R().level = std::move(source); }

// Notes an event for the current frame, once however often it is marked; a ninth different event
// is dropped. Only the pointer is kept, and it may pass into a Kind that lives until the next
// Start, so the text must last that long, as a string literal does.
void FrameTimes::MarkSlow(const char* event) {
    Recorder& r = R();
    for (size_t i = 0; i < r.eventCount; ++i)
        if (std::strcmp(r.events[i], event) == 0) return;
    if (r.eventCount < MAX_EVENTS) r.events[r.eventCount++] = event;
}

void FrameTimes::BeginSlow() {
    Recorder& r = R();
    // Marks made between two frames (input, the autoplay player) count for the next one.
    r.wall0 = std::chrono::steady_clock::now();
    // The CPU clock is read last here and first in EndSlow, so the CPU interval lies inside the
    // wall interval.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &r.cpu0);
}

void FrameTimes::EndSlow() {
    Recorder& r = R();
    double cpu = CpuMicros() - (double(r.cpu0.tv_sec) * 1e6 + double(r.cpu0.tv_nsec) / 1e3);
    double wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - r.wall0).count();
    int level = 0;
    if (r.level) {
        try {
            // Asked only after both clocks are read, so its own time is not counted in the frame.
            // If it throws, the level is recorded as 0.
            level = r.level();
        } catch (...) {
            level = 0;
        }
    }

    // Only numbers are kept here; the line is made when the records are written out.
    Record& rec = r.records[r.recorded++];
    rec.frame = int64_t(Time::frameCount());
    rec.level = level;
    rec.cpu = float(cpu);
    rec.wall = float(wall);
    rec.eventCount = 0;
    bool loaded = false;
    for (size_t i = 0; i < r.eventCount; ++i) {
        if (std::strcmp(r.events[i], "load") == 0) loaded = true;
        // MAX_KINDS stands for "not found". Once the table is full, a new event keeps that index
        // and is left out of both the record and the histograms.
        size_t index = MAX_KINDS;
        for (size_t k = 0; k < r.kinds.size(); ++k)
            if (std::strcmp(r.kinds[k]->name, r.events[i]) == 0) index = k;
        if (index == MAX_KINDS && r.kinds.size() < MAX_KINDS) {
            // A new kind of event: its histograms are made once, the first time it is seen.
            r.kinds.push_back(std::make_unique<Kind>());
            r.kinds.back()->name = r.events[i];
            index = r.kinds.size() - 1;
        }
        if (index < MAX_KINDS) {
            rec.events[rec.eventCount++] = uint8_t(index);
            r.kinds[index]->cpu.Add(cpu);
            r.kinds[index]->wall.Add(wall);
        }
    }
    // A frame without marks counts as "running", or as "first" when the frame before it was marked
    // "load". A marked frame counts under each of its events, and under "first" too if it follows
    // a load, so the counts of all kinds can add up to more than the number of frames.
    if (r.eventCount == 0) {
        Kind& k = *r.kinds[r.afterLoad ? 1 : 0];
        k.cpu.Add(cpu);
        k.wall.Add(wall);
    } else if (r.afterLoad) {
        r.kinds[1]->cpu.Add(cpu);
        r.kinds[1]->wall.Add(wall);
    }
    // Changed only after the histograms have used it, so that until here it speaks of the previous
    // frame.
    r.afterLoad = loaded;
    r.eventCount = 0;
    // Flushing as soon as the array is full leaves a free slot for the next frame. The clocks have
    // been read by now, so the file write is not in this frame's figures.
    if (r.recorded == RECORDS) Flush();
}

std::string FrameTimes::Summary() {
    Recorder& r = R();
    std::string out;
    for (auto& k : r.kinds) {
        if (k->cpu.count == 0) continue;
        out += "frame times: " + std::string(k->name) + " frames " + std::to_string(k->cpu.count) + ", cpu us median " +
            Micros(k->cpu.At(0.5)) + " p99 " + Micros(k->cpu.At(0.99)) + " max " + Micros(k->cpu.max) +
            ", wall us median " + Micros(k->wall.At(0.5)) + " p99 " + Micros(k->wall.At(0.99)) + " max " +
            Micros(k->wall.max) + "\n";
    }
    return out;
}

void FrameTimes::Finish() {
    Recorder& r = R();
    if (!on_) return;
    on_ = false;
    Flush();
    // close can report a write error that came late; it is logged only if no earlier write failure
    // was.
    if (::close(r.fd) != 0 && !r.writeFailed)
        Log::Error("frame times: cannot write " + r.file + ": " + std::strerror(errno));
    r.fd = -1;
    std::string summary = Summary();
    size_t start = 0;
    while (start < summary.size()) {
        size_t end = summary.find('\n', start);
        Log::Info(std::string_view(summary).substr(start, end - start));
        start = end + 1;
    }
    char cost[96];
    std::snprintf(cost, sizeof cost, "frame times: recording cost about %.1f us a frame, outside the figures",
                  r.costMicros);
    Log::Info(cost);
    Log::Info("frame times written to " + r.file);
    // Only the large arrays are released. The kinds stay until the next Start, so Summary still
    // works after Finish.
    r.buffer.reset();
    r.records.reset();
}
