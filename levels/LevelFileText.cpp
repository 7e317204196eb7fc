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
#include "levels/LevelFileFields.h"
#include "platform/core/Compat.h"

namespace {
using namespace level_file_fields;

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

template <class R>
void AppendRecord(std::string& out, const R& r);

void AppendValue(std::string& out, const std::string& v) { AppendString(out, v); }
void AppendValue(std::string& out, int v) { AppendInt(out, v); }
void AppendValue(std::string& out, bool v) { AppendBool(out, v); }
void AppendValue(std::string& out, float v) { AppendFloat(out, v); }
void AppendValue(std::string& out, const Vec3Int& v) { AppendRecord(out, v); }
void AppendValue(std::string& out, const Vec2& v) { AppendRecord(out, v); }
template <class R>
void AppendValue(std::string& out, const std::vector<R>& list) {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        AppendRecord(out, list[i]);
    }
    out += ']';
}

// {"key":value,...} in the table's order, as the library writes an ordered object.
template <class R>
void AppendRecord(std::string& out, const R& r) {
    char sep = '{';
    ForEachField(r, [&](const char* key, const auto& value) {
        out += sep;
        sep = ',';
        out += '"';
        out += key;
        out += "\":";
        AppendValue(out, value);
    });
    out += '}';
}

// --- reading ---

class PlainReader {
public:
    explicit PlainReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Level(TileMapJsonData& m) {
        if (!Record(m)) return false;
        SkipSpace();
        return p_ == end_;
    }

private:
    // Each key of the record's table at most once (a repeated key: the library decides which one
    // counts), and all of them.
    template <class R>
    bool Record(R& r) {
        const auto fields = Fields<R>();
        unsigned seen = 0;
        return Object(seen, (1u << fields.size()) - 1, [&](std::string_view key) {
            for (size_t i = 0; i < fields.size(); ++i) {
                if (key != fields[i].key) continue;
                const unsigned bit = 1u << i;
                if (seen & bit) return false;
                seen |= bit;
                return std::visit([&](auto member) { return Value(r.*member); }, fields[i].member);
            }
            return false;
        });
    }

    bool Value(std::string& v) { return String(v); }
    bool Value(int& v) { return Int(v); }
    bool Value(bool& v) { return Bool(v); }
    bool Value(float& v) { return Float(v); }
    bool Value(Vec3Int& v) { return Record(v); }
    bool Value(Vec2& v) { return Record(v); }
    template <class R>
    bool Value(std::vector<R>& list) {
        return Array([&] {
            list.emplace_back();
            return Record(list.back());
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
    AppendRecord(out, m);
    return out;
}

std::optional<TileMapJsonData> level_file_detail::ParsePlainLevelText(std::string_view text) {
    TileMapJsonData m;
    PlainReader reader(text);
    if (!reader.Level(m)) return std::nullopt;
    return m;
}
