// The 16-byte entries of history and summary replies as value records. A
// range read converts 100,000s of them, so each is written whole without a
// branch, two at a time in registers where the processor allows. A record
// is: type, length 0 | the value bytes (none for a string or blob: a
// received record never carries a pointer) | time, quality, error 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plantlink/core/wire.h"
#include "plantlink/core/wire_layouts.h"
#include "qvtapi.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plantlink {

static_assert(sizeof(t_value) == 24 && offsetof(t_value, value) == 8 && offsetof(t_value, time) == 16 &&
              offsetof(t_value, quality) == 20 && offsetof(t_value, error) == 22);
static_assert(sizeof(wire::HistoryEntry) == 16 && offsetof(wire::HistoryEntry, quality) == 4 &&
              offsetof(wire::HistoryEntry, type) == 6 && offsetof(wire::HistoryEntry, value) == 8);

// One entry, as three 8-byte words.
inline void historyEntryToValue(const uint8_t* entry, t_value& v) {
    const uint64_t timeQualityType = loadLe<uint64_t>(entry);
    const uint64_t type = timeQualityType >> 48;
    const uint64_t keep = (type == dtString || type == dtBlob) ? 0 : ~uint64_t{0};
    uint8_t* out = reinterpret_cast<uint8_t*>(&v);
    storeLe<uint64_t>(out, type);
    storeLe<uint64_t>(out + 8, loadLe<uint64_t>(entry + 8) & keep);
    storeLe<uint64_t>(out + 16, timeQualityType & 0x0000FFFFFFFFFFFFull);
}

// n consecutive entries into n records.
inline void historyEntriesToValues(const uint8_t* entries, size_t n, t_value* values) {
    size_t i = 0;
#if defined(__SSE2__)
    // Two entries (32 bytes) become two records (48 bytes, three stores).
    const __m128i low48 = _mm_set1_epi64x(0x0000FFFFFFFFFFFFll);
    const __m128i stringType = _mm_set1_epi32(dtString), blobType = _mm_set1_epi32(dtBlob);
    for (; i + 2 <= n; i += 2) {
        const __m128i e0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + 16 * i));
        const __m128i e1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + 16 * i + 16));
        const __m128i heads = _mm_unpacklo_epi64(e0, e1);  // time, quality, type of each
        const __m128i types = _mm_srli_epi64(heads, 48);
        const __m128i stamps = _mm_and_si128(heads, low48);
        // A type fits the low half of its lane: compare there, then spread.
        const __m128i pointer = _mm_shuffle_epi32(
            _mm_or_si128(_mm_cmpeq_epi32(types, stringType), _mm_cmpeq_epi32(types, blobType)), _MM_SHUFFLE(2, 2, 0, 0));
        const __m128i numbers = _mm_andnot_si128(pointer, _mm_unpackhi_epi64(e0, e1));
        auto* out = reinterpret_cast<__m128i*>(values + i);
        _mm_storeu_si128(out, _mm_unpacklo_epi64(types, numbers));
        _mm_storeu_si128(out + 1, _mm_unpacklo_epi64(stamps, _mm_unpackhi_epi64(types, types)));
        _mm_storeu_si128(out + 2, _mm_unpackhi_epi64(numbers, stamps));
    }
#endif
    for (; i < n; ++i) historyEntryToValue(entries + 16 * i, values[i]);
}

}  // namespace plantlink
