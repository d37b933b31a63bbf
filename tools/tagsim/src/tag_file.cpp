/*
 * Turns the text of a tag file into tags, quality names and history in a TagDatabase. loadTagText
 * converts the text to GBK first, then goes line by line: lines starting with '@' are directives,
 * the others are split at '|' into the fields of one tag. A tag must stand before the @history
 * lines that name it, as they look it up in the database. Samples from @history lines go through
 * one HistoryWriter, committed after the last line; only then are values generated for new tags
 * still without history, and values given on tag lines are stored last.
 */
#include "tools/tagsim/src/tag_file.h"

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <optional>

#include "tools/tagsim/src/history.h"
#include "platform/code_page.h"

namespace tagsim {

namespace {

// A carriage return counts as blank, so a file with CRLF line ends reads like one with LF.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Empty fields are kept, so positions stay fixed: "a||b" gives "a", "" and "b". Empty text gives
// one empty field. The views point into the caller's text.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    for (;;) {
        const size_t at = s.find(sep);
        out.push_back(trim(s.substr(0, at)));
        if (at == std::string_view::npos) break;
        s.remove_prefix(at + 1);
    }
    return out;
}

// The last word takes the rest of the line with its inner blanks: with maxWords 5, "@history T 10
// a b c" gives "@history", "T", "10", "a" and "b c".
std::vector<std::string_view> words(std::string_view s, size_t maxWords) {
    std::vector<std::string_view> out;
    s = trim(s);
    while (!s.empty() && out.size() + 1 < maxWords) {
        const size_t at = s.find_first_of(" \t");
        if (at == std::string_view::npos) break;
        out.push_back(s.substr(0, at));
        s = trim(s.substr(at));
    }
    if (!s.empty()) out.push_back(s);
    return out;
}

// The text is copied because strtoll needs a terminating NUL, which a view need not have. All of
// it must be read, so "12x" gives nothing. A number beyond 64 bits comes back as the nearest
// limit; range checks are left to the caller.
std::optional<long long> parseInt(std::string_view s) {
    std::string text(s);
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != 0) return std::nullopt;
    return v;
}

std::optional<double> parseNumber(std::string_view s) {
    std::string text(s);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0) return std::nullopt;
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A value text in a tag's type; false when it does not fit.
bool parseValue(int type, std::string_view text, Sample& s) {
    if (isNumericType(type)) {
        // Not read as a double, which holds every whole number exactly only up to 2^53:
        // 9007199254740993 would come out as 9007199254740992.
        if (type == dtInt64) {
            auto v = parseInt(text);
            if (!v) return false;
            const int64_t i = *v;
            std::memcpy(s.raw, &i, 8);
            return true;
        }
        auto v = parseNumber(text);
        if (!v) return false;
        fromDouble(type, *v, s.raw);
        return true;
    }
    // Two digits make a byte, the high half first: "1F" gives 1 * 16 + 15 = 31. A blob text
    // without the prefix is stored as its own bytes. On a bad digit s.data keeps the bytes read so
    // far, so a caller must drop the sample when false is returned.
    if (type == dtBlob && text.substr(0, 4) == "hex:") {
        text.remove_prefix(4);
        if (text.size() % 2 != 0) return false;
        s.data.clear();
        for (size_t i = 0; i < text.size(); i += 2) {
            const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
            if (hi < 0 || lo < 0) return false;
            s.data.push_back(static_cast<char>(hi * 16 + lo));
        }
        return true;
    }
    s.data.assign(text);
    return true;
}

// Tags 1 to 10 have no value column, so they depend on generated history; 11 and 12 carry a value
// and get just that one.
const char kSample[] = R"(# tagsim sample plant: a boiler house with two boilers and a water works.
# id | name | type | database | database tag name | description | unit | flag | value
1  | B1.FIC101.PV  | float64 | DCS1 | 1#炉.FIC101.PV | 1号炉给水流量     | t/h  | 0
2  | B1.TI102.PV   | float32 | DCS1 | 1#炉.TI102.PV  | 1号炉主汽温度     | ℃    | 0
3  | B1.PI103.PV   | float32 | DCS1 | 1#炉.PI103.PV  | 1号炉主汽压力     | MPa  | 0
4  | B1.RUN        | digital | DCS1 | 1#炉.RUN       | 1号炉运行         |      | 1
5  | B1.COUNT      | int32   | DCS1 | 1#炉.COUNT     | 1号炉启停次数     | 次   | 0
6  | B2.FIC201.PV  | float64 | DCS2 | 2#炉.FIC201.PV | 2号炉给水流量     | t/h  | 0
7  | B2.TI202.PV   | float32 | DCS2 | 2#炉.TI202.PV  | 2号炉主汽温度     | ℃    | 0
8  | B2.RUN        | digital | DCS2 | 2#炉.RUN       | 2号炉运行         |      | 1
9  | W1.LEVEL      | float64 | PLC1 | MW100          | 清水池液位        | m    | 0
10 | W1.ENERGY     | int64   | PLC1 | MD200          | 累计电量          | kWh  | 0
11 | W1.OPERATOR   | string  | PLC1 | DB5.STR        | 当班人员          |      | 2     | 张三
12 | W1.RECIPE     | blob    | PLC1 | DB6.BLOB       | 配方数据          |      | 2     | hex:0102030405
@quality DCS1 0 正常
@quality DCS1 1 坏值
@quality DCS1 2 不确定
@quality DCS2 0 正常
@quality PLC1 0 Good
@quality PLC1 192 Good (OPC)
)";

}  // namespace

