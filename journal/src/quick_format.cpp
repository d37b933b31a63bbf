/*
 * Formats the common printf conversions directly and gives up with an empty result on whatever it
 * does not cover, so that the C library can do those. quickFormat copies the argument list and
 * formatWith walks the format once, sending literal text and converted values to an Output, which
 * cuts the text at the room but goes on counting. As with snprintf, the returned length is that of
 * the full text, so a value of `room` or more means it was cut. After an empty result the area may
 * hold unterminated partial text and must not be used.
 */
#include "journal/src/quick_format.h"

#include "journal/src/fixed_point.h"

#include <langinfo.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace journal {

namespace {

// Bytes written into the caller's area while there is room; the length is
// counted on regardless.
class Output {
public:
    Output(char* out, size_t room) : out_(out), room_(room) {}
    void put(std::string_view text) {
        if (text.empty()) return;  // (may have no data at all)
        // The strict comparison keeps one byte for the terminator. With room 8 and 5 bytes
        // written, 2 more fit whole, but of 3 only 8 - 1 - 5 = 2 are copied.
        if (length_ + text.size() < room_) {  // the usual case: all of it fits
            std::memcpy(out_ + length_, text.data(), text.size());
        } else if (length_ + 1 < room_) {
            std::memcpy(out_ + length_, text.data(), room_ - 1 - length_);
        }
        length_ += text.size();
    }
    // Follows the same limits as put(), so padding is cut and counted like text.
    void repeat(char c, size_t count) {
        if (length_ + count < room_) {
            std::memset(out_ + length_, c, count);
        } else if (length_ + 1 < room_) {
            std::memset(out_ + length_, c, room_ - 1 - length_);
        }
        length_ += count;
    }
    // Where `need` bytes can be written straight into the area (and then
    // counted with wrote()), or null when they might not fit.
    char* room(size_t need) { return length_ + need < room_ ? out_ + length_ : nullptr; }
    void wrote(size_t count) { length_ += count; }
    size_t finish() {
        // After a cut the terminator goes into the last byte of the area; with no room at all
        // nothing is written and only the length is returned.
        if (room_ > 0) out_[std::min(length_, room_ - 1)] = '\0';
        return length_;
    }

private:
    char* out_;
    size_t room_;
    size_t length_ = 0;
};

// What stood between '%' and the length modifier. Width 0 means no width, while precision needs -1
// for that, since "%.0f" and "%f" print differently.
struct Conversion {
    bool left = false;
    bool zero = false;
    size_t width = 0;
    int precision = -1;  // none given
};

// Widths and precisions past this are left to the C library.
constexpr size_t kLargestWidth = 4096;

// Sign, then digits padded to the width as printf does: spaces before (or
// after, with '-'), or zeros between sign and digits with '0'.
void padded(Output& out, const Conversion& conversion, std::string_view sign, std::string_view digits, bool zeroAllowed) {
    const size_t length = sign.size() + digits.size();
    // This test also keeps the subtraction below from wrapping around when the text is longer than
    // the width.
    if (conversion.width <= length) {  // no padding: the usual case
        out.put(sign);
        out.put(digits);
        return;
    }
    const size_t fill = conversion.width - length;
    // '-' is tested before '0' because printf ignores '0' when both are given.
    if (conversion.left) {
        out.put(sign);
        out.put(digits);
        out.repeat(' ', fill);
    } else if (conversion.zero && zeroAllowed) {
        // The sign goes before the zeros: "%06d" of -42 has a fill of 3 and gives "-00042".
        out.put(sign);
        out.repeat('0', fill);
        out.put(digits);
    } else {
        out.repeat(' ', fill);
        out.put(sign);
        out.put(digits);
    }
}

constexpr size_t kMostDigits = 20;  // 2^64 - 1 in decimal (16 in hex)

// The digits of `magnitude` in base 10 or 16 at `out` (room for
// kMostDigits); returns their end.
char* writeDigits(char* out, unsigned long long magnitude, int base, bool upper) {
    char* const end = base == 10 ? std::to_chars(out, out + kMostDigits, magnitude).ptr
                                 : std::to_chars(out, out + kMostDigits, magnitude, base).ptr;
    // to_chars writes hex letters in lower case only.
    if (upper)
        for (char* c = out; c < end; ++c) *c = static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
    return end;
}

// The sign and the digits of a number without width or precision, written
// straight into the area: true when they were (there was room).
bool plainInteger(Output& out, bool negative, unsigned long long magnitude, int base, bool upper) {
    // Asks for the longest possible number, 21 bytes, before its real length is known. Close to
    // the end of the area a short number may be refused although it would fit; integer() then
    // takes the slower way, which cuts correctly.
    char* const at = out.room(1 + kMostDigits);
    if (at == nullptr) return false;
    if (negative) *at = '-';
    out.wrote(static_cast<size_t>(writeDigits(at + (negative ? 1 : 0), magnitude, base, upper) - at));
    return true;
}

void integer(Output& out, const Conversion& conversion, bool negative, unsigned long long magnitude, int base, bool upper) {
    if (conversion.width == 0 && conversion.precision < 0 && plainInteger(out, negative, magnitude, base, upper)) return;
    char digits[kMostDigits];
    std::string_view text(digits, static_cast<size_t>(writeDigits(digits, magnitude, base, upper) - digits));
    // C prints no digits for zero with precision 0; a width still pads.
    if (conversion.precision == 0 && magnitude == 0) text = {};
    const size_t precision = conversion.precision > 0 ? static_cast<size_t>(conversion.precision) : 0;
    // Holds the largest precision formatWith lets through, 4096. Raising that limit without this
    // array would overrun it.
    char wide[kLargestWidth + 32];
    if (precision > text.size()) {
        // A precision is a least number of digits: "%.5d" of 42 adds 3 zeros and gives "00042".
        const size_t zeros = precision - text.size();
        std::memset(wide, '0', zeros);
        std::memcpy(wide + zeros, text.data(), text.size());
        text = std::string_view(wide, precision);
    }
    // With a precision, '0' is ignored.
    padded(out, conversion, negative ? "-" : "", text, conversion.precision < 0);
}

enum class Size { Int, Long, LongLong, SizeT };

// Each argument must be read with the type the caller passed, or the ones after it are misread.
// The list comes by reference so that formatWith sees it move on.
long long signedArgument(Size size, va_list& args) {
    switch (size) {
        case Size::Int: return va_arg(args, int);
        case Size::Long: return va_arg(args, long);
        case Size::LongLong: return va_arg(args, long long);
        case Size::SizeT: return static_cast<long long>(va_arg(args, ptrdiff_t));
    }
    return 0;
}

unsigned long long unsignedArgument(Size size, va_list& args) {
    switch (size) {
        case Size::Int: return va_arg(args, unsigned int);
        case Size::Long: return va_arg(args, unsigned long);
        case Size::LongLong: return va_arg(args, unsigned long long);
        case Size::SizeT: return va_arg(args, size_t);
    }
    return 0;
}

// The digits written here have '.' as decimal point, whereas printf takes the locale's; with any
// other point, %f is left to the C library.
bool decimalPointIsDot() {
    const char* radix = ::nl_langinfo(RADIXCHAR);
    return radix != nullptr && radix[0] == '.' && radix[1] == '\0';
}

std::optional<size_t> formatWith(char* out, size_t room, const char* format, va_list& args) {
    Output text(out, room);
    const char* p = format;
    for (;;) {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            text.put(p);
            return text.finish();
        }
        text.put(std::string_view(p, static_cast<size_t>(percent - p)));
        p = percent + 1;
        Conversion conversion;
        // Flags may repeat and come in any order. '+', blank and '#' end this loop and reach the
        // default case, which gives up, as does a '*' width.
        for (;; ++p) {
            if (*p == '-') {
                conversion.left = true;
            } else if (*p == '0') {
                conversion.zero = true;
            } else {
                break;
            }
        }
        for (; *p >= '0' && *p <= '9'; ++p) {
            conversion.width = conversion.width * 10 + static_cast<size_t>(*p - '0');
            // Checking after every digit also stops a long run of digits from overflowing the
            // number.
            if (conversion.width > kLargestWidth) return std::nullopt;
        }
        if (*p == '.') {
            // A point without digits means precision 0, as in C.
            conversion.precision = 0;
            for (++p; *p >= '0' && *p <= '9'; ++p) {
                conversion.precision = conversion.precision * 10 + (*p - '0');
                if (conversion.precision > static_cast<int>(kLargestWidth)) return std::nullopt;
            }
        }
        Size size = Size::Int;
        if (*p == 'l') {
            ++p;
            size = Size::Long;
            if (*p == 'l') {
                ++p;
                size = Size::LongLong;
            }
        } else if (*p == 'z') {
            ++p;
            size = Size::SizeT;
        }
        const bool plain = !conversion.left && !conversion.zero && conversion.width == 0 && conversion.precision < 0 && size == Size::Int;
        switch (*p) {
            case '%':
                if (!plain) return std::nullopt;
                text.put("%");
                break;
            case 'd':
            case 'i': {
                const long long value = signedArgument(size, args);
                // Negating as unsigned is defined even for the smallest long long, whose
                // magnitude, 9223372036854775808, does not fit the signed type.
                const unsigned long long magnitude =
                    value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
                integer(text, conversion, value < 0, magnitude, 10, false);
                break;
            }
            case 'u': integer(text, conversion, false, unsignedArgument(size, args), 10, false); break;
            case 'x': integer(text, conversion, false, unsignedArgument(size, args), 16, false); break;
            case 'X': integer(text, conversion, false, unsignedArgument(size, args), 16, true); break;
            case 'c': {
                if (conversion.zero || conversion.precision >= 0 || size != Size::Int) return std::nullopt;
                const char c = static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
                // The explicit length of 1 lets a zero character be written and counted like any
                // other.
                padded(text, conversion, "", std::string_view(&c, 1), false);
                break;
            }
            case 's': {
                if (conversion.zero || size != Size::Int) return std::nullopt;
                const char* s = va_arg(args, const char*);
                if (s == nullptr) return std::nullopt;  // the C library's "(null)" rules are its own
                // With a precision the string need not be terminated, so no more than that many
                // bytes may be read: "%.3s" of "abcdef" gives "abc".
                const size_t length = conversion.precision >= 0 ? ::strnlen(s, static_cast<size_t>(conversion.precision)) : std::strlen(s);
                padded(text, conversion, "", std::string_view(s, length), false);
                break;
            }
            case 'f': {
                // 'l' means nothing for %f; long double is left to the C library.
                if (size == Size::LongLong || size == Size::SizeT) return std::nullopt;
                const double value = va_arg(args, double);
                // Giving up after an argument was taken does no harm, because quickFormat works on
                // a copy of the list.
                if (!std::isfinite(value) || !decimalPointIsDot()) return std::nullopt;
                // The largest double has 309 digits before the point; with the point and 4096
                // decimals that makes 4406 bytes, under the 4496 here.
                char digits[kLargestWidth + 400];
                const int precision = conversion.precision >= 0 ? conversion.precision : 6;
                // Unlike a comparison with 0, signbit also catches negative zero, which printf
                // shows as "-0.000000".
                const bool negative = std::signbit(value);
                if (conversion.width == 0) {
                    // Straight into the area, when it has room.
                    if (char* const at = text.room(1 + kFixedRoom)) {
                        // Nothing is counted until writeFixed succeeds, so when it declines, the
                        // code below starts again at the same position and overwrites whatever was
                        // left there.
                        if (const auto length = writeFixed(at + (negative ? 1 : 0), std::fabs(value), precision)) {
                            if (negative) *at = '-';
                            text.wrote(*length + (negative ? 1 : 0));
                            break;
                        }
                    }
                }
                std::string_view number;
                if (const auto length = writeFixed(digits, std::fabs(value), precision)) {
                    number = std::string_view(digits, *length);
                } else {
                    // Takes the values writeFixed declines.
                    const auto done = std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::fixed, precision);
                    if (done.ec != std::errc()) return std::nullopt;
                    number = std::string_view(digits, static_cast<size_t>(done.ptr - digits));
                }
                // Unlike for integers, a precision does not cancel '0': "%08.2f" of -3.14159 gives
                // "-0003.14".
                padded(text, conversion, negative ? "-" : "", number, true);
                break;
            }
            // A format that ends right after '%' also lands here, so the step below cannot pass
            // the terminator.
            default: return std::nullopt;
        }
        ++p;
    }
}

}  // namespace

// The caller's list is left where it was, so after an empty result the same list can still be
// given to the C library.
std::optional<size_t> quickFormat(char* out, size_t room, const char* format, va_list given) {
    // A copy of its own, which the helpers can take by reference.
    va_list args;
    va_copy(args, given);
    const auto result = formatWith(out, room, format, args);
    va_end(args);
    return result;
}

}  // namespace journal
