/*
 * Turns the text of a script into commands and plays them against the running game. Load reads the
 * file and hands it to ParseScript, which gives either the whole command list or one error; a
 * runner is built just from a good list. From then on BeforeFrame drives everything: it calls Step
 * on the command at next_ until one has to wait, and the waiting command is stepped again in the
 * next frame. Log lines arrive on the side through OnLog and pile up in lines_, where wait-log
 * searches them. A non-empty error_ ends the run.
 */
#include "platform/script/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiWalk.h"

namespace {

// Carriage returns count as blanks, so files with CRLF line ends parse the same.
std::string_view Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A '#' inside a word is kept: "tap Cell#3" stays whole, while "tap Cell #3" becomes "tap Cell ".
std::string_view StripComment(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
    return s;
}

// The copy gives strtod the terminating zero a view lacks. The whole word must be used up, so
// "1.5s" fails, and so do "inf" and "nan", which strtod itself accepts.
bool ParseNumber(std::string_view s, double& out) {
    std::string t(s);
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(t.c_str(), &end);
    return errno == 0 && end == t.c_str() + t.size() && std::isfinite(out);
}

// Signs are refused before strtoll could take them, so a count is 0 or more; `out` is written on
// success alone.
bool ParseCount(std::string_view s, int64_t& out) {
    std::string t(s);
    if (t.empty() || t[0] == '-' || t[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (errno != 0 || end != t.c_str() + t.size()) return false;
    out = v;
    return true;
}

// The words are views into `s` and live no longer than its text. Runs of blanks give no empty
// words, so a trimmed, non-empty line has at least one, which ParseScript relies on for w[0].
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) w.push_back(s.substr(i, j - i));
        i = j;
    }
    return w;
}

// Does `go` answer to `name`: its own name is the last part of `name`, and the earlier parts name
// its ancestors, in order going up, though not necessarily its direct parents (so
// "Panel_SelectMap/LevelCell_3" finds a cell that sits in a grid inside the panel).
bool Matches(const GameObject* go, std::string_view name) {
    size_t end = name.size();
    const GameObject* g = go;
    bool first = true;
    while (true) {
        // Takes the parts from the right. "Panel/Cell" has end 10 and its slash at 5, giving
        // "Cell"; then end is 5 and no slash is left, giving "Panel" with start 0, the last part.
        // The tests for end == 0 keep a leading slash from putting start past end.
        size_t slash = name.rfind('/', end == 0 ? 0 : end - 1);
        size_t start = (slash == std::string_view::npos || end == 0) ? 0 : slash + 1;
        std::string_view part = name.substr(start, end - start);
        // An empty name, or a leading, trailing or doubled slash, matches nothing.
        if (part.empty()) return false;
        if (first) {
            if (g->name != part) return false;
            first = false;
        } else {
            // Climbs before comparing, so an object never counts as its own ancestor: "A/A" needs
            // two objects. Taking the nearest match is enough, as it leaves the most ancestors for
            // the parts still to come.
            do g = g->parent();
            while (g && g->name != part);
            if (!g) return false;
        }
        if (start == 0) return true;
        end = start - 1;
    }
}

}  // namespace

