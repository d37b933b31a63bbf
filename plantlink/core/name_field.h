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
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i limit = _mm_set1_epi8(static_cast<char>(n));
    for (int k = 0; k < 5; ++k) {
        const __m128i at = _mm_add_epi8(index, _mm_set1_epi8(static_cast<char>(16 * k)));
        const __m128i keep = _mm_cmplt_epi8(at, limit);  // byte positions and n are below 128
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), _mm_and_si128(l.v[k], keep));
    }
    return n;
#else
    const size_t n = nameFieldLength(field);
    std::memcpy(out, field, n);
    std::memset(out + n, 0, kNameFieldSize - n);
    return n;
#endif
}

}  // namespace plantlink
