// History of one tag: storing samples, reading ranges (raw, interpolated,
// plotted), values at a time, summaries and digital summaries.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tag_database.h"

namespace tagsim {

// Inserts a sample at its time (replacing one at the same time).
void storeSample(Tag& tag, Sample sample);
// Removes the samples in [start, end]; returns how many went.
size_t deleteRange(Tag& tag, int32_t start, int32_t end);
// Removes the sample at exactly time; false when there is none.
bool deletePoint(Tag& tag, int32_t time);

using SampleFilter = std::function<bool(double)>;

struct RangeRead {
    std::vector<Sample> samples;
    bool more = false;  // further samples lie after the last one returned
};

// Samples from start to end (inclusive) for a history data type:
//  raw: the stored samples; interp: one value every `interval` seconds
//  (raw when interval <= 0); plot: per interval the first, lowest, highest
//  and last sample. At most maxCount samples; `more` tells whether the
//  range holds further samples.
RangeRead readRange(const Tag& tag, int32_t start, int32_t end, int32_t interval, int historyType, size_t maxCount,
                    const SampleFilter& filter = {});

enum class At { Before, After, Interpolated, Exactly, AtOrAfter };
// The value at a time; nullopt when there is none.
std::optional<Sample> valueAt(const Tag& tag, int32_t time, At how);

// Summary entries, one per interval (one for the whole range when the
// interval is <= 0), of QvtHistorySummaryType. Values are float64.
inline constexpr size_t kMaxSummaryEntries = 100000;
std::vector<Sample> summarize(const Tag& tag, int32_t start, int32_t end, int32_t interval, int summaryType);

struct DigitalBucket {
    int32_t count = 0;    // samples equal to the value
    int32_t seconds = 0;  // seconds the value held
};
std::vector<DigitalBucket> digitalSummary(const Tag& tag, int32_t start, int32_t end, int32_t interval,
                                          int32_t value, size_t maxBuckets);

}  // namespace tagsim
