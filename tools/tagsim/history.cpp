/*
 * Keeps and queries a tag's samples in memory. storeSample holds the history sorted by time with
 * one sample per second, and the binary searches in all the other functions depend on that order.
 * valueAt answers for one moment, and readRange and digitalSummary build on it; summarize and the
 * plot reading work on buckets of samples directly. Ranges include both their start and their end,
 * and loops over time count in int64_t so that stepping past the end cannot overflow int32_t.
 */
#include "history.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tagsim {

namespace {

// A template so that it serves const and mutable histories alike and returns the matching
// iterator. Gives the end when every sample is earlier than time.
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

// A sample with a time already present replaces the old one, which keeps times unique. Above
// kMaxHistoryPerTag the oldest go first, so a sample older than everything in a full history is
// itself dropped again.
void storeSample(Tag& tag, Sample sample) {
    auto& h = tag.history;
    auto at = lowerAt(h, sample.time);
    if (at != h.end() && at->time == sample.time) {
        *at = std::move(sample);
        return;
    }
    h.insert(at, std::move(sample));
    if (h.size() > kMaxHistoryPerTag) h.erase(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(h.size() - kMaxHistoryPerTag));
}

// Both ends are included: lowerAt finds the first sample at start or later, and upper_bound the
// first one after end. Returns how many were removed.
size_t deleteRange(Tag& tag, int32_t start, int32_t end) {
    if (start > end) return 0;
    auto& h = tag.history;
    auto from = lowerAt(h, start);
    auto to = std::upper_bound(from, h.end(), end, [](int32_t t, const Sample& s) { return t < s.time; });
    const size_t n = static_cast<size_t>(to - from);
    h.erase(from, to);
    return n;
}

bool deletePoint(Tag& tag, int32_t time) {
    auto& h = tag.history;
    auto at = lowerAt(h, time);
    if (at == h.end() || at->time != time) return false;
    h.erase(at);
    return true;
}

// Before also accepts a sample exactly at time, whereas After steps over it. nullopt means that no
// sample lies on the wanted side.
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
        if (at != h.end() && at->time == time) return *at;
        if (at == h.begin()) return std::nullopt;
        return *(at - 1);
    case At::Interpolated: {
        if (at != h.end() && at->time == time) return *at;
        if (at == h.begin()) return std::nullopt;
        const Sample& before = *(at - 1);
        // Past the last sample, and for types where a value in between makes no sense, the
        // previous value is held and restamped with the requested time.
        if (at == h.end() || !isNumericType(tag.type()) || tag.type() == dtDigital) {
            Sample held = before;
            held.time = time;
            return held;
        }
        const Sample& after = *at;
        const double a = number(tag, before), b = number(tag, after);
        // Share of the gap that has passed. With 10 at second 100 and 20 at second 200, time 130
        // gives f = 0.3 and the value 13. The divisor is positive because times are unique and
        // rising. The result carries the larger of the two quality numbers.
        const double f = static_cast<double>(time - before.time) / static_cast<double>(after.time - before.time);
        return numberSample(time, tag.type(), a + (b - a) * f, std::max(before.quality, after.quality));
    }
    }
    return std::nullopt;
}

