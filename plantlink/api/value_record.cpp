/*
 * Converts, copies and formats typed value records whose union holds either a number or a pointer
 * to a malloc buffer. Texts and blobs own that buffer, with a NUL behind the counted bytes, and
 * becomeText gives them new content. setNumber fills the numeric types and frees nothing, so a
 * buffer must be freed before it runs. assign goes through a temporary record and convert, so its
 * target changes only once the new content is complete. Records must be initialised before the
 * first call, because freeing depends on what the record holds.
 */
#include "plantlink/api/value_record.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace plantlink::value {

namespace {

// Rounds down to a multiple of 8 and adds 8, so there is room for the NUL even at the boundary:
// length 7 gives 8, length 8 gives 16.
size_t bufferSizeFor(size_t length) { return (length & ~size_t{7}) + 8; }

// A buffer holding `length` bytes and a NUL behind them.
uint8_t* makeBuffer(const void* bytes, size_t length) {
    auto* p = static_cast<uint8_t*>(std::malloc(bufferSizeFor(length)));
    if (p == nullptr) return nullptr;
    if (length > 0) std::memcpy(p, bytes, length);
    p[length] = 0;
    return p;
}

void freeBuffer(t_value& v) {
    if (ownsBuffer(v)) std::free(v.value.blob);
    v.value.blob = nullptr;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Leading blanks, an optional sign and decimal digits up to the first other
// character; no digits give 0. Values beyond the range saturate.
template <typename Int>
Int parseInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    Int result = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const Int digit = static_cast<Int>(text[i] - '0');
        if (saturated) continue;
        if (!negative) {
            // Tested before multiplying, because signed overflow is undefined. For int32,
            // 214748364 followed by 7 passes, as (max - 7) / 10 is 214748364, while a following 8
            // saturates.
            if (result > (std::numeric_limits<Int>::max() - digit) / 10) {
                result = std::numeric_limits<Int>::max();
                saturated = true;
            } else {
                result = static_cast<Int>(result * 10 + digit);
            }
        } else {
            // Negative numbers are built downward from 0, so that the minimum, which has no
            // positive counterpart, can be reached.
            if (result < (std::numeric_limits<Int>::min() + digit) / 10) {
                result = std::numeric_limits<Int>::min();
                saturated = true;
            } else {
                result = static_cast<Int>(result * 10 - digit);
            }
        }
    }
    return result;
}

// A decimal floating-point number after leading blanks; 0 when there is none.
// Independent of the process locale.
double parseDouble(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    // from_chars takes no leading plus sign, so the sign is read here. It would take a minus,
    // which makes the check for a second sign necessary: "+-5" gives 0.
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i < text.size() && text[i] == '-') return 0;  // no second sign
    double v = 0;
    const char* first = text.data() + i;
    const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), v, std::chars_format::general);
    if (ptr == first) return 0;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves v alone on overflow: keep the sign of the magnitude.
        v = std::strtod(std::string(first, ptr).c_str(), nullptr);
    }
    return negative ? -v : v;
}

// Truncation toward zero that saturates instead of overflowing (NaN gives 0).
template <typename Int>
Int truncateToInt(double d) {
    if (std::isnan(d)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // For int64 this rounds up to 2^63, one above the maximum, so >= is needed: a d equal to it
    // would overflow the cast.
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (d <= lo) return std::numeric_limits<Int>::min();
    if (d >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}

std::string fixedText(double d) {
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters.
    char buffer[400];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed, 6);
    if (ec != std::errc()) return "0.000000";
    return std::string(buffer, ptr);
}

// Sets the numeric part of a record of a numeric type from a double or an
// int64 source, keeping the exact integer path where there is one.
void setNumber(t_value& v, int32_t type, bool fromInteger, int64_t i, double d) {
    std::memset(v.value.raw, 0, sizeof v.value.raw);
    v.type = type;
    v.length = 0;
    switch (type) {
    case dtDigital:
    case dtInt32:
        v.value.i32 = fromInteger ? static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(i)))
                                  : truncateToInt<int32_t>(d);
        break;
    case dtInt64:
        v.value.i64 = fromInteger ? i : truncateToInt<int64_t>(d);
        break;
    case dtFloat32:
        v.value.f32 = static_cast<float>(fromInteger ? static_cast<double>(i) : d);
        break;
    case dtFloat64:
        v.value.f64 = fromInteger ? static_cast<double>(i) : d;
        break;
    default:
        break;
    }
}

