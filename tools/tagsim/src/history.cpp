#include "tools/tagsim/src/history.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tagsim {

namespace {

// Gives the first sample not earlier than time, or end(). The template serves const and mutable
// histories alike; the search is valid only while the vector is sorted by time.
template <typename Vector>
auto lowerAt(Vector& h, int32_t time) {
    return std::lower_bound(h.begin(), h.end(), time, [](const Sample& s, int32_t t) { return s.time < t; });
}

double number(const Tag& tag, const Sample& s) { return toDouble(tag.type(), s.raw); }

Sample numberSample(int32_t time, int type, double v, int16_t quality = 0) {
    Sample s;
    s.time = time;
    s.quality = quality;
    fromDouble(type, v, s.raw);
    return s;
}

}  // namespace

size_t sampleBytes(const Sample& sample) { return sizeof(Sample) + sample.data.size(); }

namespace {

size_t bytesOf(std::vector<Sample>::const_iterator from, std::vector<Sample>::const_iterator to) {
    size_t n = 0;
    for (; from != to; ++from) n += sampleBytes(*from);
    return n;
}

// The oldest samples go first when a tag holds more than it may.
void trimOldest(Tag& tag) {
    auto& h = tag.history;
    if (h.size() <= kMaxHistoryPerTag) return;
    const auto cut = h.begin() + static_cast<std::ptrdiff_t>(h.size() - kMaxHistoryPerTag);
    // Counted before the erase, while the samples that go can still be measured.
    tag.historyBytes -= bytesOf(h.begin(), cut);
    h.erase(h.begin(), cut);
}

}  // namespace

void storeSample(Tag& tag, Sample sample) {
    auto& h = tag.history;
    auto at = lowerAt(h, sample.time);
    // The size is taken before the moves below, which may empty sample.data. A replacement gives
    // back the old sample's bytes and needs no trim, since the number of samples stays the same.
    tag.historyBytes += sampleBytes(sample);
    if (at != h.end() && at->time == sample.time) {
        tag.historyBytes -= sampleBytes(*at);
        *at = std::move(sample);
        return;
    }
    // Here at is the first later sample, so the order holds. When the history is already full, a
    // sample older than all others lands in front and is trimmed away at once.
    h.insert(at, std::move(sample));
    trimOldest(tag);
}

void storeSamples(Tag& tag, std::vector<Sample> samples) {
    if (samples.size() <= 1) {
        for (Sample& s : samples) storeSample(tag, std::move(s));
        return;
    }
    // The sort must be stable: equal times keep the order they were given in, which makes the last
    // of a run the last one given.
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.time < b.time; });
    // Of equal times the last given wins.
    std::vector<Sample> batch;
    batch.reserve(samples.size());
    // A sample stays only if the next one has another time: of the times 5, 5, 7 the indexes 1 and
    // 2 remain.
    for (size_t i = 0; i < samples.size(); ++i)
        if (i + 1 == samples.size() || samples[i + 1].time != samples[i].time) batch.push_back(std::move(samples[i]));
    auto& h = tag.history;
    std::vector<Sample> merged;
    merged.reserve(h.size() + batch.size());
    size_t i = 0, j = 0;
    // Both sides ascend without repeats, so taking the earlier head each time keeps the result
    // sorted: history 10, 20, 30 and batch 20, 25 become 10, the new 20, 25, 30.
    while (i < h.size() || j < batch.size()) {
        if (j == batch.size() || (i < h.size() && h[i].time < batch[j].time)) {
            merged.push_back(std::move(h[i++]));
        } else {
            if (i < h.size() && h[i].time == batch[j].time) ++i;  // replaced
            merged.push_back(std::move(batch[j++]));
        }
    }
    h = std::move(merged);
    // Recounted in full, because replaced samples were not subtracted on the way. It must precede
    // trimOldest, which subtracts from this figure.
    tag.historyBytes = bytesOf(h.begin(), h.end());
    trimOldest(tag);
}

// Room only shrinks while the writer lives, even if the sample later replaces an older one. With
// 1000 bytes left, a sample of 600 fits alone but not with a snapshot, which makes it 1200.
bool HistoryWriter::reserve(const Sample& sample, bool alsoSnapshot) {
    const size_t bytes = sampleBytes(sample) * (alsoSnapshot ? 2 : 1);
    if (bytes > room_) {
        db_.reportBudget("storage");
        return false;
    }
    room_ -= bytes;
    return true;
}

// The map holds bare pointers, so each tag added must still exist here. Clearing lets the
// destructor run after an explicit commit without storing anything twice.
void HistoryWriter::commit() {
    for (auto& [tag, samples] : pending_) storeSamples(*tag, std::move(samples));
    pending_.clear();
}

size_t deleteRange(Tag& tag, int32_t start, int32_t end) {
    if (start > end) return 0;
    auto& h = tag.history;
    auto from = lowerAt(h, start);
    // The end is inclusive, so to is the first sample later than it: with times 10, 20, 30 and the
    // range 10 to 20, two samples go.
    auto to = std::upper_bound(from, h.end(), end, [](int32_t t, const Sample& s) { return t < s.time; });
    const size_t n = static_cast<size_t>(to - from);
    tag.historyBytes -= bytesOf(from, to);
    h.erase(from, to);
    return n;
}