RangeRead readRange(const Tag& tag, int32_t start, int32_t end, int32_t interval, int historyType, size_t maxCount,
                    const SampleFilter& filter) {
    RangeRead out;
    if (start > end || maxCount == 0) return out;
    const auto& h = tag.history;
    const bool numeric = isNumericType(tag.type());
    // With a filter set, a tag that is not numeric yields nothing, as there is no number to test.
    auto accept = [&](const Sample& s) { return !filter || (numeric && filter(number(tag, s))); };
    auto push = [&](const Sample& s) -> bool {
        if (!accept(s)) return true;
        // The count is checked only once a further accepted sample turns up, so more stays false
        // when exactly maxCount samples match. A false return tells the loops to stop.
        if (out.samples.size() == maxCount) {
            out.more = true;
            return false;
        }
        out.samples.push_back(s);
        return true;
    };

    if (historyType == hdtInterp && interval > 0 && numeric) {
        if (h.empty()) return out;
        int64_t first = start;
        // Rounds up to the next grid point, so that times stay at start plus a multiple of
        // interval. With start 100, interval 60 and the first sample at 250, (150 + 59) / 60 * 60
        // = 180 and reading begins at 280.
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
                // Nothing more within the range ends the loop. Otherwise one interval is taken off
                // the jump because the loop adds it back: from b = 0 with interval 60 and the next
                // sample at 200, b becomes 120 and then 180.
                if (from == h.end() || from->time > end) break;
                // Jump to the bucket of the next sample.
                b += (static_cast<int64_t>(from->time) - b) / interval * interval - interval;
                continue;
            }
            auto lo = std::min_element(from, to, [&](const Sample& x, const Sample& y) { return number(tag, x) < number(tag, y); });
            auto hi = std::max_element(from, to, [&](const Sample& x, const Sample& y) { return number(tag, x) < number(tag, y); });
            // First, lowest, highest and last sample keep the outline of the curve in at most four
            // points. One sample can fill several roles; sorting by time puts equal pointers side
            // by side so that unique can drop the repeats.
            std::vector<const Sample*> picks{&*from, &*lo, &*hi, &*(to - 1)};
            std::sort(picks.begin(), picks.end(), [](const Sample* x, const Sample* y) { return x->time < y->time; });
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

// Returns one float64 sample per bucket that has data, stamped with the bucket's start. Empty
// buckets leave no entry, and an unknown summaryType gives an empty result.
std::vector<Sample> summarize(const Tag& tag, int32_t start, int32_t end, int32_t interval, int summaryType) {
    std::vector<Sample> out;
    if (start > end || !isNumericType(tag.type())) return out;
    // Without an interval the whole range is one bucket; the widening comes before the subtraction
    // so that a wide range does not overflow.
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
        double dev = 0;
        for (auto it = from; it != to; ++it) dev += (number(tag, *it) - mean) * (number(tag, *it) - mean);
        // Divides by n and not n - 1, so a single sample gives a deviation of 0.
        dev = std::sqrt(dev / static_cast<double>(n));
        // Step integral: each sample holds until the next one (or the bucket end).
        double integral = 0;
        // In the bucket 0 to 59, a value of 2 at second 0 and 5 at second 40 add up to 2 * 40 + 5
        // * 20 = 180.
        for (auto it = from; it != to; ++it) {
            const int64_t until = (it + 1 != to) ? (it + 1)->time : e + 1;
            integral += number(tag, *it) * static_cast<double>(until - it->time);
        }
        // Measured from the first sample, since the integral has nothing before it either. The
        // example above gives 180 / 60 = 3.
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

// For each bucket, finds how many seconds the tag held value and how many samples in it equal
// value. Unlike summarize, it also returns buckets without samples, since a value held from
// earlier still adds time; maxBuckets bounds the result.
std::vector<DigitalBucket> digitalSummary(const Tag& tag, int32_t start, int32_t end, int32_t interval,
                                          int32_t value, size_t maxBuckets) {
    std::vector<DigitalBucket> out;
    if (start > end) return out;
    const int64_t step = interval > 0 ? interval : static_cast<int64_t>(end) - start + 1;
    for (int64_t b = start; b <= end && out.size() < maxBuckets; b += step) {
        const int64_t e = std::min<int64_t>(end, b + step - 1);
        DigitalBucket bucket;
        // The value in force at the bucket start counts for the time it holds.
        auto held = valueAt(tag, static_cast<int32_t>(b), At::Before);
        int64_t since = b;
        bool on = held && toInt64(tag.type(), held->raw) == value;
        auto it = lowerAt(tag.history, static_cast<int32_t>(b));
        if (it != tag.history.end() && it->time == b) ++it;  // already taken as held
        // A value carried over from before the bucket adds seconds but no count; only a sample
        // exactly at the start is counted here.
        if (held && held->time == b && on) ++bucket.count;
        for (; it != tag.history.end() && it->time <= e; ++it) {
            // Closes the stretch that ends at this sample. In the bucket 0 to 59 with value held
            // from before, a change away at 20 and back at 50 gives 20 + 10 = 30 seconds and a
            // count of 1.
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