// Makes the record a text or blob with its own copy of the bytes. The copy is made before the old
// buffer is freed, so text may point into that buffer, and a failed allocation leaves the record
// as it was.
bool becomeText(t_value& v, int32_t type, std::string_view text) {
    uint8_t* p = makeBuffer(text.data(), text.size());
    if (p == nullptr) return false;
    freeBuffer(v);
    v.type = type;
    v.length = static_cast<int32_t>(text.size());
    std::memset(v.value.raw, 0, sizeof v.value.raw);
    v.value.blob = p;
    return true;
}

}  // namespace

// Also resets time, quality and error. The old buffer is freed first, so the record must have been
// initialised.
void clear(t_value& v, int32_t type) {
    freeBuffer(v);
    std::memset(&v, 0, sizeof v);
    v.type = type;
    // A buffer-carrying type always has a buffer, so that str is a text.
    if (type == dtString || type == dtBlob) v.value.blob = makeBuffer(nullptr, 0);
}

void release(t_value& v) { freeBuffer(v); }

// The view points into the record's buffer and ends with the next change of it. Other types, blobs
// included, give an empty view.
std::string_view stringOf(const t_value& v) {
    if (v.type != dtString || v.value.str == nullptr || v.length <= 0) return {};
    return {v.value.str, static_cast<size_t>(v.length)};
}

std::string numberText(const t_value& v) {
    switch (v.type) {
    case dtDigital:
    case dtInt32:
        return std::to_string(v.value.i32);
    case dtInt64:
        return std::to_string(v.value.i64);
    case dtFloat32:
        return fixedText(static_cast<double>(v.value.f32));
    case dtFloat64:
        return fixedText(v.value.f64);
    default:
        return {};
    }
}

// Changes the type in place and keeps time, quality and error, except that dtVoid as a new type
// clears everything. An unknown source type zeroes the first 16 bytes, since its union cannot be
// interpreted; an unknown target leaves the record alone.
bool convert(t_value& v, int32_t type) {
    if (v.type < dtVoid || v.type > dtBlob) {
        std::memset(&v, 0, 16);
        return false;
    }
    if (type < dtVoid || type > dtBlob) return false;
    if (type == v.type) return true;

    switch (v.type) {
    case dtVoid:
        if (type == dtString || type == dtBlob) return becomeText(v, type, {});
        setNumber(v, type, true, 0, 0);
        return true;
    case dtDigital:
    case dtInt32:
    case dtInt64: {
        const int64_t i = v.type == dtInt64 ? v.value.i64 : v.value.i32;
        if (type == dtString || type == dtBlob) return becomeText(v, type, std::to_string(i));
        if (type == dtVoid) return clear(v), true;
        setNumber(v, type, true, i, 0);
        return true;
    }
    case dtFloat32:
    case dtFloat64: {
        const double d = v.type == dtFloat32 ? static_cast<double>(v.value.f32) : v.value.f64;
        if (type == dtString || type == dtBlob) return becomeText(v, type, fixedText(d));
        if (type == dtVoid) return clear(v), true;
        setNumber(v, type, false, 0, d);
        return true;
    }
    case dtString: {
        // Copied, because the buffer is freed before the text is parsed.
        const std::string text(stringOf(v));
        if (type == dtBlob) {
            // The same bytes and length; the buffer stays.
            v.type = dtBlob;
            return true;
        }
        if (type == dtVoid) return clear(v), true;
        freeBuffer(v);
        if (type == dtFloat32 || type == dtFloat64) setNumber(v, type, false, 0, parseDouble(text));
        else if (type == dtInt64) setNumber(v, type, true, parseInteger<int64_t>(text), 0);
        else setNumber(v, type, true, parseInteger<int32_t>(text), 0);
        return true;
    }
    case dtBlob: {
        if (type == dtString) {
            // The bytes become the text; the buffer already has room for a
            // NUL behind all of them, so no byte is lost.
            if (v.value.blob == nullptr) return becomeText(v, dtString, {});
            v.value.blob[v.length > 0 ? v.length : 0] = 0;
            v.type = dtString;
            return true;
        }
        if (type == dtVoid) return clear(v), true;
        freeBuffer(v);
        setNumber(v, type, true, 0, 0);
        return true;
    }
    default:
        return false;
    }
}

