/*
 * Converts requests, replies and values between structures and their wire bytes. Appenders chain
 * their writes through one ok flag and return a failure once the buffer cannot grow. Readers take
 * several fields from a Reader and then ask ok() once, which covers a payload that ended too soon.
 * A count from the wire is held against the bytes present before a vector is sized by it. Writer
 * and reader of a message must keep the same field order, since nothing on the wire names the
 * fields. Large bodies pass through the compressed block of lzo_block.
 */
#include "plantlink/core/payload_codec.h"

#include <cstring>

#include "plantlink/core/lzo_block.h"

namespace plantlink {

namespace {

// Values of these types hold a pointer, which means nothing in another process.
bool isPointerType(int32_t type) { return type == dtString || type == dtBlob; }

// A count read from the wire that must fit the remaining bytes.
bool plausibleCount(int32_t n, size_t itemSize, size_t remaining) {
    // Dividing the bytes left avoids the overflow that n * itemSize could cause. With 20 bytes
    // left and items of 8, n may be at most 2. An item size of 0 counts as 1 to keep the division
    // defined.
    return n >= 0 && static_cast<size_t>(n) <= remaining / (itemSize == 0 ? 1 : itemSize);
}

}  // namespace

bool appendField(CByteBuffer& out, std::string_view text, size_t size) {
    if (size == 0) return true;
    // At least one byte stays free for the terminating zero. A size of 0 has returned above, as
    // size - 1 would wrap around.
    text = cutText(text, size - 1);
    // Written in place: requests carry hundreds of these fields.
    uint8_t* field = out.reserveTail(size);
    if (field == nullptr) return false;
    if (!text.empty()) std::memcpy(field, text.data(), text.size());
    // The whole rest is zeroed because the reserved room may hold old bytes, which would otherwise
    // be sent. The buffer's size grows only afterwards, through extend().
    std::memset(field + text.size(), 0, size - text.size());
    out.extend(size);
    return true;
}

bool appendName(CByteBuffer& out, std::string_view name) { return appendField(out, name, wire::kNameSize); }

std::optional<std::vector<std::string>> readNames(Reader& in, size_t n) {
    // Tested before reserve(), so a false count cannot demand memory, and each take() below finds
    // a full field.
    if (n > in.remaining() / wire::kNameSize) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(n);
    for (size_t i = 0; i < n; ++i) names.emplace_back(fieldText(in.take(wire::kNameSize)));
    return names;
}

bool appendCountedString(CByteBuffer& out, std::string_view text) {
    if (text.empty()) return out.appendValue(int32_t{0});
    // The count includes the terminating zero: "abc" is sent as 4 and then four bytes. An empty
    // text is a bare 0 without a terminator.
    const int32_t n = static_cast<int32_t>(text.size() + 1);
    return out.appendValue(n) && out.append(text.data(), text.size()) && out.appendZeros(1);
}

std::optional<std::string> readCountedString(Reader& in) {
    const int32_t n = in.get<int32_t>();
    // A count of 0 is accepted, as that is how appendCountedString writes an empty text.
    if (!in.ok() || n < 0 || static_cast<size_t>(n) > in.remaining()) return std::nullopt;
    return std::string(fieldText(in.take(static_cast<size_t>(n))));
}

// The number of raw bytes that carry the value. For 0, copyWireValueBytes sends zeros only, which
// keeps pointers off the wire.
size_t wireValueSize(int32_t type) {
    switch (type) {
    case dtDigital:
    case dtInt32:
    case dtFloat32: return 4;
    case dtInt64:
    case dtFloat64: return 8;
    default: return 0;  // pointers and void carry nothing
    }
}

void copyWireValueBytes(const t_value& value, uint8_t (&out)[8]) {
    const size_t n = wireValueSize(value.type);
    // Zeroing all 8 bytes first means that a 4-byte value leaves the upper 4 as zeros instead of
    // whatever the union held before.
    std::memset(out, 0, sizeof out);
    if (n > 0) std::memcpy(out, value.value.raw, n);
}

bool appendWireValue(CByteBuffer& out, const t_value& value) {
    // The structure is sent whole, so its raw bytes are cleaned in a copy; the caller's value
    // keeps its pointer.
    t_value copy = value;
    uint8_t bytes[8];
    copyWireValueBytes(value, bytes);
    std::memcpy(copy.value.raw, bytes, sizeof bytes);
    return out.appendValue(copy);
}

bool readWireValue(Reader& in, t_value& value) {
    if (!in.read(value)) return false;
    // A pointer from the wire would refer to the sender's memory. It is cleared so that the
    // receiver cannot follow it.
    if (isPointerType(value.type)) std::memset(value.value.raw, 0, sizeof value.value.raw);
    return true;
}

std::vector<int16_t> readInt16List(Bytes bytes, size_t maxCount) {
    // Takes what is there, up to maxCount: 7 bytes give 3 values and the odd byte is ignored. The
    // caller must compare the size of the result when it needs an exact count.
    const size_t n = std::min(maxCount, bytes.size() / 2);
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = loadLe<int16_t>(bytes.data() + 2 * i);
    return out;
}

std::vector<int32_t> readInt32List(Bytes bytes, size_t maxCount) {
    // As with the 16-bit list, a partial last value is dropped: 11 bytes give 2 values.
    const size_t n = std::min(maxCount, bytes.size() / 4);
    std::vector<int32_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = loadLe<int32_t>(bytes.data() + 4 * i);
    return out;
}

// Writes the compression flag, n, the extra values and then the body, either plain or as a
// compressed block. On failure out is cut back to its size at entry, so a half-written section
// never stays behind. CompressFailed also covers a buffer that could not take the compressed
// block.
SectionStatus appendSection(CByteBuffer& out, int32_t n, std::span<const int32_t> extra,
                            std::span<const uint8_t> body, bool compress) {
    const size_t before = out.size();
    bool ok = out.appendValue(int32_t{compress ? 1 : 0}) && out.appendValue(n);
    for (int32_t v : extra) ok = ok && out.appendValue(v);
    if (!ok) {
        out.truncate(before);
        return SectionStatus::BufferFull;
    }
    if (compress) {
        if (!appendCompressedBlock(out, body)) {
            out.truncate(before);
            return SectionStatus::CompressFailed;
        }
    } else if (!out.append(body)) {
        out.truncate(before);
        return SectionStatus::BufferFull;
    }
    return SectionStatus::Ok;
}

// The number of extra values is not on the wire, so extraCount must equal what the writer passed
// to appendSection. The meaning of n is left to the caller, who must hold it against the body size
// before using it as a count. maxBody limits a compressed body only; a plain one cannot exceed the
// payload.
Section readSection(Bytes payload, size_t extraCount, size_t maxBody) {
    Section s;
    Reader in(payload);
    s.compressed = in.get<int32_t>() != 0;
    s.n = in.get<int32_t>();
    for (size_t i = 0; i < extraCount; ++i) s.extra.push_back(in.get<int32_t>());
    if (!in.ok() || s.n < 0) {
        s.result = E_APIE_BADREPLY;
        return s;
    }
    const Bytes rest = in.rest();
    if (s.compressed) {
        DecodedBlock block = decompressBlock(rest, maxBody);
        if (!block.ok()) {
            // One code stands for all block errors, so the caller cannot tell a corrupt block from
            // a lack of memory.
            s.result = E_APIE_MEMORY;
            return s;
        }
        s.body = std::move(block.data);
    } else {
        s.body.assign(rest.begin(), rest.end());
    }
    return s;
}

bool appendSoe(CByteBuffer& out, const t_soeitem& item, std::span<const uint8_t> binary) {
    t_soeitem copy = item;
    // The length sent is that of binary, whatever item states, because the reader uses it to find
    // the end of the data.
    copy.binlength = static_cast<int32_t>(binary.size());
    copy.binslot = 0;
    const size_t before = out.size();
    if (!out.append(&copy, kSoeWireSize) || !out.append(binary)) {
        out.truncate(before);
        return false;
    }
    return true;
}

std::optional<SoeRecord> readSoe(Bytes payload) {
    if (payload.size() < kSoeWireSize) return std::nullopt;
    SoeRecord rec;
    std::memcpy(&rec.item, payload.data(), kSoeWireSize);
    // A received pointer has no meaning here; the data itself is handed out in rec.binary.
    rec.item.binargs = nullptr;
    rec.item.binslot = 0;
    const int32_t length = rec.item.binlength;
    // The subtraction cannot wrap, since the size was tested above. Bytes behind the stated length
    // are ignored.
    if (length < 0 || static_cast<size_t>(length) > payload.size() - kSoeWireSize) return std::nullopt;
    rec.binary.assign(payload.begin() + kSoeWireSize, payload.begin() + kSoeWireSize + length);
    return rec;
}

// Three counted strings come first, then four fixed numbers. Unlike appendSection this does not
// cut out back, so after false it may hold part of a request.
bool appendTagSearchRequest(CByteBuffer& out, const TagSearchRequest& r) {
    return appendCountedString(out, r.namePattern) && appendCountedString(out, r.descPattern) &&
           appendCountedString(out, r.thirdPattern) && out.appendValue(r.arg1) && out.appendValue(r.arg2) &&
           out.appendValue(r.capacity) && out.appendValue(r.position);
}

std::optional<TagSearchRequest> readTagSearchRequest(Bytes payload) {
    Reader in(payload);
    TagSearchRequest r;
    auto a = readCountedString(in);
    // Each string is read only if the one before it was good, so testing c alone covers all three.
    auto b = a ? readCountedString(in) : std::nullopt;
    auto c = b ? readCountedString(in) : std::nullopt;
    if (!c) return std::nullopt;
    r.namePattern = std::move(*a);
    r.descPattern = std::move(*b);
    r.thirdPattern = std::move(*c);
    r.arg1 = in.get<int32_t>();
    r.arg2 = in.get<int32_t>();
    r.capacity = in.get<int32_t>();
    r.position = in.get<int32_t>();
    if (!in.ok()) return std::nullopt;
    return r;
}

bool appendTagSearchReply(CByteBuffer& out, int32_t out1, int32_t out2, std::span<const t_tagitem> items) {
    // The reply is built uncompressed first, because the block needs its whole input at once:
    // count, out1, out2, then the items.
    CByteBuffer plain;
    bool ok = plain.appendValue(static_cast<int32_t>(items.size())) && plain.appendValue(out1) &&
              plain.appendValue(out2);
    for (const auto& item : items) ok = ok && plain.appendValue(item);
    return ok && appendCompressedBlock(out, plain.bytes());
}

TagSearchReply readTagSearchReply(Bytes payload) {
    TagSearchReply reply;
    DecodedBlock block = decompressBlock(payload);
    if (!block.ok()) {
        reply.result = E_APIE_MEMORY;
        return reply;
    }
    Reader in(block.data);
    reply.count = in.get<int32_t>();
    reply.out1 = in.get<int32_t>();
    reply.out2 = in.get<int32_t>();
    if (!in.ok() || reply.count < 0) {
        reply.result = E_APIE_BADREPLY;
        return reply;
    }
    // A count above the items present is no error. If the reply states 500 but holds 3 whole
    // items, items has 3 entries and count stays 500, so loops must go by items.size().
    const size_t present = std::min<size_t>(static_cast<size_t>(reply.count), in.remaining() / sizeof(t_tagitem));
    reply.items.resize(present);
    for (auto& item : reply.items) in.read(item);
    return reply;
}

bool appendTagAttrExReply(CByteBuffer& out, std::span<const TagAttrExEntry> entries) {
    CByteBuffer plain;
    bool ok = plain.appendValue(static_cast<int32_t>(entries.size()));
    for (const auto& e : entries) {
        ok = ok && plain.appendValue(e.error);
        // The item is sent only for an entry without error; a failed one is just its error code.
        // Entries therefore differ in length and can only be read in sequence.
        if (e.error == 0) ok = ok && plain.appendValue(e.item);
    }
    return ok && appendCompressedBlock(out, plain.bytes());
}

TagAttrExReply readTagAttrExReply(Bytes payload, size_t namesSent) {
    TagAttrExReply reply;
    DecodedBlock block = decompressBlock(payload);
    if (!block.ok()) {
        reply.result = E_APIE_BADREPLY;
        return reply;
    }
    Reader in(block.data);
    const int32_t n = in.get<int32_t>();
    if (!in.ok()) {
        reply.result = E_APIE_BADREPLY;
        return reply;
    }
    // A failed entry carries no name, so entries are matched to the names sent by position, which
    // needs equal numbers.
    if (n < 0 || static_cast<size_t>(n) != namesSent) {
        reply.result = E_APIE_MEMORY;
        return reply;
    }
    // The least a reply can hold is the count and one 2-byte error code per entry: 24 bytes for 10
    // entries. Tested before entries is sized.
    if (block.data.size() < 4 + 2 * static_cast<size_t>(n)) {
        reply.result = E_APIE_BADREPLY;
        return reply;
    }
    reply.entries.resize(static_cast<size_t>(n));
    for (auto& e : reply.entries) {
        e.error = in.get<int16_t>();
        // Follows the writer's rule that an item is present only behind a zero error. A failed
        // read ends the loop and is caught by the ok() test below.
        if (in.ok() && e.error == 0 && !in.read(e.item)) break;
    }
    if (!in.ok()) {
        // No partly read list is returned: the caller gets all entries or none.
        reply.entries.clear();
        reply.result = E_APIE_BADREPLY;
    }
    return reply;
}

bool appendInsertTags(CByteBuffer& out, std::span<const t_tagdef> tags, bool flag) {
    // The flag takes a single byte, so the definitions start at offset 5.
    bool ok = out.appendValue(static_cast<int32_t>(tags.size())) && out.appendValue(uint8_t{flag ? uint8_t{1} : uint8_t{0}});
    for (const auto& t : tags) ok = ok && out.appendValue(t);
    return ok;
}

std::optional<InsertTagsRequest> readInsertTags(Bytes payload) {
    Reader in(payload);
    const int32_t n = in.get<int32_t>();
    InsertTagsRequest r;
    r.flag = in.get<uint8_t>() != 0;
    // Both leading fields are read by now, so remaining() covers the definitions alone.
    if (!in.ok() || !plausibleCount(n, sizeof(t_tagdef), in.remaining())) return std::nullopt;
    r.tags.resize(static_cast<size_t>(n));
    for (auto& t : r.tags) in.read(t);
    return r;
}

std::optional<std::vector<std::string>> readCountedNames(Bytes payload) {
    Reader in(payload);
    const int32_t n = in.get<int32_t>();
    // Refuses a negative count before the cast to size_t, where it would become huge.
    if (!in.ok() || !plausibleCount(n, wire::kNameSize, in.remaining())) return std::nullopt;
    return readNames(in, static_cast<size_t>(n));
}

bool appendMultiPointRequest(CByteBuffer& out, const MultiPointRequest& r) {
    // One count on the wire serves both lists, and ids[i] belongs to times[i], so unequal lists
    // cannot be expressed.
    if (r.ids.size() != r.times.size()) return false;
    bool ok = out.appendValue(r.readType) && out.appendValue(static_cast<int32_t>(r.ids.size()));
    // All ids go first, then all times. Two points give readType, 2, id, id, time, time: 24 bytes.
    for (int32_t id : r.ids) ok = ok && out.appendValue(id);
    for (int32_t t : r.times) ok = ok && out.appendValue(t);
    return ok;
}

std::optional<MultiPointRequest> readMultiPointRequest(Bytes payload) {
    Reader in(payload);
    MultiPointRequest r;
    r.readType = in.get<int32_t>();
    const int32_t n = in.get<int32_t>();
    // The 8 is one id and one time of 4 bytes each.
    if (!in.ok() || !plausibleCount(n, 8, in.remaining())) return std::nullopt;
    r.ids.resize(static_cast<size_t>(n));
    r.times.resize(static_cast<size_t>(n));
    for (auto& id : r.ids) id = in.get<int32_t>();
    for (auto& t : r.times) t = in.get<int32_t>();
    return r;
}

bool appendServerGroup(CByteBuffer& out, std::span<const t_serveritem> servers) {
    // The number of servers is not limited here, but readServerGroup refuses a group that is empty
    // or has more than 10.
    bool ok = out.appendValue(static_cast<int32_t>(servers.size()));
    for (const auto& s : servers) ok = ok && out.appendValue(s);
    return ok;
}

std::optional<std::vector<t_serveritem>> readServerGroup(Bytes payload) {
    Reader in(payload);
    const int32_t n = in.get<int32_t>();
    // The upper bound holds even when the payload has room for more servers.
    if (!in.ok() || n < 1 || n > 10 || !plausibleCount(n, sizeof(t_serveritem), in.remaining())) return std::nullopt;
    std::vector<t_serveritem> servers(static_cast<size_t>(n));
    for (auto& s : servers) in.read(s);
    return servers;
}

std::optional<DigitalSummary> readDigitalSummary(Bytes payload) {
    Reader in(payload);
    const int32_t n = in.get<int32_t>();
    // Each index needs a 4-byte count and a 4-byte time, so n = 3 requires 24 bytes. All counts
    // precede the times, as the two loops below expect.
    if (!in.ok() || !plausibleCount(n, 8, in.remaining())) return std::nullopt;
    DigitalSummary s;
    s.counts.resize(static_cast<size_t>(n));
    s.times.resize(static_cast<size_t>(n));
    for (auto& c : s.counts) c = in.get<int32_t>();
    for (auto& t : s.times) t = in.get<int32_t>();
    return s;
}

}  // namespace plantlink
