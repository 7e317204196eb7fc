#pragma once
// The frame-time report (documented single instance): one CSV line per frame with the frame's
// CPU and wall time and what happened in it, and a summary by kind of frame at the end.
//
//   frame,level,cpu_us,wall_us,events
//   1234,57,21.4,23.0,chain;save
//
// `cpu_us` is the main thread's CPU time from the start of Engine::Frame to its end, `wall_us` the
// clock time of the same span; `level` comes from the level source the game sets; `events` lists
// the marks made during the frame, separated by ';'. The engine marks "load" in the frame in which
// a scene is built; the game marks its own ("chain", "make", "ahead" for a frame with a slice of
// a level made ahead of the runner, "save").
//
// Kinds of frame in the summary: "first" (the frame after a load, where the new scene starts),
// one kind per event (a frame with two events counts under both), and "running" for every other
// frame. Each kind gets its count, median, 99th percentile and maximum of CPU and wall time.
//
// Off (the default) it costs one test per mark and two per frame. On, nothing is allocated or
// formatted while frames run: each frame's numbers go into preallocated records (two clock reads
// and a few stores), whose lines are made and written out every 16384 frames and at the end
// (between frames, outside the timed span); the summary counts into fixed histograms.
#include <functional>
#include <string>

class FrameTimes {
public:
    /// Starts recording into `file` (replaced). False, with `error` set, when it cannot be opened.
    static bool Start(const std::string& file, std::string& error);
    /// Writes out what is buffered, logs the summary and stops. Nothing when not recording.
    static void Finish();
    static bool Recording() { return on_; }

    /// Marks an event in the current frame. `event` must outlive the recording (a literal).
    static void Mark(const char* event) {
        if (on_) MarkSlow(event);
    }
    /// Where the `level` column comes from (0 without one).
    static void SetLevelSource(std::function<int()> source);

    /// Called by the engine around each frame.
    static void BeginFrame() {
        if (on_) BeginSlow();
    }
    static void EndFrame() {
        if (on_) EndSlow();
    }

    /// The summary lines (what Finish logs), for tests.
    static std::string Summary();

private:
    static void MarkSlow(const char* event);
    static void BeginSlow();
    static void EndSlow();
    static inline bool on_ = false;
};