// A text put into a typed record is converted to that type: "123" in an int32 record stores 123.
// An empty text changes nothing, so clear is the way to empty a record.
bool setString(t_value& v, std::string_view text) {
    if (text.empty()) return true;
    if (v.type == dtString || v.type == dtVoid) return becomeText(v, dtString, text);
    t_value temporary{};
    if (!becomeText(temporary, dtString, text)) return false;
    const bool ok = convert(temporary, v.type);
    if (ok) {
        // From here the buffer, if the type has one, belongs to v, so temporary must not be freed.
        freeBuffer(v);
        v.type = temporary.type;
        v.length = temporary.length;
        std::memcpy(v.value.raw, temporary.value.raw, sizeof v.value.raw);
    } else {
        freeBuffer(temporary);
    }
    return ok;
}

bool setBlob(t_value& v, const void* bytes, size_t length) {
    if (bytes == nullptr || length == 0) return true;
    // Keeps the buffer size within int32 as well: the largest length allowed, 2147483639, needs
    // 2147483640 bytes.
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 8)) return false;
    return becomeText(v, dtBlob, {static_cast<const char*>(bytes), length});
}

// Builds the converted copy completely before v is touched, so a failure leaves v as it was. A
// dtVoid target takes the source's type, others keep theirs: the text "abc" assigned to an int32
// record stores 0.
bool assign(t_value& v, const t_value& other) {
    if (&v == &other) return true;
    const int32_t keptType = v.type;
    t_value copy{};
    copy.type = other.type;
    copy.length = other.length;
    std::memcpy(copy.value.raw, other.value.raw, sizeof copy.value.raw);
    if (ownsBuffer(other)) {
        // The raw copy above brought in other's pointer; without this reset becomeText would free
        // the buffer of other.
        copy.value.blob = nullptr;
        const size_t n = other.value.blob != nullptr && other.length > 0 ? static_cast<size_t>(other.length) : 0;
        if (!becomeText(copy, other.type, {reinterpret_cast<const char*>(other.value.blob), n})) return false;
    }
    if (keptType != dtVoid && !convert(copy, keptType)) {
        freeBuffer(copy);
        return false;
    }
    freeBuffer(v);
    v.type = copy.type;
    v.length = copy.length;
    std::memcpy(v.value.raw, copy.value.raw, sizeof v.value.raw);
    v.time = other.time;
    v.quality = other.quality;
    v.error = other.error;
    return true;
}

std::string timeText(const t_value& v) {
    if (v.type == dtVoid || v.time <= 0) return {};
    const time_t t = v.time;
    tm local{};
    if (localtime_r(&t, &local) == nullptr) return {};
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

// Tests the same condition as timeText, so no quality is shown for a record without a time.
std::string qualityText(const t_value& v) {
    if (v.type == dtVoid || v.time <= 0) return {};
    return std::to_string(v.quality);
}

}  // namespace plantlink::value
