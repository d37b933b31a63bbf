// The 80-byte name fields that callers pass in arrays and requests carry:
// a text of at most 79 bytes, up to its first NUL. Requests name up to 512
// tags at a time, so measuring and copying a field is done 16 bytes a step
// in registers, with no library call per name. Only bytes 0-78 of a field
// are read: byte 79 never belongs to the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plantlink {

inline constexpr size_t kNameFieldSize = 80;
inline constexpr size_t kNameTextMax = kNameFieldSize - 1;

#if defined(__SSE2__)
namespace name_field_detail {

inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The field's bytes 0-78 in five registers; the last holds bytes 64-78 and
// a zero in its top lane (byte 79), taken from one load at 63.
struct Lanes {
    __m128i v[5];
    explicit Lanes(const uint8_t* field)
        : v{load16(field), load16(field + 16), load16(field + 32), load16(field + 48),
            _mm_srli_si128(load16(field + 63), 1)} {}
};

inline size_t length(const Lanes& l) {
    const __m128i zero = _mm_setzero_si128();
    auto nulMask = [&](int k) { return static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(l.v[k], zero))); };
    const uint64_t low = nulMask(0) | nulMask(1) << 16 | nulMask(2) << 32 | nulMask(3) << 48;
    if (low != 0) return static_cast<size_t>(__builtin_ctzll(low));
    // Lane 15 of the last register is byte 79, always zero here.
    return 64 + static_cast<size_t>(__builtin_ctzll(nulMask(4)));
}

}  // namespace name_field_detail
#endif

// The length of the field's text: up to the first NUL, at most 79.
inline size_t nameFieldLength(const uint8_t* field) {
#if defined(__SSE2__)
    return name_field_detail::length(name_field_detail::Lanes(field));
#else
    const void* nul = std::memchr(field, 0, kNameTextMax);
    return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - field) : kNameTextMax;
#endif
}

// Writes the field as a request carries it: the text, then zeros to byte 79.
// Returns the text's length.
inline size_t copyNameField(uint8_t* out, const uint8_t* field) {
#if defined(__SSE2__)
    using namespace name_field_detail;
    const Lanes l(field);
    const size_t n = length(l);
    // Lane i of register k is byte 16k + i: kept while below n.
    const __m128i limit = _mm_set1_epi8(static_cast<char>(n));
    auto put = [&](int k, __m128i positions) {
        const __m128i keep = _mm_cmplt_epi8(positions, limit);  // positions and n are below 128
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), _mm_and_si128(l.v[k], keep));
    };
    put(0, _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    put(1, _mm_setr_epi8(16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31));
    put(2, _mm_setr_epi8(32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47));
    put(3, _mm_setr_epi8(48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63));
    put(4, _mm_setr_epi8(64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79));
    return n;
#else
    const size_t n = nameFieldLength(field);
    std::memcpy(out, field, n);
    std::memset(out + n, 0, kNameFieldSize - n);
    return n;
#endif
}

// Calls chunk(low, high) for each 16 bytes of the field's text, zero-padded
// to whole 16 bytes, as two little-endian words (none for an empty text).
// Returns the text's length.
template <typename Chunk>
inline size_t forEachNameChunk(const uint8_t* field, Chunk&& chunk) {
#if defined(__SSE2__)
    using namespace name_field_detail;
    auto words = [&](__m128i v) {
        chunk(static_cast<uint64_t>(_mm_cvtsi128_si64(v)),
              static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v))));
    };
    // Sixteen 0xFF then sixteen zeros: 16 bytes read from (16 - k) keep k.
    alignas(16) static constexpr uint8_t kKeep[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    auto keep = [&](size_t k) { return load16(kKeep + 16 - k); };
    // Most names end within their first 32 bytes.
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = load16(field), b = load16(field + 16);
    const auto nuls = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, zero))) |
                      static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, zero))) << 16;
    if (nuls != 0) {
        const auto n = static_cast<size_t>(__builtin_ctz(nuls));
        if (n > 16) {
            words(a);
            words(_mm_and_si128(b, keep(n - 16)));
        } else if (n > 0) {
            words(_mm_and_si128(a, keep(n)));
        }
        return n;
    }
    const Lanes l(field);
    const size_t n = length(l);
    const size_t last = (n - 1) / 16;
    for (size_t k = 0; k < last; ++k) words(l.v[k]);
    words(_mm_and_si128(l.v[last], keep(n - 16 * last)));
    return n;
#else
    uint8_t text[kNameFieldSize];
    const size_t n = copyNameField(text, field);
    for (size_t at = 0; at < n; at += 16) {
        uint64_t low, high;
        std::memcpy(&low, text + at, 8);
        std::memcpy(&high, text + at + 8, 8);
        chunk(low, high);
    }
    return n;
#endif
}

// True when the whole 80-byte field (byte 79 included) is already as a
// request carries it: the text, then only zeros.
inline bool isCleanNameField(const uint8_t* field) {
#if defined(__SSE2__)
    using namespace name_field_detail;
    const __m128i zero = _mm_setzero_si128();
    auto zeros = [&](int at) {
        return static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(field + at), zero)));
    };
    const uint64_t low = zeros(0) | zeros(16) << 16 | zeros(32) << 32 | zeros(48) << 48;
    const uint64_t high = zeros(64);  // bytes 64-79
    if (!(high & 0x8000)) return false;  // byte 79
    if (low == 0) return high == ((0xFFFFu << __builtin_ctzll(high)) & 0xFFFFu);
    const int n = __builtin_ctzll(low);
    return low == ~uint64_t{0} << n && high == 0xFFFF;
#else
    const size_t n = nameFieldLength(field);
    for (size_t i = n; i < kNameFieldSize; ++i)
        if (field[i] != 0) return false;
    return true;
#endif
}

// A field's text kept for comparison: the first keptNameSize(n) bytes of
// its clean copy (copyNameField), that is its n bytes, the NUL behind them
// (a text of 79 bytes has none) and zeros to whole 16 bytes, at most 80.
inline constexpr size_t keptNameSize(size_t n) { return ((n < kNameTextMax ? n + 1 : kNameTextMax) + 15) / 16 * 16; }

// True when the field's text is the kept text of n bytes: the same bytes up
// to and with its NUL (to byte 78 for 79 bytes). What lies behind the NUL
// does not count, as no request carries it. Reads whole 16 bytes of both,
// never beyond keptNameSize(n).
inline bool nameFieldHolds(const uint8_t* field, const uint8_t* kept, size_t n) {
    const size_t m = n < kNameTextMax ? n + 1 : kNameTextMax;
#if defined(__SSE2__)
    using namespace name_field_detail;
    auto equal = [&](size_t at) {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(field + at), load16(kept + at))));
    };
    size_t at = 0;
    for (; at + 16 <= m; at += 16)
        if (equal(at) != 0xFFFFu) return false;
    if (at == m) return true;
    const uint32_t wanted = (1u << (m - at)) - 1;
    return (equal(at) & wanted) == wanted;
#else
    return std::memcmp(field, kept, m) == 0;
#endif
}

// True when the first n bytes (n at most 32) of a and b are equal; both
// must be readable for 32 bytes.
inline bool sameShortText(const uint8_t* a, const uint8_t* b, size_t n) {
#if defined(__SSE2__)
    using namespace name_field_detail;
    const auto equal = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(a), load16(b)))) |
                       static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(a + 16), load16(b + 16)))) << 16;
    const uint32_t wanted = n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1;
    return (equal & wanted) == wanted;
#else
    return std::memcmp(a, b, n) == 0;
#endif
}

}  // namespace plantlink