ScriptParse ParseScript(std::string_view src) {
    ScriptParse out;
    int lineNo = 0;
    size_t pos = 0;
    // A position of size + 1 marks the end, so a last line without a newline is still read.
    while (pos <= src.size()) {
        size_t nl = src.find('\n', pos);
        std::string_view raw = src.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? src.size() + 1 : nl + 1;
        // Blank and comment lines count too, so the number agrees with a text editor's.
        ++lineNo;
        std::string_view line = Trim(StripComment(raw));
        if (line.empty()) continue;
        auto fail = [&](const std::string& why) {
            out.error = "script: line " + std::to_string(lineNo) + ": " + why;
            out.commands.clear();
        };
        std::vector<std::string_view> w = Words(line);
        std::string_view cmd = w[0];
        std::string_view rest = Trim(line.substr(cmd.size()));
        ScriptCommand c;
        c.line = lineNo;
        if (cmd == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            if (w.size() != 2 || !ParseNumber(w[1], c.seconds) || c.seconds < 0) {
                fail("wait needs a number of seconds");
                return out;
            }
        } else if (cmd == "frames") {
            c.kind = ScriptCommand::Kind::Frames;
            if (w.size() != 2 || !ParseCount(w[1], c.frames)) {
                fail("frames needs a whole number of frames");
                return out;
            }
        } else if (cmd == "tap") {
            double x = 0, y = 0;
            // A single word is a name even when it is a number: "tap 5" looks for an element
            // called 5.
            if (w.size() == 3 && ParseNumber(w[1], x) && ParseNumber(w[2], y)) {
                c.kind = ScriptCommand::Kind::TapPoint;
                c.point = {float(x), float(y)};
            } else if (w.size() == 2) {
                c.kind = ScriptCommand::Kind::TapName;
                c.text = std::string(w[1]);
            } else {
                fail("tap needs X Y or an element name");
                return out;
            }
        } else if (cmd == "back" || cmd == "quit") {
            c.kind = cmd == "back" ? ScriptCommand::Kind::Back : ScriptCommand::Kind::Quit;
            if (w.size() != 1) {
                fail(std::string(cmd) + " takes no arguments");
                return out;
            }
        } else if (cmd == "wait-log") {
            c.kind = ScriptCommand::Kind::WaitLog;
            if (w.size() < 3 || !ParseNumber(w.back(), c.seconds) || c.seconds < 0) {
                fail("wait-log needs TEXT and a number of seconds");
                return out;
            }
            // `rest` ends with the seconds, since the line was trimmed. "Level loaded 5" loses its
            // last character and then the blank, leaving "Level loaded" with its inner spacing
            // intact.
            c.text = std::string(Trim(rest.substr(0, rest.size() - w.back().size())));
        } else if (cmd == "screenshot") {
            c.kind = ScriptCommand::Kind::Screenshot;
            if (rest.empty()) {
                fail("screenshot needs a file name");
                return out;
            }
            c.text = std::string(rest);
        } else {
            fail("unknown command '" + std::string(cmd) + "'");
            return out;
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

// Listening starts here, so lines logged before the first frame can satisfy the first wait-log.
// The log holds a bare pointer to this object until the destructor clears it.
ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {
    Log::SetListener(&ScriptRunner::OnLog, this);
}

ScriptRunner::~ScriptRunner() { Log::SetListener(nullptr, nullptr); }

std::unique_ptr<ScriptRunner> ScriptRunner::Load(const std::string& path, std::string& error) {
    // A folder opens as a stream on some systems and reads as nothing: it is not an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "script: " + path + " is a folder, not a script file";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "script: cannot read " + path;
        return nullptr;
    }
    std::stringstream ss;
    // An empty file inserts nothing and sets ss's failbit, but its text is still "", a valid
    // script with no commands.
    ss << in.rdbuf();
    if (in.bad()) {
        error = "script: cannot read " + path;
        return nullptr;
    }
    ScriptParse p = ParseScript(ss.str());
    if (!p.error.empty()) {
        error = p.error;
        return nullptr;
    }
    return std::make_unique<ScriptRunner>(std::move(p.commands));
}

void ScriptRunner::OnLog(std::string_view line, void* self) {
    static_cast<ScriptRunner*>(self)->lines_.emplace_back(line);
}

void ScriptRunner::Fail(const ScriptCommand& c, const std::string& reason) {
    error_ = "script: line " + std::to_string(c.line) + ": " + reason;
    Log::Error(error_);
    // This makes finished() true as well, so a caller must ask failed() to tell the two ends
    // apart.
    next_ = commands_.size();
    Application::Quit(EXIT_SCRIPT_FAILURE);
}

bool ScriptRunner::FindElement(const std::string& name, Vec2& at) {
    // The topmost match in drawing order: what a finger on that spot would touch.
    bool found = false;
    static std::vector<Canvas*> canvases;
    Canvas::ActiveCanvases(canvases);
    for (Canvas* cv : canvases)
        ui_internal::Walk(*cv, [&](const ui_internal::Node& n) {
            if (Matches(n.go, name)) {
                Quad q = ui_internal::NodeQuad(n);
                // The midpoint of a diagonal is the centre of a turned rectangle too.
                at = {(q.p[0].x + q.p[2].x) / 2, (q.p[0].y + q.p[2].y) / 2};
                found = true;
            }
            return true;
        });
    return found;
}

// A tap takes two calls, down and then up, and the command after it starts in the third.
void ScriptRunner::BeforeFrame() {
    if (failed()) return;
    if (releasePending_) {  // the second half of a tap: up in the frame after the down
        Input::FeedPointerUp(releaseAt_);
        releasePending_ = false;
        return;
    }
    while (next_ < commands_.size() && !failed()) {
        const ScriptCommand& c = commands_[next_];
        bool done = Step(c);
        if (failed()) return;
        if (!done) return;
        ++next_;
        // Makes the next command take its own start time, even when it starts in this same frame.
        started_ = false;
        if (releasePending_ || yield_ || Application::QuitRequested()) {  // the input needs its frame
            yield_ = false;
            return;
        }
    }
}

bool ScriptRunner::Step(const ScriptCommand& c) {
    bool first = !started_;
    if (first) {
        started_ = true;
        startTime_ = Time::unscaledTime();
    }
    double elapsed = Time::unscaledTime() - startTime_;
    switch (c.kind) {
        // The tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to just
        // under 1.
        case ScriptCommand::Kind::Wait: return elapsed + 1e-9 >= c.seconds;
        case ScriptCommand::Kind::Frames:
            // With "frames 2" the first two calls count down to 0 and hold the script; the third
            // finds 0 and lets the next command run at once. "frames 0" holds nothing.
            if (first) framesLeft_ = c.frames;
            if (framesLeft_ <= 0) return true;
            --framesLeft_;  // this frame is one of them
            return false;
        case ScriptCommand::Kind::TapPoint:
            // The point is kept so that the release lands where the press did, even if the layout
            // moves in between.
            releaseAt_ = Canvas::ReferenceToScreen(c.point);
            Input::FeedPointerDown(releaseAt_);
            releasePending_ = true;
            return true;
        case ScriptCommand::Kind::TapName: {
            Vec2 at;
            // Looked up once, without waiting: the element must already be active when the command
            // starts.
            if (!FindElement(c.text, at)) {
                Fail(c, "no active UI element named " + c.text);
                return false;
            }
            releaseAt_ = at;
            Input::FeedPointerDown(at);
            releasePending_ = true;
            return true;
        }
        case ScriptCommand::Kind::Back:
            Input::FeedBack();
            yield_ = true;  // one press a frame
            return true;
        case ScriptCommand::Kind::WaitLog:
            // Searched before the time limit is checked, so a line that is there at the deadline
            // still counts.
            for (size_t i = 0; i < lines_.size(); ++i)
                if (lines_[i].find(c.text) != std::string::npos) {
                    lines_.erase(lines_.begin(), lines_.begin() + long(i) + 1);  // look after it next time
                    return true;
                }
            if (elapsed > c.seconds + 1e-9) {
                Fail(c, "no log line containing \"" + c.text + "\" within " + FormatArg(c.seconds) + " s");
            }
            return false;
        case ScriptCommand::Kind::Screenshot: {
            std::string err = screenshot_ ? screenshot_(c.text) : "screenshots need --offscreen";
            if (!err.empty()) Fail(c, "screenshot " + c.text + ": " + err);
            return err.empty();
        }
        case ScriptCommand::Kind::Quit: Application::Quit(0); return true;
    }
    return true;
}
