// History of one tag: storing samples, reading ranges (raw, interpolated,
// plotted), values at a time, summaries and digital summaries.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "tools/tagsim/src/tag_database.h"

namespace tagsim {

// Bytes a stored sample counts against the database's storage budget.
size_t sampleBytes(const Sample& sample);

// Inserts a sample at its time (replacing one at the same time).
void storeSample(Tag& tag, Sample sample);
// Inserts many samples in one merge, whatever their order; of samples with
// equal times the last one given wins.
void storeSamples(Tag& tag, std::vector<Sample> samples);

// The samples one request stores, gathered per tag and merged in once when
// the request is done, so that a batch in descending time order costs no more
// than an ascending one. Samples beyond the storage budget are refused.
class HistoryWriter {
public:
    explicit HistoryWriter(TagDatabase& db) : db_(db), room_(db.storageRoom()) {}
    ~HistoryWriter() { commit(); }
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    // False, and nothing kept, when the budget has no room for the sample
    // (counted twice when it also becomes the snapshot).
    bool reserve(const Sample& sample, bool alsoSnapshot = false);
    // Stores a sample whose room was reserved.
    void add(Tag& tag, Sample sample) { pending_[&tag].push_back(std::move(sample)); }
    void commit();

private:
    TagDatabase& db_;
    size_t room_;
    std::map<Tag*, std::vector<Sample>> pending_;
};
// Removes the samples in [start, end]; returns how many went.
size_t deleteRange(Tag& tag, int32_t start, int32_t end);
// Removes the sample at exactly time; false when there is none.
bool deletePoint(Tag& tag, int32_t time);

using SampleFilter = std::function<bool(double)>;

struct RangeRead {
    std::vector<Sample> samples;
    bool more = false;       // further samples lie after the last one returned
    bool exhausted = false;  // the work bound was reached before any sample passed
};

// Points one range read may look at. A filter that rejects everything would
// otherwise step through a range of up to 2^31 seconds in one request.
inline constexpr size_t kMaxPointsPerRead = 1'000'000;

// Samples from start to end (inclusive) for a history data type:
//  raw: the stored samples; interp: one value every `interval` seconds
//  (raw when interval <= 0); plot: per interval the first, lowest, highest
//  and last sample. At most maxCount samples; `more` tells whether the
//  range holds further samples. At most maxPoints points are looked at: a
//  read that reaches the bound ends there, with `more` set when it has
//  samples to return and `exhausted` when it has none.
RangeRead readRange(const Tag& tag, int32_t start, int32_t end, int32_t interval, int historyType, size_t maxCount,
                    const SampleFilter& filter = {}, size_t maxPoints = kMaxPointsPerRead);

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
