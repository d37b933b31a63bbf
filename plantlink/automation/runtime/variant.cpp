/*
 * Holds the memory and conversion rules for variants. Setters build the new content first and only
 * then go through clearVariant, so a failed allocation leaves the old content in place, and source
 * data may even belong to the variant being set. Copying zeroes its target first and then
 * duplicates texts and arrays, while objects are shared by one added reference. The converters at
 * the end only read: texts are parsed by one helper, and reals headed for an integer pass through
 * one rounding and range check.
 */
#include "plantlink/automation/runtime/variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "plantlink/automation/runtime/unknown.h"
#include "platform/secret_memory.h"

namespace plantlink::automation {

void initVariant(QVT_VARIANT& v) { std::memset(&v, 0, sizeof v); }

// These kinds keep their data in u.array, so code that reads count and items must test for them
// first; itemSize answers 0 for everything else.
bool isArrayType(uint16_t vt) {
    return vt == QVT_VT_BYTES || vt == QVT_VT_TEXT_ARRAY || vt == QVT_VT_I2_ARRAY || vt == QVT_VT_I4_ARRAY;
}

size_t itemSize(uint16_t vt) {
    switch (vt) {
    case QVT_VT_BYTES: return 1;
    case QVT_VT_TEXT_ARRAY: return sizeof(char*);
    case QVT_VT_I2_ARRAY: return sizeof(int16_t);
    case QVT_VT_I4_ARRAY: return sizeof(int32_t);
    default: return 0;
    }
}

// Texts may be passwords: none is handed back to the allocator readable.
static void freeText(char* text) {
    // strlen must not see a null pointer, whereas free accepts one, so only the wipe is guarded.
    if (text != nullptr) platform::wipe(text, std::strlen(text));
    std::free(text);
}

void clearVariant(QVT_VARIANT& v) {
    switch (v.vt) {
    case QVT_VT_TEXT:
        freeText(v.u.text);
        break;
    case QVT_VT_OBJECT:
        if (v.u.object) toUnknown(v.u.object)->Release();
        break;
    case QVT_VT_TEXT_ARRAY: {
        auto** texts = static_cast<char**>(v.u.array.items);
        // Single entries may be null, as setArray leaves them for null sources; freeText copes
        // with that.
        for (int32_t i = 0; texts && i < v.u.array.count; ++i) freeText(texts[i]);
        std::free(texts);
        break;
    }
    case QVT_VT_BYTES:
    case QVT_VT_I2_ARRAY:
    case QVT_VT_I4_ARRAY:
        std::free(v.u.array.items);
        break;
    default:
        break;
    }
    // Zeroing drops the released pointer, so clearing the same variant again frees nothing twice.
    initVariant(v);
}

namespace {

char* duplicate(std::string_view text) {
    // The extra byte is for the terminator, so an empty text still gets a block of its own and
    // null can only mean that memory ran out.
    auto* p = static_cast<char*>(std::malloc(text.size() + 1));
    if (p == nullptr) return nullptr;
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p[text.size()] = 0;
    return p;
}

}  // namespace

bool setText(QVT_VARIANT& v, std::string_view utf8) {
    // Copy before clearing: utf8 may point into the text v holds now, and on failure v keeps its
    // old value.
    char* p = duplicate(utf8);
    if (p == nullptr) return false;
    clearVariant(v);
    v.vt = QVT_VT_TEXT;
    v.u.text = p;
    return true;
}

bool setArray(QVT_VARIANT& v, uint16_t vt, const void* items, size_t count) {
    // The count is stored as int32_t, so a larger one is refused here instead of being cut down by
    // the cast below.
    if (!isArrayType(vt) || count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    const size_t size = itemSize(vt) * count;
    // At least one item is allocated, because calloc may return null for zero items, which would
    // look like a lack of memory. The zero fill also serves a null `items` and null texts.
    void* data = std::calloc(count > 0 ? count : 1, itemSize(vt));
    if (data == nullptr) return false;
    if (vt == QVT_VT_TEXT_ARRAY && items != nullptr) {
        auto* to = static_cast<char**>(data);
        const auto* from = static_cast<char* const*>(items);
        for (size_t i = 0; i < count; ++i) {
            if (from[i] == nullptr) continue;
            to[i] = duplicate(from[i]);
            if (to[i] == nullptr) {
                for (size_t j = 0; j < i; ++j) std::free(to[j]);
                std::free(data);
                return false;
            }
        }
    } else if (items != nullptr && size > 0) {
        std::memcpy(data, items, size);
    }
    clearVariant(v);
    v.vt = vt;
    v.u.array.count = static_cast<int32_t>(count);
    v.u.array.items = data;
    return true;
}

bool copyVariant(QVT_VARIANT& to, const QVT_VARIANT& from) {
    // `to` is overwritten without being released and before `from` is read, so it must own nothing
    // and must be a different variant.
    initVariant(to);
    switch (from.vt) {
    case QVT_VT_TEXT:
        if (from.u.text == nullptr) {
            to.vt = QVT_VT_TEXT;
            return true;
        }
        return setText(to, from.u.text);
    case QVT_VT_OBJECT:
        // The bitwise copy duplicates the pointer only; the AddRef after it pays for the Release
        // that clearing `to` will do.
        to = from;
        if (to.u.object) toUnknown(to.u.object)->AddRef();
        return true;
    default:
        if (isArrayType(from.vt)) {
            // An array without items, or with a negative count, is copied as an array of zero
            // items.
            const int32_t n = from.u.array.items ? from.u.array.count : 0;
            return setArray(to, from.vt, from.u.array.items, static_cast<size_t>(std::max(n, 0)));
        }
        to = from;
        return true;
    }
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole text as a number: an exact integer when it is one, else a real.
struct ParsedNumber {
    bool integral;
    int64_t i;
    double d;
};

// Tries an exact integer first and falls back to a real. "42" gives integral 42; "12.5" and "1e3"
// stop the integer parse early and become 12.5 and 1000.0; "99999999999999999999" overflows
// int64_t and becomes the real 1e20. The end pointer must reach the end of the text, so "12 kg" is
// refused.
std::optional<ParsedNumber> parseNumber(const char* text) {
    if (text == nullptr) return std::nullopt;
    std::string_view s = trimmed(text);
    if (s.empty()) return std::nullopt;
    std::string_view digits = s;
    // from_chars does not accept a leading plus sign, so it is removed here.
    if (digits.front() == '+') digits.remove_prefix(1);
    int64_t i = 0;
    auto [iend, iec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
    if (iec == std::errc() && iend == digits.data() + digits.size() && !digits.empty())
        return ParsedNumber{true, i, static_cast<double>(i)};
    double d = 0;
    auto [dend, dec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    if (dec != std::errc() || dend != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return ParsedNumber{false, 0, d};
}

std::optional<int64_t> roundedToRange(double d, int64_t min, int64_t max) {
    if (std::isnan(d)) return std::nullopt;
    // Rounding precedes the range check. In the default rounding mode 2.5 gives 2 and 3.5 gives 4;
    // with an int32_t maximum, 2147483647.4 still fits, but 2147483647.5 rounds up to 2147483648
    // and is refused. Infinities fail the comparison below.
    const double r = std::nearbyint(d);
    if (r < static_cast<double>(min) || r > static_cast<double>(max)) return std::nullopt;
    // max of int64 is not exactly representable: r == 2^63 lands here.
    if (r >= 9223372036854775807.0) return std::nullopt;
    return static_cast<int64_t>(r);
}

}  // namespace

std::optional<int64_t> variantToInteger(const QVT_VARIANT& v, int64_t min, int64_t max) {
    auto inRange = [&](int64_t x) -> std::optional<int64_t> {
        if (x < min || x > max) return std::nullopt;
        return x;
    };
    switch (v.vt) {
    // Any nonzero boolean counts as 1, whatever bit pattern the caller stored.
    case QVT_VT_BOOL: return inRange(v.u.boolean != 0 ? 1 : 0);
    case QVT_VT_I2: return inRange(v.u.i2);
    case QVT_VT_I4: return inRange(v.u.i4);
    case QVT_VT_I8: return inRange(v.u.i8);
    case QVT_VT_R4: return roundedToRange(static_cast<double>(v.u.r4), min, max);
    case QVT_VT_R8: return roundedToRange(v.u.r8, min, max);
    case QVT_VT_TEXT: {
        const auto n = parseNumber(v.u.text);
        if (!n) return std::nullopt;
        return n->integral ? inRange(n->i) : roundedToRange(n->d, min, max);
    }
    default: return std::nullopt;
    }
}

std::optional<double> variantToReal(const QVT_VARIANT& v) {
    switch (v.vt) {
    case QVT_VT_BOOL: return v.u.boolean != 0 ? 1.0 : 0.0;
    case QVT_VT_I2: return v.u.i2;
    case QVT_VT_I4: return v.u.i4;
    case QVT_VT_I8: return static_cast<double>(v.u.i8);
    case QVT_VT_R4: return static_cast<double>(v.u.r4);
    case QVT_VT_R8: return v.u.r8;
    case QVT_VT_TEXT: {
        const auto n = parseNumber(v.u.text);
        if (!n) return std::nullopt;
        // parseNumber fills d for whole numbers too, so both forms are served here.
        return n->d;
    }
    default: return std::nullopt;
    }
}

std::optional<std::string> variantToText(const QVT_VARIANT& v) {
    char buffer[64];
    switch (v.vt) {
    case QVT_VT_TEXT: return std::string(v.u.text ? v.u.text : "");
    case QVT_VT_BOOL: return std::string(v.u.boolean != 0 ? "1" : "0");
    case QVT_VT_I2: return std::to_string(v.u.i2);
    case QVT_VT_I4: return std::to_string(v.u.i4);
    case QVT_VT_I8: return std::to_string(v.u.i8);
    case QVT_VT_R4: {
        // Formatted as a float, not widened to double first: 0.1f gives "0.1" rather than the
        // longer digits of its double value.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v.u.r4);
        if (ec != std::errc()) return std::nullopt;
        return std::string(buffer, end);
    }
    case QVT_VT_R8: {
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v.u.r8);
        if (ec != std::errc()) return std::nullopt;
        return std::string(buffer, end);
    }
    default: return std::nullopt;
    }
}

}  // namespace plantlink::automation
