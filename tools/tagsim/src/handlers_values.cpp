// Snapshots and writes: by id, by name, strings and blobs, raw data writes.
#include <algorithm>
#include <cstring>

#include "plantlink/core/commands.h"
#include "tools/tagsim/src/handlers.h"
#include "tools/tagsim/src/history.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/wire_layouts.h"

namespace tagsim {

using namespace plantlink;

namespace {

// Stores a numeric value given in `valueType` into a tag. A snapshot write
// also archives the value; a history write leaves the snapshot alone.
int writeNumber(HistoryWriter& writer, Tag* tag, int valueType, const uint8_t* raw, int32_t time, int16_t quality,
                bool snapshot) {
    // The checks run before anything is changed, so each early return leaves snapshot and history
    // as they were.
    if (tag == nullptr) return E_QVTE_NOTAG;
    if (!isNumericType(tag->type()) || !isNumericType(valueType)) return E_QVTE_TYPE;
    if (time <= 0) return E_DBERR_TIME;
    Sample s;
    s.time = time;
    s.quality = quality;
    // The sample holds the value in the type of the tag, not in the type it was sent in; readers
    // take the type from the tag.
    convertRaw(valueType, raw, tag->type(), s.raw);
    // A snapshot may not go back in time, though an equal time is accepted: with a snapshot at
    // 100, time 99 is refused and 100 replaces it. History writes skip this test and may fill in
    // older values.
    if (snapshot && tag->hasSnapshot && time < tag->snapshot.time) return E_DBERR_TIME;
    // Must come before the snapshot is touched. If there is no room, the write fails as a whole
    // and does not leave a new snapshot without its history sample.
    if (!writer.reserve(s)) return E_QVTE_MEMORY;
    if (snapshot) {
        tag->snapshot = s;
        tag->hasSnapshot = true;
    }
    writer.add(*tag, s);
    return S_DBERR_OK;
}

// Builds one reply record and puts the reason for a missing value into it. A null tag takes the
// caller's error if there is one, or else E_QVTE_NOTAG.
t_value valueRecord(const Tag* tag, const Sample* s, int error) {
    t_value v{};
    if (tag == nullptr) {
        v.error = static_cast<int16_t>(error ? error : E_QVTE_NOTAG);
        return v;
    }
    v.type = tag->type();
    if (s == nullptr) {
        // The caller's error is not used in this branch; a caller with a more exact code has to
        // set it in the returned record, as historyAtTimes does.
        v.error = E_QVTE_NODATA;
        return v;
    }
    v.time = s->time;
    v.quality = s->quality;
    // For text types the record carries only the length, not the text itself.
    if (isTextType(tag->type())) v.length = static_cast<int32_t>(s->data.size());
    else std::memcpy(v.value.raw, s->raw, 8);
    v.error = static_cast<int16_t>(error);
    return v;
}

// 66, 67, 85, 86: 24-byte entries by id.
Reply writeEntries(ServerContext& ctx, const Request& request, bool snapshot, bool archiveToo) {
    // A payload that is not a whole number of entries is refused before the first write, so it has
    // no partial effect.
    if (request.payload.size() % sizeof(wire::WriteEntry) != 0) return statusReply(request.command, E_DBERR_FAIL);
    Reply r = replyTo(request.command);
    Reader in(request.payload);
    HistoryWriter writer(ctx.db);
    wire::WriteEntry e;
    while (in.read(e)) {
        Tag* tag = ctx.db.byId(e.id);
        int rc;
        // If one of the tag, type or time tests fails, the else branch hands the entry to
        // writeNumber. The same tests fail there and supply the error code, so a write without
        // archiving never reaches the history that way.
        if (snapshot && !archiveToo && tag && isNumericType(tag->type()) && isNumericType(e.type) && e.time > 0) {
            // A raw write that only sets the snapshot.
            tag->snapshot.time = e.time;
            // This path does not compare times, so unlike writeNumber it accepts a value older
            // than the present snapshot.
            tag->snapshot.quality = e.quality;
            convertRaw(e.type, e.value, tag->type(), tag->snapshot.raw);
            tag->hasSnapshot = true;
            rc = 0;
        } else {
            rc = writeNumber(writer, tag, e.type, e.value, e.time, e.quality, snapshot);
        }
        // One result per entry in request order; a refused entry does not stop the rest.
        r.payload.appendValue(static_cast<int16_t>(rc));
    }
    return r;
}

// 68-71: string and blob writes.
Reply writeText(ServerContext& ctx, const Request& request, bool isString, bool snapshot) {
    Reader in(request.payload);
    wire::StringHead head;
    // A negative length is refused before it is cast to an unsigned size.
    if (!in.read(head) || head.length < 0) return statusReply(request.command, E_DBERR_FAIL);
    // An empty value travels as the head alone (no NUL behind it).
    const size_t wanted = head.length == 0 ? 0 : static_cast<size_t>(head.length) + (isString ? 1 : 0);
    // A string of length 5 takes 6 bytes, its NUL included, and a blob of length 5 takes 5. A
    // payload with fewer bytes is refused by the check below.
    const Bytes data = in.take(wanted);
    if (!in.ok()) return statusReply(request.command, E_DBERR_FAIL);
    Tag* tag = ctx.db.byName(fieldText(head.name));
    if (tag == nullptr) return statusReply(request.command, E_QVTE_NOTAG);
    if (tag->type() != (isString ? dtString : dtBlob)) return statusReply(request.command, E_QVTE_TYPE);
    if (head.time <= 0) return statusReply(request.command, E_DBERR_TIME);
    Sample s;
    s.time = head.time;
    s.quality = head.quality;
    // Copies head.length bytes, which leaves out the NUL that was taken along with a string.
    s.data.assign(reinterpret_cast<const char*>(data.data()), static_cast<size_t>(head.length));
    // A string is stored the way fieldText reads a field, while a blob keeps its bytes exactly as
    // sent.
    if (isString) s.data = std::string(fieldText(Bytes(reinterpret_cast<const uint8_t*>(s.data.data()), s.data.size())));
    HistoryWriter writer(ctx.db);
    // A snapshot write keeps the text twice, in the snapshot and in the history, and the second
    // argument tells the writer which case this is. As in writeNumber, this has to come before any
    // change to the tag.
    if (!writer.reserve(s, snapshot)) return statusReply(request.command, E_QVTE_MEMORY);
    if (snapshot) {
        // Copied, not moved, because the same sample goes into the history below, where it is
        // moved.
        tag->snapshot = s;
        tag->hasSnapshot = true;
    }
    writer.add(*tag, std::move(s));
    return statusReply(request.command, S_DBERR_OK);
}

// 73, 74, 81, 82: string and blob reads; at least 92 payload bytes.
Reply readText(ServerContext& ctx, const Request& request, bool isString, bool history) {
    std::string name;
    int32_t time = 0, mode = hrtDefault;
    Reader in(request.payload);
    if (history) {
        wire::StringHistoryRequest q;
        if (!in.read(q)) return statusReply(request.command, E_DBERR_FAIL);
        name = fieldText(q.name);
        time = q.time;
        mode = q.mode;
    } else {
        // A snapshot read needs only the name; bytes behind it are ignored.
        const Bytes field = in.take(wire::kNameSize);
        if (!in.ok()) return statusReply(request.command, E_DBERR_FAIL);
        name = fieldText(field);
    }
    const Tag* tag = ctx.db.byName(name);
    if (tag == nullptr) return statusReply(request.command, E_QVTE_NOTAG);
    if (tag->type() != (isString ? dtString : dtBlob)) return statusReply(request.command, E_QVTE_TYPE);
    std::optional<Sample> s;
    if (!history) {
        // Without a snapshot s stays empty and leads to E_QVTE_NODATA below, just as a history
        // read that finds nothing.
        if (tag->hasSnapshot) s = tag->snapshot;
    } else {
        // hrtCur: the value in force at the time; hrtAfter: the next one
        // after it; hrtDefault: the value at the time or the next one.
        s = valueAt(*tag, time, mode == hrtAfter ? At::After : mode == hrtCur ? At::Before : At::AtOrAfter);
    }
    if (!s) return statusReply(request.command, E_QVTE_NODATA);
    Reply r = replyTo(request.command);
    wire::StringHead head{};
    // Echoes the name as the client sent it, not the one stored in the tag.
    setField(head.name, name);
    head.time = s->time;
    head.quality = s->quality;
    // The length does not count the closing NUL: "abc" is sent as length 3 followed by 4 bytes.
    head.length = static_cast<int32_t>(s->data.size());
    r.payload.appendValue(head);
    r.payload.append(s->data.data(), s->data.size());
    // Added for an empty string too, unlike in a write request, where an empty value is the head
    // alone.
    if (isString) r.payload.appendZeros(1);
    return r;
}

// 80: snapshots by id.
Reply snapshots(ServerContext& ctx, const Request& request) {
    Reply r = replyTo(CMD_GET_SNAPSHOT);
    // Bytes left over after the last whole id are ignored.
    for (int32_t id : readInt32List(request.payload, request.payload.size() / 4)) {
        wire::SnapshotEntry e{};
        const Tag* tag = ctx.db.byId(id);
        if (tag == nullptr) {
            e.error = E_QVTE_NOTAG;
        } else {
            e.type = static_cast<uint16_t>(tag->type());
            // An entry without a snapshot still carries the tag's type, so the client can tell a
            // known tag without data from an unknown one.
            if (tag->hasSnapshot) {
                e.time = tag->snapshot.time;
                e.quality = tag->snapshot.quality;
                std::memcpy(e.value, tag->snapshot.raw, 8);
            } else {
                e.error = E_QVTE_NODATA;
            }
        }
        // If the entries outgrow the payload, the list is given up for a bare status.
        if (!r.payload.appendValue(e)) return statusReply(CMD_GET_SNAPSHOT, E_QVTE_MEMORY);
    }
    return r;
}

// Replies of the name-based reads: flag, n, values (compressed above 1 KiB).
bool appendValueSection(CByteBuffer& out, const std::vector<t_value>& values) {
    // The records are gathered in a buffer of their own, because their total size decides about
    // compression before the section is written.
    CByteBuffer body;
    for (const auto& v : values)
        if (!appendWireValue(body, v)) return false;
    const bool compress = body.size() >= 1024;
    return appendSection(out, static_cast<int32_t>(values.size()), {}, body.bytes(), compress) == SectionStatus::Ok;
}

// 101: snapshots by name.
Reply snapshotsByName(ServerContext& ctx, const Request& request) {
    Section s = readSection(request.payload, 0);
    // The division keeps n * kNameSize from overflowing, and a negative n is refused as well,
    // since the cast makes it huge. Names are then read without a further check.
    if (s.result != 0 || static_cast<size_t>(s.n) > s.body.size() / wire::kNameSize)
        return statusReply(request.command, E_DBERR_FAIL);
    Reader in(s.body);
    auto names = readNames(in, static_cast<size_t>(s.n));
    std::vector<t_value> values;
    for (const auto& name : *names) {
        const Tag* tag = ctx.db.byName(name);
        // The pointer is null both for an unknown name and for a tag without a snapshot.
        // valueRecord tells the two apart by the tag and reports E_QVTE_NOTAG or E_QVTE_NODATA.
        values.push_back(valueRecord(tag, tag && tag->hasSnapshot ? &tag->snapshot : nullptr, 0));
    }
    Reply r = replyTo(request.command);
    if (!appendValueSection(r.payload, values)) return statusReply(request.command, E_QVTE_MEMORY);
    return r;
}

// 102, 104: names then values; results per item.
Reply writeByName(ServerContext& ctx, const Request& request, bool snapshot) {
    Section s = readSection(request.payload, 0);
    // Every item needs both a name and a t_value, so n is checked against the sum of the two
    // sizes.
    if (s.result != 0 || static_cast<size_t>(s.n) > s.body.size() / (wire::kNameSize + sizeof(t_value)))
        return statusReply(request.command, E_DBERR_FAIL);
    Reader in(s.body);
    // Names come first as one block. Once they are read, the reader stands at the first value, and
    // the loop takes one value for each name.
    auto names = readNames(in, static_cast<size_t>(s.n));
    Reply r = replyTo(request.command);
    HistoryWriter writer(ctx.db);
    for (const auto& name : *names) {
        t_value v;
        // Read before the tag is known to exist, because an unknown name still has a value in the
        // body that must be skipped.
        readWireValue(in, v);
        const int rc = writeNumber(writer, ctx.db.byName(name), v.type, v.value.raw, v.time, v.quality, snapshot);
        r.payload.appendValue(static_cast<int16_t>(rc));
    }
    return r;
}

}  // namespace

// The flags passed on differ in meaning from helper to helper: snapshot and archiveToo for
// writeEntries, isString and snapshot for writeText, isString and history for readText.
Reply handleValueCommand(ServerContext& ctx, const Request& request) {
    switch (request.command) {
    case CMD_WRITE_SNAPSHOT: return writeEntries(ctx, request, true, true);
    case CMD_WRITE_HISTORY: return writeEntries(ctx, request, false, true);
    case CMD_DDS_WRITE: return writeEntries(ctx, request, true, true);
    // The only command that passes archiveToo as false, and so the only one that can set a
    // snapshot without a history sample.
    case CMD_DDS_WRITE_NOFLAG: return writeEntries(ctx, request, true, false);
    case CMD_WRITE_SNAPSHOT_STR: return writeText(ctx, request, true, true);
    case CMD_WRITE_SNAPSHOT_BLOB: return writeText(ctx, request, false, true);
    case CMD_WRITE_HISTORY_STR: return writeText(ctx, request, true, false);
    case CMD_WRITE_HISTORY_BLOB: return writeText(ctx, request, false, false);
    // The last argument is true for history here, while for writeText true means snapshot. Mixing
    // them up would still compile.
    case CMD_GET_HISTORY_STR: return readText(ctx, request, true, true);
    case CMD_GET_HISTORY_BLOB: return readText(ctx, request, false, true);
    case CMD_GET_SNAPSHOT_STR: return readText(ctx, request, true, false);
    case CMD_GET_SNAPSHOT_BLOB: return readText(ctx, request, false, false);
    case CMD_GET_SNAPSHOT: return snapshots(ctx, request);
    case CMD_GET_SNAPSHOT_BY_NAME: return snapshotsByName(ctx, request);
    case CMD_WRITE_SNAPSHOT_BY_NAME: return writeByName(ctx, request, true);
    case CMD_WRITE_HISTORY_BY_NAME: return writeByName(ctx, request, false);
    default: return statusReply(request.command, E_DBERR_NOINTERFACE);
    }
}

// Used by the history handlers too.
t_value tagValueRecord(const Tag* tag, const Sample* s, int error) { return valueRecord(tag, s, error); }
// Gives the history handlers the section format of the snapshot replies, as the function behind it
// is local to this source file. A change to that format affects both groups of commands.
bool appendTagValueSection(CByteBuffer& out, const std::vector<t_value>& values) {
    return appendValueSection(out, values);
}

}  // namespace tagsim
