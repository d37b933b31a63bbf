// History reads (by id, filtered, by name, at given times, multi-point),
// summaries and history deletions.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "plantlink/api/history_entries.h"
#include "plantlink/api/history_operations.h"
#include "plantlink/api/request_limits.h"
#include "plantlink/api/value_record.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/wire_layouts.h"

namespace plantlink {

namespace {

void clearRecord(t_value& v, int16_t error = 0) {
    std::memset(&v, 0, sizeof v);
    v.error = error;
}

// Records [from, capacity) as a call leaves the records it did not fill.
void clearFrom(t_value* values, int32_t from, int32_t capacity) {
    if (from < capacity) std::memset(values + from, 0, static_cast<size_t>(capacity - from) * sizeof(t_value));
}

// Where the next page of a range read starts: after the last value read,
// by the interval for an interval-based read, else by one second.
int64_t nextStart(int32_t lastTime, int32_t type, int32_t interval) {
    return static_cast<int64_t>(lastTime) + (type != 0 && interval != 0 ? interval : 1);
}

// The fixed-size history entries behind `skip` bytes of a reply's payload,
// converted into values[0, capacity); the number converted, or -1 when the
// reply is too short to hold its fixed part.
int32_t copyHistoryEntries(const Exchange& ex, size_t skip, t_value* values, int32_t capacity, bool* none = nullptr) {
    if (ex.frame.size() < kHeaderSize + skip) return -1;
    const size_t k = (ex.frame.size() - kHeaderSize - skip) / sizeof(wire::HistoryEntry);
    if (none) *none = k == 0;
    const uint8_t* entries = ex.payload().data() + skip;
    const size_t room = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    const auto n = static_cast<int32_t>(k < room ? k : room);
    historyEntriesToValues(entries, static_cast<size_t>(n), values);
    return n;
}

// One page of a range read: how many values it stored and whether the read
// goes on. A reply that is not a page (a bare header, a link failure, a
// malformed reply) ends the read with its code, which may well be 0.
struct Page {
    int32_t stored = 0;
    bool last = false;
    int32_t code = 0;  // the read's result when it ends here
};

Page endOfRead(int32_t code) { return Page{0, true, code}; }

// Reads a time range page by page until capacity values are read, the
// server says it has no more, or the next start passes end. readPage(from,
// n) asks for the values from `from` and stores them at values + n.
//
// Every page that lets the read go on must move the start forward: a server
// that sends the same page again, or values from before the start, would
// otherwise be asked the same question until the capacity ran out (and a
// page storing nothing, without end). Such a page ends the read as a
// malformed reply; its values are not counted.
template <typename ReadPage>
int32_t readRangePages(int32_t start, int32_t end, int32_t interval, int32_t type, t_value* values,
                       int32_t capacity, int32_t& n, ReadPage readPage) {
    n = 0;
    int64_t from = start;
    while (n < capacity && from <= end) {
        const Page page = readPage(static_cast<int32_t>(from), n);
        const int32_t before = n;
        n += page.stored;
        if (page.last || n >= capacity) return page.code;
        const int64_t next = page.stored > 0 ? nextStart(values[n - 1].time, type, interval) : from;
        if (next <= from) {
            for (int32_t i = before; i < n; ++i) clearRecord(values[i]);
            n = before;
            return E_APIE_BADREPLY;
        }
        from = next;
    }
    return 0;
}

void appendNameBlock(CByteBuffer& body, const char* names, const int32_t* times, size_t count) {
    for (size_t i = 0; i < count; ++i) appendName(body, nameAt(names, i));
    for (size_t i = 0; i < count; ++i) body.appendValue(times[i]);
}

}  // namespace

int32_t HistoryOperations::getHistory(std::string_view name, int32_t start, int32_t end, int32_t interval, int32_t type,
                            std::string_view filter, t_value* values, int32_t capacity, int32_t* count) {
    if (count) *count = 0;
    // Every record the read does not fill is left cleared; the filled ones
    // are written whole, so the array is cleared only behind them.
    t_tagitem tag{};
    if (const int32_t r = tags_.lookupTag(name, tag)) {
        clearFrom(values, 0, capacity);
        return r;
    }
    if (!value::isNumeric(tag.type)) {
        clearFrom(values, 0, capacity);
        return E_QVTE_TYPE;
    }

    int32_t n = 0;
    const int32_t r = readRangePages(start, end, interval, type, values, capacity, n, [&](int32_t from, int32_t read) {
        CByteBuffer& out = link_.scratch();
        uint8_t command;
        if (filter.empty()) {
            command = CMD_GET_HISTORY;
            out.appendValue(wire::HistoryRequest{tag.id, from, end, interval, type});
        } else {
            command = CMD_GET_HISTORY_FILTER;
            out.appendValue(wire::HistoryFilterHead{tag.id, from, end, interval, type, capacity - read,
                                                    static_cast<int32_t>(filter.size())});
            if (!out.append(filter.data(), filter.size())) return endOfRead(E_APIE_MEMORY);
        }
        const Exchange ex = link_.exchange(command, out.bytes());
        if (!ex.parse()) return endOfRead(ex.result());
        bool none = false;
        // A reply too short to hold its fixed part carries no entries to trust.
        const int32_t stored = copyHistoryEntries(ex, wire::kHistoryReplySkip, values + read, capacity - read, &none);
        if (stored < 0) return endOfRead(E_APIE_BADREPLY);
        return Page{stored, none || ex.flag2() == 0};
    });
    clearFrom(values, n, capacity);
    if (count) *count = n;
    return r;
}

int32_t HistoryOperations::getHistoryByName(std::string_view name, int32_t start, int32_t end, int32_t interval, int32_t type,
                                  t_value* values, int32_t* count) {
    if (count == nullptr) return E_APIE_MEMORY;
    const int32_t capacity = *count;
    for (int32_t i = 0; i < capacity; ++i) clearRecord(values[i]);
    *count = 0;
    if (!link_.connected()) return E_APIE_CONNECT;
    if (capacity <= 0) return 0;
    int32_t n = 0;
    const int32_t r = readRangePages(start, end, interval, type, values, capacity, n, [&](int32_t from, int32_t read) {
        wire::RangeRequest request{};
        setField(request.name, name);
        request.start = from;
        request.end = end;
        request.interval = interval;
        request.type = type;
        const Exchange ex =
            link_.exchange(CMD_GET_HISTORY_BY_NAME, {reinterpret_cast<const uint8_t*>(&request), sizeof request});
        if (!ex.parse()) return endOfRead(ex.result());
        const Section section = readSection(ex.payload(), 0);
        const size_t k = section.n > 0 ? static_cast<size_t>(section.n) : 0;
        if (section.result == 0 && section.body.size() < k * sizeof(t_value)) return endOfRead(E_APIE_BADREPLY);
        if (section.result != 0) return endOfRead(section.result);
        Reader in(section.body);
        int32_t stored = 0;
        for (; static_cast<size_t>(stored) < k && read + stored < capacity; ++stored)
            readWireValue(in, values[read + stored]);
        return Page{stored, section.n < 1 || ex.flag2() == 0};
    });
    *count = n;
    return r;
}

int32_t HistoryOperations::getHistorySection(int32_t readType, const char* names, const int32_t* times, t_value* values,
                                   size_t count) {
    for (size_t i = 0; i < count; ++i) clearRecord(values[i]);
    auto fail = [&](int32_t code) {
        for (size_t i = 0; i < count; ++i) values[i].error = static_cast<int16_t>(code);
        return code;
    };
    if (!link_.connected()) return fail(E_APIE_CONNECT);
    CByteBuffer body;
    appendNameBlock(body, names, times, count);
    CByteBuffer& out = link_.scratch();
    const int32_t extra[] = {readType};
    if (appendSection(out, static_cast<int32_t>(count), extra, body.bytes(), compressNamedTimes(count)) !=
        SectionStatus::Ok)
        return fail(E_APIE_MEMORY);
    const Exchange ex = link_.exchange(CMD_GET_HISTORY_AT_TIMES, out.bytes(), count);
    if (!ex.parse()) return ex.result() != 0 ? fail(ex.result()) : 0;
    const Section section = readSection(ex.payload(), 0);
    if (section.result != 0) return fail(section.result);
    Reader in(section.body);
    const size_t stated = section.n > 0 ? static_cast<size_t>(section.n) : 0;
    size_t k = 0;
    for (; k < count && k < stated; ++k) {
        if (!readWireValue(in, values[k])) break;
        if (values[k].time <= 0 && values[k].error == 0) values[k].error = E_DBERR_FAIL;
    }
    if (k < count) {
        for (; k < count; ++k) clearRecord(values[k], E_APIE_BADREPLY);
        return E_APIE_BADREPLY;
    }
    return ex.result();
}

int32_t HistoryOperations::getMultiPoint(int32_t readType, const char* names, const int32_t* times, t_value* values,
                               size_t count) {
    for (size_t i = 0; i < count; ++i) clearRecord(values[i], E_QVTE_NOTAG);
    if (!link_.connected()) return E_APIE_CONNECT;
    std::vector<int32_t> ids;
    if (const int32_t r = tags_.resolveNames(names, count, ids)) return r;
    MultiPointRequest request;
    request.readType = readType;
    std::vector<size_t> collected;
    for (size_t i = 0; i < count; ++i) {
        if (ids[i] == 0) continue;
        collected.push_back(i);
        request.ids.push_back(ids[i]);
        request.times.push_back(times[i]);
    }
    if (collected.empty()) return E_QVTE_NOTAG;
    CByteBuffer& out = link_.scratch();
    if (!appendMultiPointRequest(out, request)) return E_APIE_MEMORY;
    const Exchange ex = link_.exchange(CMD_GET_MULTIPOINT, out.bytes(), collected.size());
    if (!ex.parse()) return ex.result();
    Reader in(ex.payload());
    const int32_t n = in.get<int32_t>();
    for (size_t k = 0; k < collected.size(); ++k) {
        t_value& v = values[collected[k]];
        if (k >= static_cast<size_t>(n)) {
            v.error = E_APIE_BADREPLY;  // the reply holds fewer entries than ids were sent
            continue;
        }
        wire::MultiPointEntry e{};
        in.read(e);
        v.type = e.type;
        std::memcpy(v.value.raw, e.value, sizeof e.value);
        if (v.type == dtString || v.type == dtBlob) std::memset(v.value.raw, 0, sizeof v.value.raw);
        v.time = e.time;
        v.quality = e.quality;
        v.error = e.error;
        if (v.time <= 0 && v.error == 0) v.error = E_DBERR_FAIL;
    }
    return static_cast<size_t>(n) < collected.size() ? E_APIE_BADREPLY : ex.result();
}

int32_t HistoryOperations::getSummary(std::string_view name, int32_t start, int32_t end, int32_t interval, int32_t type,
                            t_value* values, int32_t capacity, int32_t* count) {
    if (count) *count = 0;
    for (int32_t i = 0; i < capacity; ++i) clearRecord(values[i]);
    t_tagitem tag{};
    if (const int32_t r = tags_.lookupTag(name, tag)) return r;
    if (!value::isNumeric(tag.type)) return E_QVTE_TYPE;
    wire::RangeRequest request{};
    setField(request.name, name);
    request.start = start;
    request.end = end;
    request.interval = interval;
    request.type = type;
    const Exchange ex = link_.exchange(CMD_GET_SUMMARY, {reinterpret_cast<const uint8_t*>(&request), sizeof request});
    if (!ex.parse()) return ex.result();
    const int32_t n = copyHistoryEntries(ex, wire::kSummaryReplySkip, values, capacity);
    if (n < 0) return E_APIE_BADREPLY;
    if (count) *count = n;
    return ex.result();
}

int32_t HistoryOperations::getDigitalSummary(std::string_view name, int32_t start, int32_t end, int32_t interval,
                                   int32_t value, int32_t* counts, int32_t* times, int32_t size, int32_t* number) {
    if (number) *number = 0;
    t_tagitem tag{};
    if (const int32_t r = tags_.lookupTag(name, tag)) return r;
    if (tag.type != dtDigital && tag.type != dtInt32) return E_QVTE_TYPE;
    wire::DigitalSummaryRequest request{};
    setField(request.name, name);
    request.start = start;
    request.end = end;
    request.interval = interval;
    request.value = value;
    request.arraySize = size;
    const Exchange ex =
        link_.exchange(CMD_GET_DIGITAL_SUMMARY, {reinterpret_cast<const uint8_t*>(&request), sizeof request});
    if (!ex.parse()) return ex.result();
    const auto summary = readDigitalSummary(ex.payload());
    if (!summary) return E_APIE_BADREPLY;
    // The number reported never passes the arrays the caller gave.
    const size_t n = std::min(summary->counts.size(), static_cast<size_t>(std::max(size, 0)));
    for (size_t i = 0; i < n; ++i) {
        if (counts) counts[i] = summary->counts[i];
        if (times) times[i] = summary->times[i];
    }
    if (number) *number = static_cast<int32_t>(n);
    return ex.result();
}

int32_t HistoryOperations::deleteRange(uint8_t command, std::string_view name, int32_t start, int32_t end) {
    wire::DeleteRangeRequest request{};
    setField(request.name, name);
    request.start = start;
    request.end = end;
    return link_.exchange(command, {reinterpret_cast<const uint8_t*>(&request), sizeof request}).result();
}

int32_t HistoryOperations::deletePoints(const char* names, const int32_t* times, int16_t* results, size_t count) {
    if (!link_.connected()) return E_APIE_CONNECT;
    std::vector<int32_t> ids;
    if (const int32_t r = tags_.resolveNames(names, count, ids)) return r;
    std::vector<size_t> collected;
    CByteBuffer& out = link_.scratch();
    for (size_t i = 0; i < count; ++i) {
        if (ids[i] == 0) {
            results[i] = E_QVTE_NOTAG;
            continue;
        }
        collected.push_back(i);
        out.appendValue(wire::PointEntry{ids[i], times[i]});
    }
    if (collected.empty()) return E_QVTE_NOTAG;
    const Exchange ex = link_.exchange(CMD_DELETE_HISTORY_POINTS, out.bytes(), collected.size());
    if (!ex.parse()) {
        if (ex.result() != 0)
            for (size_t position : collected) results[position] = static_cast<int16_t>(ex.result());
        return ex.result();
    }
    const std::vector<int16_t> list = readInt16List(ex.payload(), collected.size());
    for (size_t k = 0; k < collected.size(); ++k)
        results[collected[k]] = k < list.size() ? list[k] : int16_t{E_APIE_BADREPLY};
    return list.size() < collected.size() ? E_APIE_BADREPLY : ex.result();
}

int32_t HistoryOperations::deletePointsByName(const char* names, const int32_t* times, int16_t* results, size_t count) {
    auto fail = [&](int32_t code) {
        for (size_t i = 0; i < count; ++i) results[i] = static_cast<int16_t>(code);
        return code;
    };
    if (!link_.connected()) return fail(E_APIE_CONNECT);
    CByteBuffer body;
    appendNameBlock(body, names, times, count);
    CByteBuffer& out = link_.scratch();
    if (appendSection(out, static_cast<int32_t>(count), {}, body.bytes(), compressNamedTimes(count)) !=
        SectionStatus::Ok)
        return fail(E_APIE_MEMORY);
    const Exchange ex = link_.exchange(CMD_DELETE_HISTORY_POINTS_BY_NAME, out.bytes(), count);
    if (!ex.parse()) return ex.result() != 0 ? fail(ex.result()) : 0;
    const Section section = readSection(ex.payload(), 0);
    if (section.result != 0) return fail(section.result);
    const size_t stated = section.n > 0 ? static_cast<size_t>(section.n) : 0;
    const std::vector<int16_t> list = readInt16List(section.body, std::min(stated, count));
    for (size_t k = 0; k < count; ++k) results[k] = k < list.size() ? list[k] : int16_t{E_APIE_BADREPLY};
    return list.size() < count ? E_APIE_BADREPLY : ex.result();
}

}  // namespace plantlink
