#include "journal/src/quick_format.h"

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
        if (!text.empty() && length_ + 1 < room_) {
            const size_t fits = std::min(text.size(), room_ - 1 - length_);
            std::memcpy(out_ + length_, text.data(), fits);
        }
        length_ += text.size();
    }
    void repeat(char c, size_t count) {
        for (; count > 0; --count) put(std::string_view(&c, 1));
    }
    size_t finish() {
        if (room_ > 0) out_[std::min(length_, room_ - 1)] = '\0';
        return length_;
    }

private:
    char* out_;
    size_t room_;
    size_t length_ = 0;
};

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
    const size_t fill = conversion.width > length ? conversion.width - length : 0;
    if (conversion.left) {
        out.put(sign);
        out.put(digits);
        out.repeat(' ', fill);
    } else if (conversion.zero && zeroAllowed) {
        out.put(sign);
        out.repeat('0', fill);
        out.put(digits);
    } else {
        out.repeat(' ', fill);
        out.put(sign);
        out.put(digits);
    }
}

void integer(Output& out, const Conversion& conversion, bool negative, unsigned long long magnitude, int base, bool upper) {
    char digits[32];
    char* end = std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr;
    if (upper)
        for (char* c = digits; c < end; ++c) *c = static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
    std::string_view text(digits, static_cast<size_t>(end - digits));
    if (conversion.precision == 0 && magnitude == 0) text = {};
    const size_t precision = conversion.precision > 0 ? static_cast<size_t>(conversion.precision) : 0;
    char wide[kLargestWidth + 32];
    if (precision > text.size()) {
        const size_t zeros = precision - text.size();
        std::memset(wide, '0', zeros);
        std::memcpy(wide + zeros, text.data(), text.size());
        text = std::string_view(wide, precision);
    }
    // With a precision, '0' is ignored.
    padded(out, conversion, negative ? "-" : "", text, conversion.precision < 0);
}

enum class Size { Int, Long, LongLong, SizeT };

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
            if (conversion.width > kLargestWidth) return std::nullopt;
        }
        if (*p == '.') {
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
                padded(text, conversion, "", std::string_view(&c, 1), false);
                break;
            }
            case 's': {
                if (conversion.zero || size != Size::Int) return std::nullopt;
                const char* s = va_arg(args, const char*);
                if (s == nullptr) return std::nullopt;  // the C library's "(null)" rules are its own
                const size_t length = conversion.precision >= 0 ? ::strnlen(s, static_cast<size_t>(conversion.precision)) : std::strlen(s);
                padded(text, conversion, "", std::string_view(s, length), false);
                break;
            }
            case 'f': {
                // 'l' means nothing for %f; long double is left to the C library.
                if (size == Size::LongLong || size == Size::SizeT) return std::nullopt;
                const double value = va_arg(args, double);
                if (!std::isfinite(value) || !decimalPointIsDot()) return std::nullopt;
                char digits[kLargestWidth + 400];
                const int precision = conversion.precision >= 0 ? conversion.precision : 6;
                const auto done = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
                if (done.ec != std::errc()) return std::nullopt;
                std::string_view number(digits, static_cast<size_t>(done.ptr - digits));
                const bool negative = !number.empty() && number.front() == '-';
                if (negative) number.remove_prefix(1);
                padded(text, conversion, negative ? "-" : "", number, true);
                break;
            }
            default: return std::nullopt;
        }
        ++p;
    }
}

}  // namespace

std::optional<size_t> quickFormat(char* out, size_t room, const char* format, va_list given) {
    // A copy of its own, which the helpers can take by reference.
    va_list args;
    va_copy(args, given);
    const auto result = formatWith(out, room, format, args);
    va_end(args);
    return result;
}

}  // namespace journal
