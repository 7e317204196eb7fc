/*
 * Turns the arguments into Options in one pass from left to right, where options that take a value
 * move the shared index past it. The first bad argument ends the pass with a message, and help
 * ends it at once. Rules between two options are checked after the loop, so their order on the
 * line does not matter. A repeated option overwrites its earlier value.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace {
// Accepts a string only if all of it is one number that fits T. For "60x" from_chars reads 60 and
// stops at the x, so the pointer test fails; out may already have changed by then.
template <class T>
bool ToNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

const char* Usage() {
    return "usage: switchback [--headless | --offscreen] [--fps N] [--frames N] [--data-dir DIR]\n"
           "                  [--resources DIR] [--seed N] [--log FILE] [--script FILE] [--autoplay]\n"
           "                  [--autoplay-miss K] [--play WORLD LEVEL] [--ads fill|nofill]\n"
           "                  [--screenshot FILE] [--window WxH] [--verbose]\n"
           "                  [--frame-times FILE]\n";
}

// args must not include the program name, since index 0 is already read as an option.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // The result keeps the options read before the error, so a caller looks at error first.
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like: after --log, "--verbose" is a file name.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--offscreen")
            o.offscreen = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--help" || a == "-h") {
            r.help = true;
            return r;
        } else if (a == "--fps") {
            if (!value(v) || !ToNumber(v, o.fps) || o.fps < 1 || o.fps > 1000)
                return fail("--fps needs a number from 1 to 1000");
        } else if (a == "--frames") {
            if (!value(v) || !ToNumber(v, o.frames) || o.frames < 0) return fail("--frames needs a whole number >= 0");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--resources") {
            if (!value(o.resources) || o.resources.empty()) return fail("--resources needs a folder");
        } else if (a == "--seed") {
            uint64_t s = 0;
            // The unsigned type makes "-1" fail, as from_chars accepts a minus sign only for
            // signed types.
            if (!value(v) || !ToNumber(v, s)) return fail("--seed needs a whole number >= 0");
            // Zero is a real seed, distinct from no seed, for which StartGame uses the performance
            // counter.
            o.seed = s;
        } else if (a == "--log") {
            if (!value(o.logFile) || o.logFile.empty()) return fail("--log needs a file");
        } else if (a == "--script") {
            if (!value(o.script) || o.script.empty()) return fail("--script needs a file");
        } else if (a == "--autoplay-miss") {
            if (!value(v) || !ToNumber(v, o.autoplayMiss) || o.autoplayMiss < 1)
                return fail("--autoplay-miss needs a number >= 1");
            // A miss count implies autoplay, so --autoplay need not be given too.
            o.autoplay = true;
        } else if (a == "--play") {
            int w = 0, l = 0;
            std::string lv;
            if (!value(v) || !value(lv) || !ToNumber(v, w) || !ToNumber(lv, l))
                return fail("--play needs WORLD and LEVEL numbers");
            // World and level are set together; StartGame tests only playWorld before it reads
            // both.
            o.playWorld = w;
            o.playLevel = l;
        } else if (a == "--ads") {
            if (!value(v) || (v != "fill" && v != "nofill")) return fail("--ads needs fill or nofill");
            o.adsFill = v == "fill";
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file");
        } else if (a == "--frame-times") {
            if (!value(o.frameTimes) || o.frameTimes.empty()) return fail("--frame-times needs a file");
        } else if (a == "--window") {
            size_t x = 0;
            // For "540x960" x is 3, giving "540" and "960". A second x, as in "540x960x2", leaves
            // "960x2", which ToNumber refuses.
            if (!value(v) || (x = v.find('x')) == std::string::npos || !ToNumber(v.substr(0, x), o.windowWidth) ||
                !ToNumber(v.substr(x + 1), o.windowHeight) || o.windowWidth < 64 || o.windowHeight < 64 ||
                o.windowWidth > 8192 || o.windowHeight > 8192)
                return fail("--window needs WIDTHxHEIGHT, e.g. 540x960");
        } else {
            return fail("unknown option " + a);
        }
    }
    if (o.headless && o.offscreen) return fail("--headless and --offscreen exclude each other");
    if (!o.screenshot.empty() && !o.offscreen) return fail("--screenshot needs --offscreen");
    return r;
}
