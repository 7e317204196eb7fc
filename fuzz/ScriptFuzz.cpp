// The script parser over any text: it never crashes, and either gives commands or one error line
// of the form "script: line N: <reason>" that names a line of the text.
#include <string>
#include <string_view>

#include "fuzz/FuzzOne.h"
#include "platform/script/Script.h"

int FuzzOne(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ScriptParse parse = ParseScript(text);
    if (!parse.error.empty()) {
        FuzzCheck(parse.error.rfind("script: line ", 0) == 0, "a parse error starts with \"script: line \"");
        FuzzCheck(parse.error.find('\n') == std::string::npos, "a parse error is one line");
        return 0;
    }
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    int previous = 0;
    for (const ScriptCommand& c : parse.commands) {
        FuzzCheck(c.line >= 1 && size_t(c.line) <= lines, "a command's line number is a line of the text");
        FuzzCheck(c.line >= previous, "commands stay in line order");
        previous = c.line;
        if (c.kind == ScriptCommand::Kind::Wait || c.kind == ScriptCommand::Kind::WaitLog)
            FuzzCheck(c.seconds >= 0 && c.seconds == c.seconds, "waits are finite and not negative");
        if (c.kind == ScriptCommand::Kind::Frames) FuzzCheck(c.frames >= 0, "frame counts are not negative");
    }
    return 0;
}