int parseTypeName(std::string_view text) {
    static const std::pair<std::string_view, int> names[] = {
        {"digital", dtDigital}, {"int32", dtInt32}, {"float32", dtFloat32}, {"int64", dtInt64},
        {"float64", dtFloat64}, {"string", dtString}, {"blob", dtBlob}};
    for (const auto& [name, type] : names)
        if (text == name) return type;
    // A number is taken just within the known range, so 0 stays free to mean unknown.
    if (auto n = parseInt(text); n && *n >= dtDigital && *n <= dtBlob) return static_cast<int>(*n);
    return 0;
}

std::string_view sampleTagText() { return kSample; }

// Stores samples in ascending time and makes the newest one the snapshot. The values depend only
// on time, type and id, so the same options give a tag the same data again.
void generateValues(Tag& tag, const LoadOptions& options) {
    const int type = tag.type();
    // A multiple of the step: with now 1000030 and step 60 it is 1000020. A step of 0 or less is
    // taken as 1 to avoid dividing by zero.
    const int32_t end = options.now - options.now % (options.historyStep > 0 ? options.historyStep : 1);
    // 24 hours at 60 seconds give 1440, and as the loop also runs for i = 0, 1441 samples. With 0
    // hours one sample remains, at end. The product is formed in 64 bits, so a long span cannot
    // overflow.
    const int64_t count =
        options.historyHours > 0 && options.historyStep > 0 ? int64_t{options.historyHours} * 3600 / options.historyStep : 0;
    const double base = 10.0 * tag.attr.id;
    for (int64_t i = count; i >= 0; --i) {
        const int32_t t = static_cast<int32_t>(end - i * options.historyStep);
        Sample s;
        s.time = t;
        // One sine period an hour, shifted by the id in radians so that tags do not move in step.
        // The floating types swing by 5 around 10 times the id: tag 2 runs between 15 and 25.
        const double phase = static_cast<double>(t % 3600) / 3600.0 * 2 * M_PI + tag.attr.id;
        switch (type) {
        // Changes every 900 seconds; at the same time, odd and even ids show opposite states.
        case dtDigital: fromDouble(type, ((t / 900) + tag.attr.id) % 2, s.raw); break;
        case dtInt32: fromDouble(type, (t / 3600) % 1000, s.raw); break;
        case dtInt64: fromDouble(type, static_cast<double>(t / 60) * 3, s.raw); break;
        case dtString: s.data = "value " + std::to_string(t); break;
        case dtBlob: s.data = std::string{char(t & 0xFF), char((t >> 8) & 0xFF), char((t >> 16) & 0xFF)}; break;
        default: fromDouble(type, base + 5 * std::sin(phase), s.raw); break;
        }
        storeSample(tag, s);
    }
    if (!tag.history.empty()) {
        tag.snapshot = tag.history.back();
        tag.hasSnapshot = true;
    }
}

