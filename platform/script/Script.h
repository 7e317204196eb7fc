#pragma once
// Scripted input: a text file of commands, one a line, run once per frame before the frame
// (RunConfig::beforeFrame). Scripted taps go through Input::Feed* like real ones.
//
//   wait S              S seconds of unscaled time
//   frames N            let N frames run
//   tap X Y             a tap at a point of the 1080x1920 reference (origin top left)
//   tap NAME            a tap at the centre of the active UI element named by NAME's last part,
//                       under ancestors named by its earlier parts, in order (whole names:
//                       "Panel_MainTitle/ButtonPlay"); the topmost one when several match
//   back                the back key
//   wait-log TEXT S     wait up to S seconds for a log line containing TEXT, among the lines
//                       logged since the line the previous wait-log matched (or the start)
//   screenshot FILE     a PNG of the last rendered frame (through the app's handler)
//   quit                quit with exit code 0
// "#" at the start of a word starts a comment. A tap is the pointer down in one frame and up in
// the next. A command that cannot be carried out logs "script: line N: <reason>" and quits with
// exit code 3; a line that does not parse fails when the script is read, before the first frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

struct ScriptCommand {
    enum class Kind { Wait, Frames, TapPoint, TapName, Back, WaitLog, Screenshot, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0;
    int64_t frames = 0;
    Vec2 point;
    std::string text;  ///< tap name, wait-log text, screenshot file
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;  ///< "script: line N: <reason>", empty when the script is good
};

ScriptParse ParseScript(std::string_view source);

class ScriptRunner {
public:
    static constexpr int EXIT_SCRIPT_FAILURE = 3;
    /// Takes the screenshot; returns an error message, empty on success.
    using ScreenshotHandler = std::function<std::string(const std::string& file)>;

    explicit ScriptRunner(std::vector<ScriptCommand> commands);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    /// Reads and parses a script file; nullptr with `error` set ("script: ...") when it cannot.
    static std::unique_ptr<ScriptRunner> Load(const std::string& path, std::string& error);

    /// The screen point (output pixels) at the centre of the topmost active UI element whose
    /// path ends with `name`, as "tap NAME" taps it; false when there is none.
    static bool FindElement(const std::string& name, Vec2& at);

    void SetScreenshotHandler(ScreenshotHandler h) { screenshot_ = std::move(h); }
    /// Runs commands until one needs frames to pass (call once before every frame).
    void BeforeFrame();

    bool finished() const { return next_ >= commands_.size() && !releasePending_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    void Fail(const ScriptCommand& c, const std::string& reason);
    /// Runs the current command; true when it is done and the next may run this frame.
    bool Step(const ScriptCommand& c);
    static void OnLog(std::string_view line, void* self);

    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    bool started_ = false;  // the current command has begun
    double startTime_ = 0;  // unscaled time when it began
    int64_t framesLeft_ = 0;
    bool releasePending_ = false;
    bool yield_ = false;
    Vec2 releaseAt_;
    std::vector<std::string> lines_;  // logged since the last wait-log match
    ScreenshotHandler screenshot_;
    std::string error_;
};
