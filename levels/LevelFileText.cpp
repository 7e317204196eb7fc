// Level files straight to and from text. The generator writes ten of them a run and the play scene
// reads two at every start and every win; building and walking a JSON tree for each was most of
// that time. The writer makes exactly the JSON library's compact text; the reader takes the plain
// documents that writer makes (and the same with white space or keys reordered) and hands
// anything else to the JSON library, so what a document means, and every error, stays the
// library's.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "levels/LevelFileData.h"
#include "platform/core/Compat.h"

namespace {
// --- writing ---

bool PlainAscii(std::string_view s) {
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
    }
    return true;
}

void AppendString(std::string& out, std::string_view s) {
    if (PlainAscii(s)) {
        out += '"';
        out += s;
        out += '"';
    } else {
        out += DumpJson(Json(std::string(s)));  // escapes and UTF-8 repair as the library does them
    }
}

void AppendInt(std::string& out, int64_t v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

void AppendBool(std::string& out, bool v) { out += v ? "true" : "false"; }

// Positions are floats written as doubles. The library writes a whole number below 10^15 in plain
// digits with ".0"; every other value (fractions, -0, huge, not finite) goes through it.
void AppendFloat(std::string& out, float f) {
    const double d = f;
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15 && !(d == 0 && std::signbit(d))) {
        AppendInt(out, static_cast<int64_t>(d));
        out += ".0";
    } else {
        out += DumpJson(Json(d));
    }
}

// --- reading ---

class PlainReader {
public:
    explicit PlainReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Level(TileMapJsonData& m) {
        unsigned seen = 0;
        if (!Object(seen, 7, [&](std::string_view key) {
                if (key == "name") return Once(seen, 1) && String(m.name);
                if (key == "listTileJsonData")
                    return Once(seen, 2) && Array([&] {
                               m.listTileJsonData.emplace_back();
                               return Tile(m.listTileJsonData.back());
                           });
                if (key == "listActionJsonData")
                    return Once(seen, 4) && Array([&] {
                               m.listActionJsonData.emplace_back();
                               return Action(m.listActionJsonData.back());
                           });
                return false;
            }))
            return false;
        SkipSpace();
        return p_ == end_;
    }

private:
    static bool Once(unsigned& seen, unsigned bit) {
        if (seen & bit) return false;  // a repeated key: the library decides which one counts
        seen |= bit;
        return true;
    }

    bool Tile(TileJsonData& t) {
        unsigned seen = 0;
        return Object(seen, 63, [&](std::string_view key) {
            if (key == "tileType") return Once(seen, 1) && String(t.tileType);
            if (key == "position") {
                unsigned pos = 0;
                return Once(seen, 2) && Object(pos, 7, [&](std::string_view k) {
                           if (k == "x") return Once(pos, 1) && Int(t.position.x);
                           if (k == "y") return Once(pos, 2) && Int(t.position.y);
                           if (k == "z") return Once(pos, 4) && Int(t.position.z);
                           return false;
                       });
            }
            if (key == "scale") return Once(seen, 4) && Int(t.scale);
            if (key == "angle") return Once(seen, 8) && Int(t.angle);
            if (key == "blank") return Once(seen, 16) && Bool(t.blank);
            if (key == "jump") return Once(seen, 32) && Bool(t.jump);
            return false;
        });
    }

    bool Action(ActionJsonData& a) {
        unsigned seen = 0;
        return Object(seen, 7, [&](std::string_view key) {
            if (key == "angle") return Once(seen, 1) && Int(a.angle);
            if (key == "jump") return Once(seen, 2) && Bool(a.jump);
            if (key == "position") {
                unsigned pos = 0;
                return Once(seen, 4) && Object(pos, 3, [&](std::string_view k) {
                           if (k == "x") return Once(pos, 1) && Float(a.position.x);
                           if (k == "y") return Once(pos, 2) && Float(a.position.y);
                           return false;
                       });
            }
            return false;
        });
    }

    // '{' [ "key" ':' value { ',' "key" ':' value } ] '}', each value read by `member(key)`, which
    // marks the keys it has read in `seen`; an object without all of `all` is for the library
    // to refuse.
    template <class Member>
    bool Object(const unsigned& seen, unsigned all, Member&& member) {
        if (!Take('{')) return false;
        if (!Take('}')) {
            do {
                std::string_view key;
                if (!StringView(key) || !Take(':') || !member(key)) return false;
            } while (Take(','));
            if (!Take('}')) return false;
        }
        return seen == all;
    }