bool deletePoint(Tag& tag, int32_t time) {
    auto& h = tag.history;
    auto at = lowerAt(h, time);
    if (at == h.end() || at->time != time) return false;
    tag.historyBytes -= sampleBytes(*at);
    h.erase(at);
    return true;
}

std::optional<Sample> valueAt(const Tag& tag, int32_t time, At how) {
    const auto& h = tag.history;
    auto at = lowerAt(h, time);  // first sample at or after time
    switch (how) {
    case At::Exactly:
        if (at != h.end() && at->time == time) return *at;
        return std::nullopt;
    case At::AtOrAfter:
        if (at != h.end()) return *at;
        return std::nullopt;
    case At::After:
        if (at != h.end() && at->time == time) ++at;
        if (at != h.end()) return *at;
        return std::nullopt;
    case At::Before:
        // A sample at exactly time counts as Before; digitalSummary relies on this for the value
        // at a bucket's start.
        if (at != h.end() && at->time == time) return *at;
        if (at == h.begin()) return std::nullopt;
        return *(at - 1);
    case At::Interpolated: {
        if (at != h.end() && at->time == time) return *at;
        if (at == h.begin()) return std::nullopt;
        const Sample& before = *(at - 1);
        // Beyond the last sample, and for digital or non-numeric types, the earlier value is held
        // and restamped with the time asked for.
        if (at == h.end() || !isNumericType(tag.type()) || tag.type() == dtDigital) {
            Sample held = before;
            held.time = time;
            return held;
        }
        const Sample& after = *at;
        const double a = number(tag, before), b = number(tag, after);
        // The divisor is not zero, as before.time < time < after.time here. With 10 at time 100
        // and 20 at time 110, time 104 gives f = 0.4 and the value 14.
        const double f = static_cast<double>(time - before.time) / static_cast<double>(after.time - before.time);
        return numberSample(time, tag.type(), a + (b - a) * f, std::max(before.quality, after.quality));
    }
    }
    return std::nullopt;
}

RangeRead readRange(const Tag& tag, int32_t start, int32_t end, int32_t interval, int historyType, size_t maxCount,
                    const SampleFilter& filter, size_t maxPoints) {
    RangeRead out;
    if (start > end || maxCount == 0) return out;
    const auto& h = tag.history;
    const bool numeric = isNumericType(tag.type());
    size_t looked = 0;
    // Filters work on numbers, so once one is set a non-numeric tag yields no samples.
    auto accept = [&](const Sample& s) { return !filter || (numeric && filter(number(tag, s))); };
    auto push = [&](const Sample& s) -> bool {
        // Rejected points count too, which is what bounds a read whose filter passes nothing.
        // Returning false tells the calling loop to stop.
        if (++looked > maxPoints) {
            if (out.samples.empty()) out.exhausted = true;
            else out.more = true;
            return false;
        }
        if (!accept(s)) return true;
        if (out.samples.size() == maxCount) {
            out.more = true;
            return false;
        }
        out.samples.push_back(s);
        return true;
    };

    if (historyType == hdtInterp && interval > 0 && numeric) {
        if (h.empty()) return out;
        // In 64 bits, t can step past the largest int32_t without overflow. The start moves up to
        // the first grid point not before the oldest sample: start 0, interval 10 and oldest 25
        // give 30.
        int64_t first = start;
        if (first < h.front().time)  // nothing to interpolate before the first sample
            first += (static_cast<int64_t>(h.front().time) - first + interval - 1) / interval * interval;
        for (int64_t t = first; t <= end; t += interval) {
            if (auto v = valueAt(tag, static_cast<int32_t>(t), At::Interpolated))
                if (!push(*v)) break;
        }
        return out;
    }
    if (historyType == hdtPlot && interval > 0 && numeric) {
        for (int64_t b = start; b <= end; b += interval) {
            const int64_t bucketEnd = std::min<int64_t>(end, b + interval - 1);
            auto from = lowerAt(h, static_cast<int32_t>(b));
            auto to = std::upper_bound(from, h.end(), static_cast<int32_t>(bucketEnd),
                                       [](int32_t t, const Sample& s) { return t < s.time; });
            if (from == to) {
                if (from == h.end() || from->time > end) break;
                // Jump to the bucket of the next sample.
                b += (static_cast<int64_t>(from->time) - b) / interval * interval - interval;
                continue;
            }
            auto lo = std::min_element(from, to, [&](const Sample& x, const Sample& y) { return number(tag, x) < number(tag, y); });
            auto hi = std::max_element(from, to, [&](const Sample& x, const Sample& y) { return number(tag, x) < number(tag, y); });
            std::vector<const Sample*> picks{&*from, &*lo, &*hi, &*(to - 1)};
            std::sort(picks.begin(), picks.end(), [](const Sample* x, const Sample* y) { return x->time < y->time; });
            // One sample may be first, lowest, highest and last at once. Times are unique, so
            // after the sort its pointers are neighbours, as std::unique needs.
            picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
            bool full = false;
            for (const Sample* p : picks)
                if (!push(*p)) {
                    full = true;
                    break;
                }
            if (full) break;
        }
        return out;
    }
    for (auto it = lowerAt(h, start); it != h.end() && it->time <= end; ++it)
        if (!push(*it)) break;
    return out;
}

