// One JSON object on one line, for the tools' --json output (a line per
// result, so that `jq`, `grep` and line-wise readers all work), and times in
// ISO 8601 with the local offset.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// `text` as a JSON string literal. Bytes that are not UTF-8 become U+FFFD.
inline std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20 || c == 0x7f) {
                        char escape[8];
                        std::snprintf(escape, sizeof escape, "\\u%04x", c);
                        out += escape;
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        // A whole, shortest-form UTF-8 sequence is kept as it is.
        const size_t length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        bool whole = length != 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (whole && length == 3) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            whole = !(c == 0xe0 && next < 0xa0) && !(c == 0xed && next >= 0xa0);  // overlong, surrogates
        }
        if (whole && length == 4) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            whole = !(c == 0xf0 && next < 0x90) && !(c == 0xf4 && next >= 0x90);
        }
        if (whole) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xef\xbf\xbd";
            ++i;
        }
    }
    out += '"';
    return out;
}

// A number as JSON writes it; null for NaN and the infinities.
inline std::string jsonNumber(double value) {
    if (value != value || value > 1.7976931348623157e308 || value < -1.7976931348623157e308) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Seconds since 1970 (and milliseconds) as local time in ISO 8601:
// "2026-12-31T08:15:30.250+01:00"; without milliseconds when `ms` is negative.
inline std::string isoTime(int64_t seconds, int ms = -1) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    if (ms >= 0) n += static_cast<size_t>(std::snprintf(text + n, sizeof text - n, ".%03d", ms % 1000));
    char zone[8];
    std::strftime(zone, sizeof zone, "%z", &local);  // +hhmm
    std::snprintf(text + n, sizeof text - n, "%.3s:%.2s", zone, zone + 3);
    return text;
}

// Now, with milliseconds, as isoTime() writes it.
inline std::string isoTimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return isoTime(now.tv_sec, static_cast<int>(now.tv_nsec / 1000000));
}

// Builds {"name":value,...}: add() for texts, number() for numbers and
// literals (true, false, null) given as their JSON text.
class JsonLine {
public:
    JsonLine& add(std::string_view name, std::string_view text) { return raw(name, jsonString(text)); }
    JsonLine& number(std::string_view name, std::string_view json) { return raw(name, json); }
    // The object, without a line end.
    std::string text() const { return body_.empty() ? "{}" : body_ + "}"; }

private:
    JsonLine& raw(std::string_view name, std::string_view json) {
        body_ += body_.empty() ? "{" : ",";
        body_ += jsonString(name);
        body_ += ':';
        body_ += json;
        return *this;
    }
    std::string body_;
};

}  // namespace platform
