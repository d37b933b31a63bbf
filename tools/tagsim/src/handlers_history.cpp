// History reads (paged through header flag 2), summaries, multi-point
// reads, history writes by name and deletions.
#include <algorithm>
#include <cstring>
#include <optional>

#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/wire_layouts.h"
#include "tools/tagsim/src/filter_expression.h"
#include "tools/tagsim/src/handlers.h"
#include "tools/tagsim/src/history.h"

namespace tagsim {

using namespace plantlink;

namespace {

// Entries that fit one reply whatever the page size says.
size_t pageLimit(const ServerContext& ctx, size_t entrySize) {
    // 1 KiB of the payload is kept back for what precedes the entries, such as an echoed request.
    // The division rounds down, so an entry that would fit only in part is not counted.
    const size_t fit = (kMaxPayload - 1024) / entrySize;
    // A page size of zero or below is raised to 1 before the cast. Without that, a negative
    // setting would turn into a huge unsigned limit and zero would give pages without entries.
    return std::min<size_t>(static_cast<size_t>(std::max(ctx.pageSize, 1)), fit);
}

// The type comes from the tag and the eight value bytes are copied untouched, so the caller must
// pass a tag whose type matches the way s.raw is encoded.
wire::HistoryEntry entryOf(const Tag& tag, const Sample& s) {
    wire::HistoryEntry e{};
    e.time = s.time;
    e.quality = s.quality;
    e.type = static_cast<uint16_t>(tag.type());
    std::memcpy(e.value, s.raw, 8);
    return e;
}

// A by-name range request and the numeric tag it names, or the reply that
// refuses it.
struct NamedRange {
    wire::RangeRequest request{};
    const Tag* tag = nullptr;
    // While this is set, tag may be null or of a non-numeric type, so callers test it before they
    // use anything else in the struct.
    std::optional<Reply> refusal;
};

// Shared first step of historyByName and summary. The checks run from payload to name to type and
// the first failure decides the reply, so an unknown name is reported as E_QVTE_NOTAG and its type
// is never looked at.
NamedRange numericRangeByName(ServerContext& ctx, const Request& request) {
    NamedRange range;
    Reader in(request.payload);
    if (!in.read(range.request)) {
        range.refusal = statusReply(request.command, E_DBERR_FAIL);
        return range;
    }
    range.tag = ctx.db.byName(fieldText(range.request.name));
    if (range.tag == nullptr)
        range.refusal = statusReply(request.command, E_QVTE_NOTAG);
    else if (!isNumericType(range.tag->type()))
        range.refusal = statusReply(request.command, E_QVTE_TYPE);
    return range;
}

// 72 and 94: by id, 20 request bytes echoed, then 16-byte entries.
Reply historyById(ServerContext& ctx, const Request& request, bool filtered) {
    Reader in(request.payload);
    wire::HistoryRequest q{};
    // SIZE_MAX stands for no limit set by the client. The std::min further down then always picks
    // the page limit.
    size_t wanted = SIZE_MAX;
    SampleFilter filter;
    if (filtered) {
        wire::HistoryFilterHead head;
        // A negative length has to be refused before the cast below, because -1 as size_t would
        // ask for the largest possible block.
        if (!in.read(head) || head.expressionLength < 0) return statusReply(request.command, E_DBERR_FAIL);
        const Bytes expression = in.take(static_cast<size_t>(head.expressionLength));
        // A length that runs past the end of the payload shows up here, through the state of the
        // reader.
        if (!in.ok()) return statusReply(request.command, E_DBERR_FAIL);
        // The filtered head is reduced to the plain request layout, so both commands share the
        // rest of the function. The echo in the reply is therefore the plain request too, without
        // the wanted count or the expression.
        q = {head.id, head.start, head.end, head.interval, head.type};
        // Zero or a negative count leaves the page limit alone in force.
        if (head.wanted > 0) wanted = static_cast<size_t>(head.wanted);
        if (!expression.empty()) {
            auto parsed = parseFilter(fieldText(expression));
            if (!parsed) return statusReply(request.command, E_DBERR_FAIL);
            filter = std::move(*parsed);
        }
    } else if (!in.read(q)) {
        return statusReply(request.command, E_DBERR_FAIL);
    }
    const Tag* tag = ctx.db.byId(q.id);
    if (tag == nullptr) return statusReply(request.command, E_QVTE_NOTAG);
    if (!isNumericType(tag->type())) return statusReply(request.command, E_QVTE_TYPE);
    // The smaller limit wins. With a page size of 500 that fits the payload, wanted = 20 reads up
    // to 20 samples, while wanted = 0 reads up to 500.
    const size_t limit = std::min(pageLimit(ctx, sizeof(wire::HistoryEntry)), wanted);
    const RangeRead read = readRange(*tag, q.start, q.end, q.interval, q.type, limit, filter);
    // Nothing passed within the points one request may look at: say so
    // rather than pretend the range is empty.
    if (read.exhausted) return statusReply(request.command, E_QVTE_TIMEOUT);
    Reply r = replyTo(request.command);
    r.payload.appendValue(q);
    // The samples were read from this same tag, so its type describes their raw bytes.
    for (const Sample& s : read.samples) r.payload.appendValue(entryOf(*tag, s));
    // Header flag 2 tells the client whether the range holds more than this reply carries.
    r.flag2 = read.more ? 1 : 0;
    return r;
}

// 103: by name; flag, n, value records.
Reply historyByName(ServerContext& ctx, const Request& request) {
    NamedRange range = numericRangeByName(ctx, request);
    // The reply is moved out of the optional, which is fine because range is not used again after
    // this return.
    if (range.refusal) return std::move(*range.refusal);
    // A reference into range, valid until the function returns.
    const wire::RangeRequest& q = range.request;
    const Tag* tag = range.tag;
    // The limit is worked out from the size of t_value, the record sent here, and not from the
    // history entry that historyById sends.
    const RangeRead read = readRange(*tag, q.start, q.end, q.interval, q.type, pageLimit(ctx, sizeof(t_value)));
    if (read.exhausted) return statusReply(request.command, E_QVTE_TIMEOUT);
    std::vector<t_value> values;
    // Tag and sample both exist at this point, so passing error 0 yields a record with time,
    // quality and value filled in.
    for (const Sample& s : read.samples) values.push_back(tagValueRecord(tag, &s, 0));
    Reply r = replyTo(request.command);
    // When the section cannot be built, the started reply is dropped and a bare status goes out,
    // so the client never gets half a list.
    if (!appendTagValueSection(r.payload, values)) return statusReply(request.command, E_QVTE_MEMORY);
    r.flag2 = read.more ? 1 : 0;
    return r;
}

// 78: 96 request bytes echoed, then one 16-byte entry per interval.
Reply summary(ServerContext& ctx, const Request& request) {
    NamedRange range = numericRangeByName(ctx, request);
    if (range.refusal) return std::move(*range.refusal);
    const wire::RangeRequest& q = range.request;
    const Tag* tag = range.tag;
    // Only types from hstAverage to hstIntegralAvg are summaries this handler computes. The test
    // comes after the tag checks, so an unknown name is reported before a wrong type.
    if (q.type < hstAverage || q.type > hstIntegralAvg) return statusReply(request.command, E_DBERR_FAIL);
    Reply r = replyTo(request.command);
    r.payload.appendValue(q);
    // Summary entries are labelled dtFloat64 whatever the type of the tag in the database. entryOf
    // takes its label from a tag, so this temporary one exists only to carry that type and is
    // never stored.
    Tag asDouble;
    asDouble.attr.type = dtFloat64;
    for (const Sample& s : summarize(*tag, q.start, q.end, q.interval, q.type)) r.payload.appendValue(entryOf(asDouble, s));
    return r;
}

// 93: counts and seconds of a digital value per interval.
Reply digitalSummaryReply(ServerContext& ctx, const Request& request) {
    Reader in(request.payload);
    wire::DigitalSummaryRequest q;
    if (!in.read(q)) return statusReply(request.command, E_DBERR_FAIL);
    const Tag* tag = ctx.db.byName(fieldText(q.name));
    if (tag == nullptr) return statusReply(request.command, E_QVTE_NOTAG);
    // Besides digital tags, dtInt32 tags are accepted; other types are refused.
    if (tag->type() != dtDigital && tag->type() != dtInt32) return statusReply(request.command, E_QVTE_TYPE);
    // The client's array size is forced into 0 to 100000 before the cast, which bounds the work
    // and the reply: -5 becomes 0 and 250000 becomes 100000.
    const size_t buckets = static_cast<size_t>(std::clamp(q.arraySize, 0, 100000));
    const auto result = digitalSummary(*tag, q.start, q.end, q.interval, q.value, buckets);
    Reply r = replyTo(request.command);
    // The count sent is the number of intervals produced, which the client needs to find where the
    // second array starts.
    r.payload.appendValue(static_cast<int32_t>(result.size()));
    // All counts go out first and all seconds after them. Entry i of one array belongs to entry i
    // of the other, so both loops must walk result in the same order.
    for (const auto& b : result) r.payload.appendValue(b.count);
    for (const auto& b : result) r.payload.appendValue(b.seconds);
    return r;
}

// Both callers check that the read type lies between mprtBefore and mprtInterp before they use the
// result, so the default branch serves mprtInterp and is no check of its own.
At pointMode(int32_t readType) {
    switch (readType) {
    case mprtBefore: return At::Before;
    case mprtAfter: return At::AtOrAfter;
    default: return At::Interpolated;
    }
}

// 89: value of each id at its time.
Reply multiPoint(ServerContext& ctx, const Request& request) {
    auto q = readMultiPointRequest(request.payload);
    if (!q) return statusReply(request.command, E_DBERR_FAIL);
    // An unknown read type does not refuse the request as a whole. Each known tag gets
    // E_DBERR_FAIL in its own entry, so the reply still has one entry per id.
    const bool known = q->readType >= mprtBefore && q->readType <= mprtInterp;
    Reply r = replyTo(request.command);
    r.payload.appendValue(static_cast<int32_t>(q->ids.size()));
    for (size_t i = 0; i < q->ids.size(); ++i) {
        // A fresh zeroed entry for each id, so a failed one carries no time or value from the id
        // before it.
        wire::MultiPointEntry e{};
        const Tag* tag = ctx.db.byId(q->ids[i]);
        if (tag == nullptr) {
            e.error = E_QVTE_NOTAG;
        } else {
            e.type = static_cast<uint16_t>(tag->type());
            // valueAt runs only for a valid read type and a numeric tag. The chain below repeats
            // both tests to pick the error: a bad read type outranks a wrong tag type, which
            // outranks a missing value.
            auto s = known && isNumericType(tag->type()) ? valueAt(*tag, q->times[i], pointMode(q->readType))
                                                         : std::nullopt;
            if (!known) e.error = E_DBERR_FAIL;
            else if (!isNumericType(tag->type())) e.error = E_QVTE_TYPE;
            else if (!s) e.error = E_QVTE_NODATA;
            else {
                e.time = s->time;
                e.quality = s->quality;
                std::memcpy(e.value, s->raw, 8);
            }
        }
        // Appended for failures as well, because the client matches entries to its ids by
        // position.
        r.payload.appendValue(e);
    }
    return r;
}

// 105: names and times; value records.
Reply historyAtTimes(ServerContext& ctx, const Request& request) {
    // The section carries one extra integer ahead of its body, the read type.
    Section s = readSection(request.payload, 1);
    // Each item needs a name and a 4-byte time. Dividing the body size avoids an overflow in n *
    // size, and a negative n becomes huge in the cast and fails too. The reads below rely on this
    // check and do not test for a short body.
    if (s.result != 0 || static_cast<size_t>(s.n) > s.body.size() / (wire::kNameSize + 4))
        return statusReply(request.command, E_DBERR_FAIL);
    const int32_t readType = s.extra[0];
    Reader in(s.body);
    // All names lie ahead of all times, so reading every name leaves the reader at the first time.
    auto names = readNames(in, static_cast<size_t>(s.n));
    std::vector<t_value> values;
    for (const auto& name : *names) {
        // The time is taken before the tag is looked up and for unknown names too. Skipping one
        // would pair every later name with the wrong time.
        const int32_t time = in.get<int32_t>();
        const Tag* tag = ctx.db.byName(name);
        std::optional<Sample> sample;
        if (tag && isNumericType(tag->type()) && readType >= mprtBefore && readType <= mprtInterp)
            sample = valueAt(*tag, time, pointMode(readType));
        int error = 0;
        // An unknown name leaves error at 0, since tagValueRecord itself reports E_QVTE_NOTAG for
        // a null tag.
        if (tag && !isNumericType(tag->type())) error = E_QVTE_TYPE;
        else if (tag && (readType < mprtBefore || readType > mprtInterp)) error = E_DBERR_FAIL;
        t_value v = tagValueRecord(tag, sample ? &*sample : nullptr, error);
        // tagValueRecord answers E_QVTE_NODATA for a known tag without a sample, whatever error it
        // is given, so the more exact code has to be written over it afterwards.
        if (error != 0) v.error = static_cast<int16_t>(error);
        values.push_back(v);
    }
    Reply r = replyTo(request.command);
    if (!appendTagValueSection(r.payload, values)) return statusReply(request.command, E_QVTE_MEMORY);
    return r;
}

// Stores one value in the history and leaves the snapshot alone. All checks come before the add,
// so a refused value changes nothing in the tag.
int writeHistoryValue(HistoryWriter& writer, Tag* tag, const t_value& v) {
    if (tag == nullptr) return E_QVTE_NOTAG;
    if (!isNumericType(tag->type()) || !isNumericType(v.type)) return E_QVTE_TYPE;
    if (v.time <= 0) return E_DBERR_TIME;
    Sample s;
    s.time = v.time;
    s.quality = v.quality;
    // The value is converted from the type the client sent to the type of the tag, so the stored
    // samples of a tag share one encoding.
    convertRaw(v.type, v.value.raw, tag->type(), s.raw);
    // Room has to be reserved before the add; a refusal here ends the write with the tag
    // unchanged.
    if (!writer.reserve(s)) return E_QVTE_MEMORY;
    writer.add(*tag, s);
    return S_DBERR_OK;
}

// 112: many values of one tag; answered with the write-history reply command.
Reply writeTagHistory(ServerContext& ctx, const Request& request) {
    Section s = readSection(request.payload, 0);
    // The body is one name followed by n records. The test against kNameSize must come first, as
    // the unsigned subtraction after it would wrap around for a shorter body.
    if (s.result != 0 || s.body.size() < wire::kNameSize ||
        static_cast<size_t>(s.n) > (s.body.size() - wire::kNameSize) / sizeof(t_value))
        return statusReply(request.command, E_DBERR_FAIL);
    Reader in(s.body);
    auto name = readNames(in, 1);
    // The single lookup serves all values. An unknown name is not refused here: writeHistoryValue
    // returns E_QVTE_NOTAG for each value, so the reply still holds n results.
    Tag* tag = ctx.db.byName((*name)[0]);
    Reply r = replyTo(CMD_WRITE_HISTORY_BY_NAME);
    HistoryWriter writer(ctx.db);
    for (int32_t i = 0; i < s.n; ++i) {
        t_value v;
        // Each record is read even if its write is then refused, which keeps the reader in step
        // with the next one.
        readWireValue(in, v);
        r.payload.appendValue(static_cast<int16_t>(writeHistoryValue(writer, tag, v)));
    }
    return r;
}

// 83, 113: delete a range by name; the header alone answers.
Reply deleteRangeReply(ServerContext& ctx, const Request& request) {
    Reader in(request.payload);
    wire::DeleteRangeRequest q;
    if (!in.read(q)) return statusReply(request.command, E_DBERR_FAIL);
    Tag* tag = ctx.db.byName(fieldText(q.name));
    if (tag == nullptr) return statusReply(request.command, E_QVTE_NOTAG);
    // Equal bounds are accepted; only a start after the end is refused.
    if (q.start > q.end) return statusReply(request.command, E_DBERR_TIME);
    // The outcome is not looked at, so a range without any samples is answered with S_DBERR_OK as
    // well.
    deleteRange(*tag, q.start, q.end);
    return statusReply(request.command, S_DBERR_OK);
}

// Turns the outcome for one point into a result code. A known tag without a point at that time
// gives E_DBERR_NOVAL, unlike the range deletion, which does not report an empty range.
int deletePointResult(Tag* tag, int32_t time) {
    if (tag == nullptr) return E_QVTE_NOTAG;
    return deletePoint(*tag, time) ? S_DBERR_OK : E_DBERR_NOVAL;
}

// 79: (id, time) pairs.
Reply deletePointsById(ServerContext& ctx, const Request& request) {
    Reply r = replyTo(request.command);
    // The request has no count. Entries are read until no whole one is left, so an empty payload
    // gives a reply without results, and each pair gets one 16-bit code in request order.
    Reader in(request.payload);
    wire::PointEntry e;
    while (in.read(e)) r.payload.appendValue(static_cast<int16_t>(deletePointResult(ctx.db.byId(e.id), e.time)));
    return r;
}

// 114: names then times; results in a section.
Reply deletePointsByName(ServerContext& ctx, const Request& request) {
    Section s = readSection(request.payload, 0);
    // Same bound as in historyAtTimes: n names and n times of 4 bytes must fit the body, and a
    // negative n fails as well.
    if (s.result != 0 || static_cast<size_t>(s.n) > s.body.size() / (wire::kNameSize + 4))
        return statusReply(request.command, E_DBERR_FAIL);
    Reader in(s.body);
    auto names = readNames(in, static_cast<size_t>(s.n));
    CByteBuffer results;
    // One time is consumed for each name, known or not, so names and times stay paired.
    for (const auto& name : *names)
        results.appendValue(static_cast<int16_t>(deletePointResult(ctx.db.byName(name), in.get<int32_t>())));
    Reply r = replyTo(request.command);
    // A result takes 2 bytes, so compression is asked for from 512 names up (512 * 2 = 1024).
    appendSection(r.payload, s.n, {}, results.bytes(), results.size() >= 1024);
    return r;
}

}  // namespace

// Selects the handler by command number. A command without a case here is answered with
// E_DBERR_NOINTERFACE under its own number, so a new history command needs a case as well as a
// handler.
Reply handleHistoryCommand(ServerContext& ctx, const Request& request) {
    switch (request.command) {
    case CMD_GET_HISTORY: return historyById(ctx, request, false);
    case CMD_GET_HISTORY_FILTER: return historyById(ctx, request, true);
    case CMD_GET_HISTORY_BY_NAME: return historyByName(ctx, request);
    case CMD_GET_SUMMARY: return summary(ctx, request);
    case CMD_GET_DIGITAL_SUMMARY: return digitalSummaryReply(ctx, request);
    case CMD_GET_MULTIPOINT: return multiPoint(ctx, request);
    case CMD_GET_HISTORY_AT_TIMES: return historyAtTimes(ctx, request);
    case CMD_WRITE_TAG_HISTORY: return writeTagHistory(ctx, request);
    // Both commands share one request layout and one handler; the reply tells them apart only by
    // the echoed command number.
    case CMD_DELETE_HISTORY:
    case CMD_DELETE_HISTORY_BY_NAME: return deleteRangeReply(ctx, request);
    case CMD_DELETE_HISTORY_POINTS: return deletePointsById(ctx, request);
    case CMD_DELETE_HISTORY_POINTS_BY_NAME: return deletePointsByName(ctx, request);
    default: return statusReply(request.command, E_DBERR_NOINTERFACE);
    }
}

}  // namespace tagsim