std::vector<Sample> summarize(const Tag& tag, int32_t start, int32_t end, int32_t interval, int summaryType) {
    std::vector<Sample> out;
    if (start > end || !isNumericType(tag.type())) return out;
    // Without an interval the step spans the whole range and the loop runs once. The 64-bit
    // difference holds even the full int32_t span.
    const int64_t step = interval > 0 ? interval : static_cast<int64_t>(end) - start + 1;
    const auto& h = tag.history;
    for (int64_t b = start; b <= end; b += step) {
        const int64_t e = std::min<int64_t>(end, b + step - 1);
        auto from = lowerAt(h, static_cast<int32_t>(b));
        auto to = std::upper_bound(from, h.end(), static_cast<int32_t>(e),
                                   [](int32_t t, const Sample& s) { return t < s.time; });
        const size_t n = static_cast<size_t>(to - from);
        if (n == 0) {
            if (from == h.end() || from->time > end) break;
            b += (static_cast<int64_t>(from->time) - b) / step * step - step;  // next bucket with samples
            continue;
        }
        if (out.size() >= kMaxSummaryEntries) break;
        double sum = 0, lo = std::numeric_limits<double>::max(), hi = -std::numeric_limits<double>::max();
        for (auto it = from; it != to; ++it) {
            const double v = number(tag, *it);
            sum += v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const double mean = sum / static_cast<double>(n);
        // The squares are divided by n, not n - 1: the values 2 and 4 have mean 3 and deviation 1.
        double dev = 0;
        for (auto it = from; it != to; ++it) dev += (number(tag, *it) - mean) * (number(tag, *it) - mean);
        dev = std::sqrt(dev / static_cast<double>(n));
        // Step integral: each sample holds until the next one (or the bucket end).
        double integral = 0;
        // Value 2 at time 0 and 5 at time 4 in the bucket 0 to 9 give 2 * 4 + 5 * 6 = 38. The span
        // below also begins at the first sample, so the integral average is 38 / 10 = 3.8.
        for (auto it = from; it != to; ++it) {
            const int64_t until = (it + 1 != to) ? (it + 1)->time : e + 1;
            integral += number(tag, *it) * static_cast<double>(until - it->time);
        }
        const double span = static_cast<double>(e + 1 - from->time);
        double v = 0;
        switch (summaryType) {
        case hstAverage: v = mean; break;
        case hstMinimum: v = lo; break;
        case hstMaximum: v = hi; break;
        case hstIntegralTotal: v = integral; break;
        case hstCircTotal: v = sum; break;
        case hstDeviation: v = dev; break;
        case hstIntegralAvg: v = span > 0 ? integral / span : mean; break;
        default: return {};
        }
        out.push_back(numberSample(static_cast<int32_t>(b), dtFloat64, v));
    }
    for (auto& s : out) s.quality = 0;
    return out;
}

std::vector<DigitalBucket> digitalSummary(const Tag& tag, int32_t start, int32_t end, int32_t interval,
                                          int32_t value, size_t maxBuckets) {
    std::vector<DigitalBucket> out;
    if (start > end) return out;
    const int64_t step = interval > 0 ? interval : static_cast<int64_t>(end) - start + 1;
    // Unlike in summarize, a bucket without samples still gets an entry, so entry k begins at
    // start + k * step.
    for (int64_t b = start; b <= end && out.size() < maxBuckets; b += step) {
        const int64_t e = std::min<int64_t>(end, b + step - 1);
        DigitalBucket bucket;
        // The value in force at the bucket start counts for the time it holds.
        auto held = valueAt(tag, static_cast<int32_t>(b), At::Before);
        int64_t since = b;
        bool on = held && toInt64(tag.type(), held->raw) == value;
        auto it = lowerAt(tag.history, static_cast<int32_t>(b));
        if (it != tag.history.end() && it->time == b) ++it;  // already taken as held
        // A held sample older than b lies outside this bucket: its time counts, but the sample
        // does not.
        if (held && held->time == b && on) ++bucket.count;
        for (; it != tag.history.end() && it->time <= e; ++it) {
            // Seconds are added when a stretch ends. For value 1, the samples 1 at 0, 0 at 4 and 1
            // at 8 in the bucket 0 to 9 give 4 + 2 = 6 seconds and a count of 2.
            if (on) bucket.seconds += static_cast<int32_t>(it->time - since);
            on = toInt64(tag.type(), it->raw) == value;
            if (on) ++bucket.count;
            since = it->time;
        }
        if (on) bucket.seconds += static_cast<int32_t>(e + 1 - since);
        out.push_back(bucket);
    }
    return out;
}

}  // namespace tagsim
