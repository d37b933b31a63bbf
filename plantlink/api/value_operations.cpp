// Current values and value writes: by tag id (names resolved through the
// caches), by tag name, and the string and blob values.
#include <algorithm>
#include <cstring>
#include <new>

#include "plantlink/api/request_limits.h"
#include "plantlink/api/value_operations.h"
#include "plantlink/api/value_record.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/lzo_block.h"
#include "plantlink/core/name_field.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/wire_layouts.h"

namespace plantlink {

namespace {

// The old content is overwritten unread, so the caller's records may come uninitialised.
void clearRecord(t_value& v, int16_t error) {
    std::memset(&v, 0, sizeof v);
    v.error = error;
}

// A received record never carries a pointer: string and blob data travel
// only through the string and blob commands.
void dropPointer(t_value& v) {
    // Raw bytes from the reply would otherwise stand where value.str and value.blob expect an
    // address.
    if (v.type == dtString || v.type == dtBlob) std::memset(v.value.raw, 0, sizeof v.value.raw);
}

// Treats a record without a positive time as a failed read, but leaves an error the server already
// reported.
void markMissingTime(t_value& v) {
    if (v.time <= 0 && v.error == 0) v.error = E_DBERR_FAIL;
}

// Tells the text commands from the blob ones for writeString and readString; a command not listed
// here is handled as a blob command.
bool isStringCommand(uint8_t c) {
    return c == CMD_WRITE_SNAPSHOT_STR || c == CMD_WRITE_HISTORY_STR || c == CMD_GET_SNAPSHOT_STR ||
           c == CMD_GET_HISTORY_STR;
}

// The names of a batch, one 80-byte field each, written in place.
bool appendNameFields(CByteBuffer& out, const char* names, size_t count) {
    uint8_t* fields = out.reserveTail(count * kNameField);
    if (fields == nullptr) return false;
    for (size_t i = 0; i < count; ++i)
        copyNameField(fields + i * kNameField, reinterpret_cast<const uint8_t*>(names) + i * kNameField);
    out.extend(count * kNameField);
    return true;
}

// Per-item int16 results into the records' error fields; a reply holding
// fewer results than items is malformed and the items without one get 196.
int32_t storeResults(Bytes payload, t_value* const* targets, size_t count) {
    const std::vector<int16_t> results = readInt16List(payload, count);
    // Result k belongs to the k-th item sent, which need not be values[k]: when writeValues
    // refuses the second of three items, the second result goes to the third. An item's own error
    // does not fail the call.
    for (size_t k = 0; k < count; ++k) targets[k]->error = k < results.size() ? results[k] : int16_t{E_APIE_BADREPLY};
    return results.size() < count ? E_APIE_BADREPLY : 0;
}

}  // namespace

// The slots own the buffers of the last text and blob read, so pointers handed out by readString
// end here.
ValueOperations::~ValueOperations() {
    value::release(stringSlot_);
    value::release(blobSlot_);
}

int32_t ValueOperations::getSnapshot(const char* names, t_value* values, size_t count) {
    for (size_t i = 0; i < count; ++i) clearRecord(values[i], E_QVTE_NOTAG);
    if (!link_.connected()) return E_APIE_CONNECT;
    std::vector<int32_t>& ids = ids_;
    if (const int32_t r = tags_.resolveNames(names, count, ids)) return r;
    CByteBuffer& out = link_.scratch();
    // The resolved ids are written in place, four bytes each, in name order.
    uint8_t* idBytes = out.reserveTail(count * sizeof(int32_t));
    if (idBytes == nullptr) return E_APIE_MEMORY;
    size_t resolved = 0;
    for (size_t i = 0; i < count; ++i) {
        storeLe<int32_t>(idBytes + resolved * sizeof(int32_t), ids[i]);
        resolved += ids[i] != 0;
    }
    out.extend(resolved * sizeof(int32_t));
    if (resolved == 0) return E_QVTE_NOTAG;
    const Exchange ex = link_.exchange(CMD_GET_SNAPSHOT, out.bytes(), resolved);
    if (!ex.parse()) return ex.result();
    const Bytes payload = ex.payload();
    if (payload.size() < resolved * sizeof(wire::SnapshotEntry)) {
        for (size_t i = 0; i < count; ++i)
            if (ids[i] != 0) values[i].error = E_APIE_BADREPLY;
        return E_APIE_BADREPLY;
    }
    // The k-th entry belongs to the k-th resolved name.
    const uint8_t* entry = payload.data();
    for (size_t i = 0; i < count; ++i) {
        if (ids[i] == 0) continue;
        wire::SnapshotEntry e;
        std::memcpy(&e, entry, sizeof e);
        entry += sizeof e;
        t_value& v = values[i];
        v.type = e.type;
        v.length = 0;
        std::memcpy(v.value.raw, e.value, sizeof e.value);
        v.time = e.time;
        v.quality = e.quality;
        v.error = e.error;
        dropPointer(v);
        markMissingTime(v);
    }
    return 0;
}

int32_t ValueOperations::writeValues(bool history, const char* names, t_value* values, size_t count) {
    if (!link_.connected()) return E_APIE_CONNECT;
    std::vector<int32_t>& ids = ids_;
    if (const int32_t r = tags_.resolveNames(names, count, ids)) return r;
    std::vector<t_value*> collected;
    CByteBuffer& out = link_.scratch();
    for (size_t i = 0; i < count; ++i) {
        t_value& v = values[i];
        if (ids[i] == 0 || (!history && v.time == 0)) {
            v.error = E_QVTE_NOTAG;
            continue;
        }
        if (!value::isNumeric(v.type)) {
            v.error = E_QVTE_TYPE;
            continue;
        }
        wire::WriteEntry e{};
        e.id = ids[i];
        e.time = v.time;
        copyWireValueBytes(v, e.value);  // a 4-byte value goes out with zeros behind it
        e.quality = v.quality;
        e.type = static_cast<uint16_t>(v.type);
        out.appendValue(e);
        collected.push_back(&v);
    }
    if (collected.empty()) return E_QVTE_NOTAG;
    const Exchange ex = link_.exchange(history ? CMD_WRITE_HISTORY : CMD_WRITE_SNAPSHOT, out.bytes(), collected.size());
    if (!ex.parse()) {
        if (ex.result() != 0)
            for (t_value* v : collected) v->error = static_cast<int16_t>(ex.result());
        return ex.result();
    }
    return storeResults(ex.payload(), collected.data(), collected.size());
}

// Sends one text or blob as a StringHead followed by its bytes. Both the record and the tag must
// have the type the command implies; nothing is converted here.
int32_t ValueOperations::writeString(uint8_t command, std::string_view name, const t_value& v) {
    const bool text = isStringCommand(command);
    if (v.type != (text ? dtString : dtBlob)) return E_QVTE_TYPE;
    if (!link_.connected()) return E_APIE_CONNECT;
    // A positive length without a buffer would make the append below read from null.
    if (v.length < 0 || (v.length > 0 && v.value.blob == nullptr)) return E_APIE_MEMORY;
    t_tagitem tag{};
    if (const int32_t r = tags_.lookupTag(name, tag)) return r;
    if (tag.type != (text ? dtString : dtBlob)) return E_QVTE_TYPE;
    wire::StringHead head{};
    setField(head.name, name);
    head.time = v.time;
    head.quality = v.quality;
    head.error = v.error;
    head.length = v.length;
    CByteBuffer& out = link_.scratch();
    bool ok = out.appendValue(head);
    if (v.length > 0) {
        ok = ok && out.append(v.value.blob, static_cast<size_t>(v.length));
        // The NUL is not counted in head.length: "abc" sends length 3 and four bytes, an empty
        // text sends the head alone.
        if (text) ok = ok && out.appendZeros(1);
    }
    if (!ok) return E_APIE_MEMORY;
    return link_.exchange(command, out.bytes()).result();
}

// Asks for one text or blob and stores it in the slot of its kind, so a text read leaves the last
// blob intact. time and mode are used only by the two history commands. *out stays null unless the
// slot was filled.
int32_t ValueOperations::readString(uint8_t command, std::string_view name, int32_t time, int32_t mode, t_value** out) {
    if (out) *out = nullptr;
    if (!link_.connected()) return E_APIE_CONNECT;
    const bool text = isStringCommand(command);
    t_tagitem tag{};
    if (const int32_t r = tags_.lookupTag(name, tag)) return r;
    if (tag.type != (text ? dtString : dtBlob)) return E_QVTE_TYPE;
    CByteBuffer& request = link_.scratch();
    if (command == CMD_GET_HISTORY_STR || command == CMD_GET_HISTORY_BLOB) {
        wire::StringHistoryRequest r{};
        setField(r.name, name);
        r.time = time;
        r.mode = mode;
        request.appendValue(r);
    } else {
        appendName(request, name);
    }
    const Exchange ex = link_.exchange(command, request.bytes());
    if (!ex.parse()) return ex.result();
    const Bytes payload = ex.payload();
    Reader in(payload);
    in.skip(80);
    const int32_t replyTime = in.get<int32_t>();
    const int16_t quality = in.get<int16_t>();
    const int16_t error = in.get<int16_t>();
    const int32_t length = in.get<int32_t>();
    // The stated length must lie within the reply.
    if (length < 0 || static_cast<size_t>(length) > in.remaining()) return E_APIE_BADREPLY;
    const Bytes data = in.take(static_cast<size_t>(length));
    t_value& slot = text ? stringSlot_ : blobSlot_;
    if (text) {
        // setString does nothing for an empty text, so the old text has to go first.
        value::clear(slot, dtString);
        if (length > 0 && !value::setString(slot, fieldText(data))) return E_APIE_MEMORY;
    } else {
        // An empty blob empties the slot: the previous read's bytes must not
        // pass for this one's.
        value::clear(slot, dtBlob);
        if (length > 0 && !value::setBlob(slot, data.data(), data.size())) return E_APIE_MEMORY;
    }
    // Set after the content, because clear zeroes the whole record including these fields.
    slot.time = replyTime;
    slot.quality = quality;
    slot.error = error;
    if (out) *out = &slot;
    return ex.result();
}

int32_t ValueOperations::getSnapshotByName(const char* names, t_value* values, size_t count) {
    // Every path writes each record once: a failure clears them all with its
    // code, a reply fills them (a large one is decompressed into them).
    auto fail = [&](int32_t code) {
        for (size_t i = 0; i < count; ++i) clearRecord(values[i], static_cast<int16_t>(code));
        return code;
    };
    if (!link_.connected()) return fail(E_APIE_CONNECT);
    const std::vector<uint8_t>* kept = requests_.find(names, count);
    Bytes request = kept ? Bytes(*kept) : Bytes();
    if (kept == nullptr) {
        // Fields already as the request carries them are sent from where
        // they lie; others are cleaned into the body first.
        Bytes fields(reinterpret_cast<const uint8_t*>(names), count * kNameField);
        bool clean = true;
        for (size_t i = 0; i < count && clean; ++i) clean = isCleanNameField(fields.data() + i * kNameField);
        if (!clean) {
            names_.clear();
            if (!appendNameFields(names_, names, count)) return fail(E_APIE_MEMORY);
            fields = names_.bytes();
        }
        CByteBuffer& out = link_.scratch();
        const bool compress = compressSnapshotNames(count);
        if (appendSection(out, static_cast<int32_t>(count), {}, fields, compress) != SectionStatus::Ok)
            return fail(E_APIE_MEMORY);
        request = out.bytes();
        // A compressed body is kept for the same names next time: comparing
        // their texts costs far less than compressing them again.
        if (compress) keepRequest(names, count, request);
    }
    const Exchange ex = link_.exchange(CMD_GET_SNAPSHOT_BY_NAME, request, count);
    if (!ex.parse()) return fail(ex.result());

    // The records are t_value images: they are decompressed straight into
    // the caller's array when they fit it, else read from the section.
    Reader in(ex.payload());
    const bool compressed = in.get<int32_t>() != 0;
    const int32_t stated = in.get<int32_t>();
    if (!in.ok() || stated < 0) return fail(E_APIE_BADREPLY);
    const Bytes rest = in.rest();
    const std::span<uint8_t> room(reinterpret_cast<uint8_t*>(values), count * sizeof(t_value));
    Section section;
    Bytes records = rest;
    if (compressed) {
        const int32_t length = statedBlockLength(rest);
        if (length >= 0 && static_cast<size_t>(length) <= room.size()) {
            if (decompressBlockInto(rest, room) != BlockError::None) return fail(E_APIE_MEMORY);
            records = room.first(static_cast<size_t>(length));
        } else {
            section = readSection(ex.payload(), 0);
            if (section.result != 0) return fail(section.result);
            records = section.body;
        }
    }
    const size_t whole = std::min({count, static_cast<size_t>(stated), records.size() / sizeof(t_value)});
    const bool inPlace = records.data() == room.data();
    for (size_t k = 0; k < whole; ++k) {
        t_value& v = values[k];
        if (!inPlace) std::memcpy(&v, records.data() + k * sizeof(t_value), sizeof v);
        dropPointer(v);
        markMissingTime(v);
    }
    // Fewer records than names: the rest is missing from a malformed reply.
    if (whole < count) {
        for (size_t k = whole; k < count; ++k) clearRecord(values[k], E_APIE_BADREPLY);
        return E_APIE_BADREPLY;
    }
    return 0;
}

void ValueOperations::keepRequest(const char* names, size_t count, Bytes request) {
    requests_.keep(names, count, request.size(), [&]() -> std::optional<std::vector<uint8_t>> {
        try {
            return std::vector<uint8_t>(request.begin(), request.end());
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    });
}

// The body holds all names first and then all values, so with three items the values start at byte
// 240. Every item is sent, and the results match values one to one.
int32_t ValueOperations::writeByName(uint8_t command, const char* names, t_value* values, size_t count) {
    if (!link_.connected()) return E_APIE_CONNECT;
    CByteBuffer body;
    bool ok = appendNameFields(body, names, count);
    for (size_t i = 0; i < count; ++i) ok = ok && appendWireValue(body, values[i]);
    if (!ok) return E_APIE_MEMORY;
    CByteBuffer& out = link_.scratch();
    if (appendSection(out, static_cast<int32_t>(count), {}, body.bytes(), compressNamedValues(count)) !=
        SectionStatus::Ok)
        return E_APIE_MEMORY;
    const Exchange ex = link_.exchange(command, out.bytes(), count);
    if (!ex.parse()) return ex.result();
    std::vector<t_value*> targets(count);
    for (size_t i = 0; i < count; ++i) targets[i] = &values[i];
    return storeResults(ex.payload(), targets.data(), count);
}

// Writes many values of one tag: the name stands once in front of count values, and the reply is
// read as one result for each value.
int32_t ValueOperations::writeSingleHistory(std::string_view name, t_value* values, size_t count) {
    if (!link_.connected()) return E_APIE_CONNECT;
    CByteBuffer body;
    bool ok = appendName(body, name);
    for (size_t i = 0; i < count; ++i) ok = ok && appendWireValue(body, values[i]);
    if (!ok) return E_APIE_MEMORY;
    CByteBuffer& out = link_.scratch();
    if (appendSection(out, static_cast<int32_t>(count), {}, body.bytes(), compressTagHistory(count)) !=
        SectionStatus::Ok)
        return E_APIE_MEMORY;
    const Exchange ex = link_.exchange(CMD_WRITE_TAG_HISTORY, out.bytes(), count);
    if (!ex.parse()) return ex.result();
    std::vector<t_value*> targets(count);
    for (size_t i = 0; i < count; ++i) targets[i] = &values[i];
    return storeResults(ex.payload(), targets.data(), count);
}

}  // namespace plantlink
