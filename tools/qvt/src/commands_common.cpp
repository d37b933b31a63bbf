#include "tools/qvt/src/commands_common.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "tools/qvt/src/time_text.h"

namespace qvt {

int64_t nowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

void reportError(const Context& c, const std::string& what, int32_t code) {
    std::fprintf(stderr, "qvt: %s: %s\n", what.c_str(), resultText(c.terminal, code).c_str());
}

std::string resultText(const platform::TerminalText& terminal, int32_t code) {
    char buffer[128];
    // Goes in as the capacity of the buffer and is used afterwards as the length of the text.
    uint32_t length = sizeof buffer;
    std::string message;
    if (QVTGetErrorMessage(static_cast<uint32_t>(code), buffer, &length) == 0)
        message = terminal.fromGbk({buffer, length});
    // The number is printed even when no message is found, so an unknown code can still be
    // identified.
    return std::to_string(code) + " " + message;
}

std::string gbkField(const Context& c, const char* text, size_t size) {
    // The search stops at the field's size, so a field filled to its last byte without a
    // terminator is not read past its end.
    return c.terminal.fromGbk({text, strnlen(text, size)});
}

void reportUsage(const std::string& message) {
    std::fprintf(stderr, "qvt: %s\nTry 'qvt --help' for more information.\n", message.c_str());
}

std::optional<int32_t> timeOption(const Context& c, const std::string& name, bool required,
                                  std::optional<int32_t> fallback) {
    const auto text = c.line.value(name);
    if (!text) {
        if (required) reportUsage("--" + name + " is needed");
        // A missing option gives the fallback even when it is required, so nullopt follows only if
        // the fallback is nullopt. Without required, nullopt can thus mean a missing option as
        // well as a bad time.
        return fallback;
    }
    const auto t = parseTime(*text, nowSeconds());
    if (!t) reportUsage("bad time for --" + name + ": " + *text);
    return t;
}

std::optional<int64_t> intOption(const Context& c, const std::string& name, int64_t fallback, int64_t lo,
                                 int64_t hi) {
    const auto text = c.line.value(name);
    if (!text) return fallback;
    char* end = nullptr;
    const long long v = std::strtoll(text->c_str(), &end, 10);
    // The whole text must be a number: "12x" stops at the x and is refused, and so is an empty
    // value, for which strtoll would give 0. Both limits are themselves allowed.
    if (text->empty() || *end != 0 || v < lo || v > hi) {
        reportUsage("bad number for --" + name + ": " + *text);
        return std::nullopt;
    }
    return v;
}

std::optional<std::string> gbkArgument(const Context& c, const std::string& text) {
    auto gbk = c.terminal.toGbk(text);
    if (!gbk) reportUsage("\"" + text + "\" cannot be written in the server's character set");
    return gbk;
}

std::vector<char> nameFields(const std::vector<std::string>& names) {
    // One zero-filled slot of QVT_NAME_SIZE bytes per name, laid end to end: the third name starts
    // at 2 * QVT_NAME_SIZE. Names are cut to 79 bytes.
    std::vector<char> fields(names.size() * QVT_NAME_SIZE, 0);
    for (size_t i = 0; i < names.size(); ++i)
        std::memcpy(fields.data() + i * QVT_NAME_SIZE, names[i].data(), std::min<size_t>(names[i].size(), 79));
    return fields;
}

std::string typeName(int type) {
    static const char* const names[] = {"void", "digital", "int32", "float32", "int64", "float64", "string", "blob"};
    // The position in the table is the type number, so the order must not change. A number outside
    // it is still printable: 9 gives "type 9".
    return type >= 0 && type <= 7 ? names[type] : "type " + std::to_string(type);
}

int typeFromName(const std::string& name) {
    // Starts at 1, so "void" is not accepted and 0 can stand for an unknown name.
    for (int t = 1; t <= 7; ++t)
        if (typeName(t) == name) return t;
    return 0;
}

std::string hexOf(const uint8_t* bytes, size_t n) {
    std::string out;
    // Two digits and the terminator.
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        out += b;
    }
    return out;
}

std::optional<std::vector<uint8_t>> bytesOfHex(const std::string& hex) {
    // Each byte needs two digits. An empty text is valid and gives no bytes, which differs from
    // nullopt.
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char ch = hex[k];
            // The first digit moves up as the second comes in: "2f" gives 2, then 2 * 16 + 15 =
            // 47.
            v <<= 4;
            if (ch >= '0' && ch <= '9') v |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f') v |= static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') v |= static_cast<unsigned>(ch - 'A' + 10);
            else return std::nullopt;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char ch : text) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

std::string numberText(const t_value& v) {
    char b[64];
    switch (v.type) {
    case dtDigital:
    case dtInt32: std::snprintf(b, sizeof b, "%" PRId32, v.value.i32); break;
    case dtInt64: std::snprintf(b, sizeof b, "%" PRId64, v.value.i64); break;
    // Seven digits are about what a 32-bit float holds; more would print 0.1 as 0.1000000015. The
    // 64-bit case uses 15 for the same reason.
    case dtFloat32: std::snprintf(b, sizeof b, "%.7g", static_cast<double>(v.value.f32)); break;
    case dtFloat64: std::snprintf(b, sizeof b, "%.15g", v.value.f64); break;
    // Types without a numeric form give an empty text.
    default: return "";
    }
    return b;
}

}  // namespace qvt