std::vector<std::string> loadTagText(TagDatabase& db, std::string_view text, const LoadOptions& options,
                                     bool replaceExisting) {
    std::vector<std::string> problems;
    std::string converted;
    if (!options.gbk) {
        auto gbk = platform::utf8ToGbk(text);
        if (!gbk) {
            problems.push_back("the text is not valid UTF-8 or has characters outside GBK");
            return problems;
        }
        converted = std::move(*gbk);
        // The view now points into converted, which has to live until the loop ends.
        text = converted;
    }
    int lineNo = 0;
    HistoryWriter writer(db);
    std::vector<std::pair<Tag*, Sample>> explicitValues;
    std::vector<Tag*> added;
    while (!text.empty()) {
        // Blank and comment lines count too, so the numbers in problem texts are those of the
        // file.
        ++lineNo;
        const size_t nl = text.find('\n');
        const std::string_view line = trim(text.substr(0, nl));
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (line.empty() || line.front() == '#') continue;
        auto problem = [&](const std::string& what) { problems.push_back("line " + std::to_string(lineNo) + ": " + what); };
        if (line.front() == '@') {
            const auto w = words(line, 5);
            if (w[0] == "@quality" && w.size() >= 4) {
                auto code = parseInt(w[2]);
                if (!code) {
                    problem("bad quality code");
                    continue;
                }
                std::string name(w[3]);
                // Puts a name of several words together again: "Good" and "(OPC)" become "Good
                // (OPC)".
                for (size_t i = 4; i < w.size(); ++i) name += " " + std::string(w[i]);
                db.setQualityName(w[1], static_cast<int>(*code), name);
            } else if (w[0] == "@history" && w.size() >= 4) {
                const auto h = words(line, 5);
                Tag* tag = db.byName(h[1]);
                auto time = parseInt(h[2]);
                if (!tag || !time) {
                    problem("unknown tag or bad time");
                    continue;
                }
                Sample s;
                s.time = static_cast<int32_t>(*time);
                std::string_view valueText = h[3];
                // A fifth part that is a whole number is the quality. Otherwise it belongs to a
                // value with blanks: in "@history T 10 low oil level" the value is "low oil
                // level".
                if (h.size() == 5) {
                    if (auto q = parseInt(h[4])) s.quality = static_cast<int16_t>(*q);
                    else valueText = trim(line.substr(line.find(h[3])));
                }
                if (!parseValue(tag->type(), valueText, s)) {
                    problem("bad history value");
                    continue;
                }
                if (!writer.reserve(s)) {
                    problem("the storage budget is spent");
                    continue;
                }
                writer.add(*tag, s);
                // The snapshot follows the newest time; of two lines with the same time the later
                // one wins.
                if (!tag->hasSnapshot || s.time >= tag->snapshot.time) {
                    tag->snapshot = s;
                    tag->hasSnapshot = true;
                }
            } else {
                problem("unknown directive");
            }
            continue;
        }
        const auto f = split(line, '|');
        if (f.size() < 3) {
            problem("expected at least id | name | type");
            continue;
        }
        Tag tag;
        // Kept in 64 bits until the range check below, so 4294967297 is refused and does not
        // become 1.
        auto id = parseInt(f[0]);
        const int type = parseTypeName(f[2]);
        // A NUL would cut the stored name short of the one asked for.
        if (!id || *id < 0 || *id > 0x7FFFFFFF || f[1].empty() || f[1].find('\0') != std::string_view::npos ||
            type == 0) {
            problem("bad id, name or type");
            continue;
        }
        tag.attr.id = static_cast<int32_t>(*id);
        tag.attr.type = static_cast<int16_t>(type);
        plantlink::setField(tag.attr.name, f[1]);
        if (f.size() > 3) plantlink::setField(tag.attr.dbname, f[3]);
        if (f.size() > 4) plantlink::setField(tag.attr.dbtagname, f[4]);
        if (f.size() > 5) plantlink::setField(tag.attr.desc, f[5]);
        if (f.size() > 6) plantlink::setField(tag.attr.unit, f[6]);
        if (f.size() > 7 && !f[7].empty()) {
            auto flag = parseInt(f[7]);
            if (!flag) {
                problem("bad flag");
                continue;
            }
            tag.attr.flag = static_cast<int32_t>(*flag);
        }
        tag.created = tag.modified = options.now;
        Sample value;
        const bool hasValue = f.size() > 8 && !f[8].empty();
        // Parsed before the tag is added, so a bad value leaves the database as it was.
        if (hasValue && !parseValue(type, f[8], value)) {
            problem("bad value");
            continue;
        }
        // Looked up by the name as stored (cut to its field), not as written.
        const std::string name(tag.name());
        const int rc = db.addTag(std::move(tag), replaceExisting);
        Tag* stored = rc == 0 ? db.byName(name) : nullptr;
        if (stored == nullptr) {
            problem("tag not added (code " + std::to_string(rc) + ")");
            continue;
        }
        if (hasValue) {
            // When the value is refused, the tag itself stays and is put on neither list, so it
            // gets no generated history.
            if (!writer.reserve(value, true)) {
                problem("the storage budget is spent");
                continue;
            }
            value.time = options.now;
            explicitValues.emplace_back(stored, value);
        } else if (stored->history.empty()) {
            added.push_back(stored);
        }
    }
    // From here the order matters: the @history samples must be in place before the test for empty
    // history, or tags that have them would get generated values as well.
    writer.commit();
    for (Tag* tag : added)
        if (tag->history.empty()) generateValues(*tag, options);
    // Last, so a value on the tag line becomes the snapshot even when an @history line has set one
    // before.
    for (auto& [tag, value] : explicitValues) {
        storeSample(*tag, value);
        tag->snapshot = value;
        tag->hasSnapshot = true;
    }
    return problems;
}

}  // namespace tagsim