    template <class Element>
    bool Array(Element&& element) {
        if (!Take('[')) return false;
        if (Take(']')) return true;
        do {
            if (!element()) return false;
        } while (Take(','));
        return Take(']');
    }

    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }

    bool Take(char c) {
        SkipSpace();
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    bool StringView(std::string_view& out) {
        if (!Take('"')) return false;
        const char* start = p_;
        while (p_ < end_ && *p_ != '"') {
            auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c >= 0x7f || c == '\\') return false;
            ++p_;
        }
        if (p_ == end_) return false;
        out = std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return true;
    }

    bool String(std::string& out) {
        std::string_view v;
        if (!StringView(v)) return false;
        out.assign(v);
        return true;
    }

    bool Bool(bool& out) {
        SkipSpace();
        for (bool v : {true, false}) {
            std::string_view word = v ? "true" : "false";
            if (static_cast<size_t>(end_ - p_) >= word.size() && std::string_view(p_, word.size()) == word) {
                p_ += word.size();
                out = v;
                return true;
            }
        }
        return false;
    }

    // A JSON number token; `whole` tells whether it has neither fraction nor exponent.
    bool Number(std::string_view& token, bool& whole, size_t& digits) {
        SkipSpace();
        const char* start = p_;
        if (p_ < end_ && *p_ == '-') ++p_;
        const char* firstDigit = p_;
        if (p_ < end_ && *p_ == '0') {
            ++p_;
        } else if (p_ < end_ && *p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        } else {
            return false;
        }
        digits = static_cast<size_t>(p_ - firstDigit);
        whole = true;
        if (p_ < end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        token = std::string_view(start, static_cast<size_t>(p_ - start));
        return true;
    }

    // Whole numbers of up to 9 digits always fit 32 bits; anything else (a fraction, a longer
    // number) is for the library to accept or refuse.
    bool Int(int32_t& out) {
        std::string_view token;
        bool whole = false;
        size_t digits = 0;
        if (!Number(token, whole, digits) || !whole || digits > 9) return false;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), out);
        return ec == std::errc() && end == token.data() + token.size();
    }

    bool Float(float& out) {
        std::string_view token;
        bool whole = false;
        size_t digits = 0;
        if (!Number(token, whole, digits)) return false;
        if (whole) {
            if (digits > 15) return false;
            int64_t v = 0;
            auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
            if (ec != std::errc() || end != token.data() + token.size()) return false;
            out = static_cast<float>(v);
            return true;
        }
        double d = 0;
        if (!NumberText::ParseDouble(token, d)) return false;
        if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) return false;
        out = static_cast<float>(d);
        return true;
    }

    const char* p_;
    const char* end_;
};
}  // namespace

std::string LevelFileText(const TileMapJsonData& m) {
    std::string out;
    // About 110 characters a tile and 60 an indicator.
    out.reserve(64 + m.listTileJsonData.size() * 112 + m.listActionJsonData.size() * 64);
    out += "{\"name\":";
    AppendString(out, m.name);
    out += ",\"listTileJsonData\":[";
    for (size_t i = 0; i < m.listTileJsonData.size(); ++i) {
        const TileJsonData& t = m.listTileJsonData[i];
        if (i) out += ',';
        out += "{\"tileType\":";
        AppendString(out, t.tileType);
        out += ",\"position\":{\"x\":";
        AppendInt(out, t.position.x);
        out += ",\"y\":";
        AppendInt(out, t.position.y);
        out += ",\"z\":";
        AppendInt(out, t.position.z);
        out += "},\"scale\":";
        AppendInt(out, t.scale);
        out += ",\"angle\":";
        AppendInt(out, t.angle);
        out += ",\"blank\":";
        AppendBool(out, t.blank);
        out += ",\"jump\":";
        AppendBool(out, t.jump);
        out += '}';
    }
    out += "],\"listActionJsonData\":[";
    for (size_t i = 0; i < m.listActionJsonData.size(); ++i) {
        const ActionJsonData& a = m.listActionJsonData[i];
        if (i) out += ',';
        out += "{\"angle\":";
        AppendInt(out, a.angle);
        out += ",\"jump\":";
        AppendBool(out, a.jump);
        out += ",\"position\":{\"x\":";
        AppendFloat(out, a.position.x);
        out += ",\"y\":";
        AppendFloat(out, a.position.y);
        out += "}}";
    }
    out += "]}";
    return out;
}

std::optional<TileMapJsonData> level_file_detail::ParsePlainLevelText(std::string_view text) {
    TileMapJsonData m;
    PlainReader reader(text);
    if (!reader.Level(m)) return std::nullopt;
    return m;
}
