// Sequence-of-events records: write, read and delete.
#include <algorithm>

#include "plantlink/core/commands.h"
#include "tools/tagsim/src/handlers.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/wire_layouts.h"

namespace tagsim {

using namespace plantlink;

namespace {

// An empty wanted text matches any text; otherwise the match is exact, including case.
bool sameText(std::string_view wanted, std::string_view have) { return wanted.empty() || wanted == have; }

// All three conditions must hold; an empty source or device, or classid 0, leaves that condition
// open.
bool selected(const SoeRecord& r, std::string_view source, std::string_view device, int32_t classid) {
    return sameText(source, fieldText(r.item.source)) && sameText(device, fieldText(r.item.device)) &&
           (classid == 0 || r.item.classid == classid);
}

// Joins seconds and milliseconds into one number to compare. It is 64 bits wide because 1700000000
// s and 250 ms give 1700000000250, far beyond 32 bits.
int64_t key(int32_t time, int32_t ms) { return int64_t{time} * 1000 + ms; }

// Stores one record after checking it; the database's own status becomes the reply's result.
Reply writeSoe(ServerContext& ctx, const Request& request) {
    auto record = readSoe(request.payload);
    if (!record) return statusReply(request.command, E_DBERR_FAIL);
    if (record->item.time <= 0) return statusReply(request.command, E_DBERR_TIME);
    // The four texts are terminated whatever the writer sent.
    record->item.source[63] = record->item.device[63] = 0;
    record->item.desc[255] = record->item.textargs[255] = 0;
    return statusReply(request.command, ctx.db.addSoe(std::move(*record)));
}

// hrtCur: the record at exactly the time; hrtAfter: the first one after it;
// hrtDefault: the first one at or after it.
Reply readSoeReply(ServerContext& ctx, const Request& request) {
    Reader in(request.payload);
    wire::SoeReadRequest q;
    if (!in.read(q)) return statusReply(request.command, E_DBERR_FAIL);
    const int64_t at = key(q.time, q.milliseconds);
    const auto source = fieldText(q.source), device = fieldText(q.device);
    // The first fitting record in stored order is the answer, so "first after" relies on
    // ctx.db.soe() being in time order.
    for (const SoeRecord& r : ctx.db.soe()) {
        const int64_t k = key(r.item.time, r.item.milliseconds);
        // Any mode other than hrtCur and hrtAfter counts as hrtDefault. With records at 5000 and
        // 5250 and a request for 5000, hrtAfter gives 5250 and the other two give 5000.
        const bool timeFits = q.mode == hrtCur ? k == at : q.mode == hrtAfter ? k > at : k >= at;
        if (!timeFits || !selected(r, source, device, q.classid)) continue;
        Reply reply = replyTo(request.command);
        // On failure the partly filled reply is dropped and a fresh one carries only the status.
        if (!appendSoe(reply.payload, r.item, r.binary)) return statusReply(request.command, E_QVTE_MEMORY);
        return reply;
    }
    return statusReply(request.command, E_QVTE_NODATA);
}

// Both ends of the range are included. A range whose start lies after its end matches nothing, and
// the reply is S_DBERR_OK even when no record was removed.
Reply deleteSoe(ServerContext& ctx, const Request& request) {
    Reader in(request.payload);
    wire::SoeDeleteRequest q;
    if (!in.read(q)) return statusReply(request.command, E_DBERR_FAIL);
    const int64_t from = key(q.startTime, q.startMs), to = key(q.endTime, q.endMs);
    const auto source = fieldText(q.source), device = fieldText(q.device);
    ctx.db.removeSoeIf([&](const SoeRecord& r) {
        const int64_t k = key(r.item.time, r.item.milliseconds);
        return k >= from && k <= to && selected(r, source, device, q.classid);
    });
    return statusReply(request.command, S_DBERR_OK);
}

}  // namespace

// Takes no lock itself: handleRequest already holds the database, alone for writing and deleting
// and shared for reading, so a call from elsewhere must lock it first.
Reply handleEventCommand(ServerContext& ctx, const Request& request) {
    switch (request.command) {
    case CMD_WRITE_SOE: return writeSoe(ctx, request);
    case CMD_GET_SOE: return readSoeReply(ctx, request);
    case CMD_DELETE_SOE: return deleteSoe(ctx, request);
    default: return statusReply(request.command, E_DBERR_NOINTERFACE);
    }
}

}  // namespace tagsim
