#include "journal/src/fixed_point.h"

#include <bit>
#include <charconv>
#include <cstdint>

namespace journal {

namespace {

__extension__ typedef unsigned __int128 Wide;  // a GNU type: -Wpedantic asks for the mark

constexpr uint64_t powerOf5(int n) {
    uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 5;
    return p;
}

}  // namespace

std::optional<size_t> writeFixed(char* out, double magnitude, int precision) {
    if (precision < 0 || precision > kMaxFixedPrecision || !(magnitude >= 0) || magnitude >= 0x1p53) return std::nullopt;
    // magnitude = mantissa * 2^-shift exactly.
    const auto bits = std::bit_cast<uint64_t>(magnitude);
    const int exponent = static_cast<int>(bits >> 52 & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    int shift = 1074;  // subnormal
    if (exponent != 0) {
        mantissa |= uint64_t{1} << 52;
        shift = 1075 - exponent;
    }
    uint64_t whole = 0;
    uint64_t fraction = 0;  // decimals, as an integer below 10^precision
    if (shift <= 0) {
        whole = mantissa << -shift;  // below 2^53: no bit is lost
    } else {
        const uint64_t fractionBits = shift < 64 ? mantissa & ((uint64_t{1} << shift) - 1) : mantissa;
        whole = shift < 64 ? mantissa >> shift : 0;
        // fractionBits / 2^shift * 10^precision = fractionBits * 5^precision / 2^(shift - precision);
        // the product stays below 2^53 * 5^19 < 2^98.
        const uint64_t five = powerOf5(precision);
        const Wide scaled = static_cast<Wide>(fractionBits) * five;
        const int drop = shift - precision;
        if (drop <= 0) {
            fraction = static_cast<uint64_t>(scaled << -drop);
        } else if (drop < 128) {
            fraction = static_cast<uint64_t>(scaled >> drop);
            const Wide rest = scaled - (static_cast<Wide>(fraction) << drop);
            const Wide half = static_cast<Wide>(1) << (drop - 1);
            // Half to even: the last digit written is the fraction's, or the
            // whole part's when there are no decimals.
            const bool lastOdd = ((precision == 0 ? whole : fraction) & 1) != 0;
            if (rest > half || (rest == half && lastOdd)) ++fraction;
            if (fraction == five << precision) {  // 10^precision: carried into the whole part
                fraction = 0;
                ++whole;
            }
        }  // else below 2^98 / 2^128: rounds to zero
    }
    char* p = std::to_chars(out, out + 16, whole).ptr;
    if (precision > 0) {
        *p++ = '.';
        for (int i = precision - 1; i >= 0; --i) {  // with its leading zeros
            p[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        p += precision;
    }
    return static_cast<size_t>(p - out);
}

}  // namespace journal
