// Tags: attributes, name resolution through the caches, queries, searches,
// extended attributes, tag administration, quality names and properties.
#include <algorithm>
#include <array>
#include <cstring>

#include "plantlink/api/tag_operations.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/name_field.h"
#include "plantlink/core/packed_tag_record.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/tag_list_chunk.h"
#include "plantlink/core/wire_layouts.h"

namespace plantlink {

namespace {

// Stops at the first name that cannot be appended and leaves the earlier ones in the buffer, so a
// caller gives up the request on false instead of sending part of the list.
bool appendNames(CByteBuffer& out, const char* names, size_t first, size_t count) {
    for (size_t i = first; i < first + count; ++i)
        if (!appendName(out, nameAt(names, i))) return false;
    return true;
}

// Decodes exactly `expected` packed records, or nothing.
bool decodeExactly(Bytes payload, size_t expected, std::vector<t_tagitem>& out) {
    // One record more than expected is allowed for, so that a surplus shows up in the size check:
    // with 3 expected, a reply of 4 records decodes to 4 and is refused instead of passing as 3.
    out = decodePackedTagRecords(payload, expected + 1);
    return out.size() == expected;
}

}  // namespace

void TagOperations::clearCaches() {
    clearTagCache();
    qualities_.clear();
}

// The items carry the names in and the whole records out. They are overwritten only once the full
// reply has been decoded, so after a failure they still hold what the caller passed, apart from
// the forced terminator.
int32_t TagOperations::getTagAttr(t_tagitem* items, size_t count) {
    if (!link_.connected()) return E_APIE_CONNECT;
    CByteBuffer& out = link_.scratch();
    for (size_t i = 0; i < count; ++i) {
        items[i].name[79] = 0;
        if (!appendName(out, fieldText(items[i].name))) return E_APIE_MEMORY;
    }
    const Exchange ex = link_.exchange(CMD_GET_TAG_ATTR, out.bytes(), count);
    if (!ex.parse()) return ex.result();
    std::vector<t_tagitem> decoded;
    if (!decodeExactly(ex.payload(), count, decoded)) return E_APIE_BADREPLY;
    std::copy(decoded.begin(), decoded.end(), items);
    return ex.result();
}

// Asks the cache before the connection, so a tag already cached is answered even while
// disconnected. On a miss one name is sent, and the record is both decoded for the caller and kept
// packed in the cache.
int32_t TagOperations::lookupTag(std::string_view name, t_tagitem& item) {
    // Cut to the length a name field can hold, so that a name looked up here and the same name
    // resolved from an 80-byte field share one cache entry.
    name = cutText(name, kNameField - 1);
    if (cache_.tagOf(name, item)) return 0;
    if (!link_.connected()) return E_APIE_CONNECT;
    CByteBuffer& out = link_.scratch();
    if (!appendName(out, name)) return E_APIE_MEMORY;
    const Exchange ex = link_.exchange(CMD_GET_TAG_ATTR, out.bytes(), 1);
    // A reply that is not to be parsed may still carry result 0. Passing that on would tell the
    // caller that item was filled when it was not.
    if (!ex.parse()) return ex.result() != 0 ? ex.result() : E_APIE_BADREPLY;
    if (!splitPackedTagRecords(ex.payload(), 1, records_)) return E_APIE_BADREPLY;
    // Decoded into a local first: item is assigned only after the error and the id have been
    // checked, so an unknown tag leaves the caller's item as it was.
    t_tagitem decoded;
    decodePackedTagRecord(records_[0].bytes, decoded);
    if (decoded.error != 0 || decoded.id == 0) return E_QVTE_NOTAG;
    item = decoded;
    cache_.store(name, TagCache::hashOf(name), records_[0]);
    return 0;
}

// Returns 0 even when some names stay unresolved: their ids are 0, and the caller has to check
// each one. Names are taken from the batch cache, then from the tag cache, and the remainder is
// queued and requested in groups of at most kTagBatch.
int32_t TagOperations::resolveNames(const char* names, size_t count, std::vector<int32_t>& ids) {
    std::vector<Missing>& queue = queue_;
    queue.clear();
    try {
        ids.assign(count, 0);
        queue.reserve(std::min(count, kTagBatch));
    } catch (const std::bad_alloc&) {
        return E_APIE_MEMORY;
    }
    if (batches_.find(names, count, ids.data())) return 0;
    bool reserved = false;
    bool allCached = true;
    // Sends the queued names as one request and matches the reply by order: record k belongs to
    // queue[k], whose position says where its id goes. If queue[0].position is 5 and the first
    // record has id 42, ids[5] becomes 42.
    auto sendQueue = [&]() {
        CByteBuffer& out = link_.scratch();
        // Each name is copied from its field as the request carries it.
        if (uint8_t* fields = out.reserveTail(queue.size() * kNameField)) {
            for (size_t k = 0; k < queue.size(); ++k)
                copyNameField(fields + k * kNameField, reinterpret_cast<const uint8_t*>(queue[k].name.data()));
            out.extend(queue.size() * kNameField);
        } else {
            for (const Missing& m : queue) appendName(out, m.name);
        }
        const Exchange ex = link_.exchange(CMD_GET_TAG_ATTR, out.bytes(), queue.size());
        // A failed request, or records that cannot be matched to the names,
        // leave the names unresolved. Only the id is read here; the cache
        // keeps each record whole.
        if (ex.parse() && splitPackedTagRecords(ex.payload(), queue.size(), records_)) {
            // Room is made once per call and only after a usable reply, so a call answered by the
            // cache or a failed request does not grow the tables.
            if (!reserved) {
                cache_.reserve(count);  // at most every name of the call is new
                reserved = true;
            }
            // Each store asks ahead for the slot of a name a few stores on.
            constexpr size_t kAhead = 8;
            // Primes the first eight slots; the loop below then stays eight ahead. With 20 names
            // queued, step 0 asks for slot 8 and step 11 for slot 19, after which nothing is left
            // to ask for.
            for (size_t k = 0; k < kAhead && k < queue.size(); ++k) cache_.prefetchSlot(queue[k].hash);
            for (size_t k = 0; k < queue.size(); ++k) {
                if (k + kAhead < queue.size()) cache_.prefetchSlot(queue[k + kAhead].hash);
                const PackedRecordHead& head = records_[k].head;
                if (head.error != 0 || head.id == 0) continue;
                ids[queue[k].position] = head.id;
                // A name queued twice gets its id at both positions, while the second store is
                // refused because the name is already cached.
                cache_.store(queue[k].name, queue[k].hash, records_[k]);
            }
        }
        // Emptied after a failure too, so each queued name is sent once and the next group starts
        // from nothing.
        queue.clear();
    };
    // The cache is asked a block of names at a time, so that their lookups
    // overlap. A request sent in the middle of a block stores its names:
    // the rest of that block is looked up again, as a name sent twice must
    // be found the second time.
    constexpr size_t kBlock = 64;
    std::array<TagCache::NameKey, kBlock> keys;
    for (size_t first = 0; first < count; first += kBlock) {
        // The last block may be short: 150 names are handled as 64, 64 and 22.
        const size_t n = std::min(kBlock, count - first);
        TagCache::keysOfFields(names + first * kNameField, n, keys.data());
        cache_.idsOf({keys.data(), n}, ids.data() + first);
        bool sent = false;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = first + k;
            // Say a name stands at places 3 and 40 of a block and the queue is sent at place 10.
            // idsOf() gave 0 for both, but by place 40 the first one has been stored, so this
            // lookup finds it and saves a second request.
            if (sent) ids[i] = cache_.idOf(keys[k].name, keys[k].hash).value_or(0);
            if (ids[i] != 0) continue;
            allCached = false;
            // The queued name views the caller's field, not the keys array, so it stays valid when
            // the next block overwrites keys.
            queue.push_back({i, keys[k].name, keys[k].hash});
            if (queue.size() == kTagBatch) {
                sendQueue();
                sent = true;
            }
        }
    }
    if (!queue.empty()) sendQueue();
    // Kept only when no name had to be queued. A call that asked the server can be kept at the
    // earliest when it is repeated, and a batch with an unresolved name is not kept, so a 0 is not
    // remembered as an answer.
    if (allCached) batches_.keep(names, count, ids.data());
    return 0;
}

int32_t TagOperations::getTagAttrEx(const char* names, t_tagitemex* items, int16_t* errors, size_t count) {
    if (!link_.connected()) return E_APIE_CONNECT;
    CByteBuffer& out = link_.scratch();
    if (!appendNames(out, names, 0, count)) return E_APIE_MEMORY;
    const Exchange ex = link_.exchange(CMD_GET_TAG_ATTR_EX, out.bytes(), count);
    if (!ex.parse()) return ex.result();
    const TagAttrExReply reply = readTagAttrExReply(ex.payload(), count);
    if (reply.result != 0) return reply.result;
    // One bad tag does not fail the call: its error goes to errors[i] and its item is zeroed, so
    // no old content is left to be taken for an answer.
    for (size_t i = 0; i < count; ++i) {
        errors[i] = reply.entries[i].error;
        if (reply.entries[i].error == 0) items[i] = reply.entries[i].item;
        else std::memset(&items[i], 0, sizeof items[i]);
    }
    return ex.result();
}

int32_t TagOperations::queryTags(std::string_view namePattern, std::string_view descPattern, int32_t dataType,
                           int32_t tagType, const TagSink& sink) {
    if (!link_.connected()) return E_APIE_CONNECT;
    CByteBuffer& out = link_.scratch();
    // Both branches carry the same two patterns and two types; only the layout the server expects
    // differs.
    if (link_.serverVersion() >= kVersionQueryLongPatterns) {
        wire::QueryRequest q{};
        setField(q.name, namePattern);
        setField(q.desc, descPattern);
        q.dataType = dataType;
        q.tagType = tagType;
        out.appendValue(q);
    } else {
        wire::QueryRequestOld q{};
        setField(q.name, namePattern);
        setField(q.desc, descPattern);
        q.dataType = dataType;
        q.tagType = tagType;
        out.appendValue(q);
    }
    Exchange ex = link_.exchange(CMD_QUERY_TAGS, out.bytes());
    if (!ex.parse()) return ex.result();
    // The ids are copied out of the reply because the exchanges below reuse its buffer. Only whole
    // 4-byte values count: 10 bytes give 2 ids.
    const std::vector<int32_t> ids = readInt32List(ex.payload(), ex.payload().size() / 4);

    for (size_t first = 0; first < ids.size(); first += kTagListRun) {
        const size_t n = std::min(kTagListRun, ids.size() - first);
        CByteBuffer& list = link_.scratch();
        for (size_t i = first; i < first + n; ++i) list.appendValue(ids[i]);
        ex = link_.exchange(CMD_GET_TAG_LIST, list.bytes(), n);
        // A lost connection or lack of memory ends the query, while another failed run is skipped
        // below and the query can still return 0. Tags already given to the sink are not taken
        // back.
        if (ex.result() == E_APIE_CONNECT || ex.result() == E_APIE_MEMORY) return ex.result();
        if (!ex.parse()) continue;  // 16 bytes or less: nothing for this run
        const DecodedChunk chunk = decodeTagListChunk(ex.payload());
        if (!chunk.ok()) return chunk.error == ChunkError::OutOfMemory ? E_APIE_MEMORY : E_APIE_BADREPLY;
        std::vector<t_tagitem> records = decodePackedTagRecords(chunk.data);
        // The sink gets at most kTagListRun records a call, in a vector that lives only for this
        // run, so it must copy what it wants to keep.
        for (size_t k = 0; k < records.size(); k += kTagListRun) {
            const size_t group = std::min(kTagListRun, records.size() - k);
            sink(records.data() + k, static_cast<int32_t>(group));
        }
    }
    return 0;
}

// After a failure the list still holds the tags that arrived before it, and count reports them
// beside the error code.
int32_t TagOperations::queryIntoList(std::string_view namePattern, std::string_view descPattern, int32_t dataType,
                                     int32_t tagType, int32_t* count) {
    queryList_.clear();
    const int32_t r = queryTags(namePattern, descPattern, dataType, tagType, [&](t_tagitem* items, int32_t k) {
        queryList_.insert(queryList_.end(), items, items + k);
    });
    if (count) *count = static_cast<int32_t>(queryList_.size());
    return r;
}

std::optional<t_tagitem> TagOperations::queried(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= queryList_.size()) return std::nullopt;
    return queryList_[static_cast<size_t>(index)];
}

// capacity and position go both ways: the room and starting position in, the number of items
// copied and the new position out. On failure both keep their values, while total is already 0
// once the arguments have passed.
int32_t TagOperations::tagSearch(std::string_view p1, std::string_view p2, std::string_view p3, int32_t arg1,
                           int32_t arg2, t_tagitem* items, int32_t* capacity, int32_t* position, int32_t* total) {
    if (const int32_t r = link_.require(kVersionTagSearch)) return r;
    if (capacity == nullptr || *capacity <= 0 || items == nullptr) return E_APIE_NOMOREBUF;
    if (total) *total = 0;
    TagSearchRequest request;
    request.namePattern = p1;
    request.descPattern = p2;
    request.thirdPattern = p3;
    request.arg1 = arg1;
    request.arg2 = arg2;
    request.capacity = *capacity;
    request.position = position ? *position : 0;
    CByteBuffer& out = link_.scratch();
    if (!appendTagSearchRequest(out, request)) return E_APIE_MEMORY;
    const Exchange ex = link_.exchange(CMD_TAG_SEARCH, out.bytes());
    if (!ex.parse()) return ex.result();
    const TagSearchReply reply = readTagSearchReply(ex.payload());
    if (reply.result != 0) return reply.result;
    // The smaller of the server's count and the caller's room: a count of 30 with room for 20
    // gives 20. The check below then makes sure that the reply holds that many items before they
    // are copied.
    const size_t wanted = std::min<size_t>(static_cast<size_t>(reply.count), static_cast<size_t>(*capacity));
    if (reply.items.size() < wanted) return E_APIE_BADREPLY;
    std::copy_n(reply.items.begin(), wanted, items);
    *capacity = static_cast<int32_t>(wanted);
    if (position) *position = reply.out1;
    if (total) *total = reply.out2;
    return ex.result();
}

int32_t TagOperations::searchIntoResults(std::string_view p1, std::string_view p2, std::string_view p3, int32_t arg1,
                                         int32_t arg2, int32_t* count, int32_t* position, int32_t* total) {
    int32_t capacity = count ? *count : 0;
    // A missing, non-positive or too large count means the full capacity of search_, so
    // tagSearch() cannot write past it.
    if (capacity < 1 || capacity > static_cast<int32_t>(kSearchCapacity)) capacity = static_cast<int32_t>(kSearchCapacity);
    // Reset before the search, as search_ itself is not cleared: after a failure searchResult()
    // then finds nothing instead of the previous results.
    searchCount_ = 0;
    if (count) *count = 0;
    const int32_t r = tagSearch(p1, p2, p3, arg1, arg2, search_.data(), &capacity, position, total);
    if (r == 0) {
        searchCount_ = capacity;
        if (count) *count = capacity;
    }
    return r;
}

std::optional<t_tagitem> TagOperations::searchResult(int32_t index) const {
    if (index < 0 || index >= searchCount_) return std::nullopt;
    return search_[static_cast<size_t>(index)];
}

int32_t TagOperations::insertTags(t_tagdef* tags, size_t count, bool flag) {
    if (const int32_t r = link_.require(kVersionTagAdmin)) return r;
    if (count < 1) return E_QVTE_NOTAG;
    CByteBuffer& out = link_.scratch();
    if (!appendInsertTags(out, {tags, count}, flag)) return E_APIE_MEMORY;
    const Exchange ex = link_.exchange(CMD_INSERT_TAGS, out.bytes(), count);
    if (!ex.parse()) return ex.result();
    const std::vector<int16_t> results = readInt16List(ex.payload(), count);
    // Goes by the results received, so tags the reply does not cover keep their result field.
    for (size_t i = 0; i < results.size(); ++i) tags[i].result = results[i];
    return ex.result();
}

int32_t TagOperations::deleteTags(const char* names, size_t count, int16_t* results) {
    if (const int32_t r = link_.require(kVersionTagAdmin)) return r;
    if (count < 1) return E_QVTE_NOTAG;
    CByteBuffer& out = link_.scratch();
    // The payload is the number of names, then the name fields, in the order in which the results
    // come back.
    if (!out.appendValue(static_cast<int32_t>(count)) || !appendNames(out, names, 0, count)) return E_APIE_MEMORY;
    const Exchange ex = link_.exchange(CMD_DELETE_TAGS, out.bytes(), count);
    if (!ex.parse()) return ex.result();
    const std::vector<int16_t> list = readInt16List(ex.payload(), count);
    std::copy(list.begin(), list.end(), results);
    return ex.result();
}

int32_t TagOperations::importTags(const void* bytes, size_t length, bool flag) {
    if (!link_.connected()) return E_APIE_CONNECT;
    // A null pointer is sent as an empty payload, whatever the length says.
    const Bytes payload(static_cast<const uint8_t*>(bytes), bytes ? length : 0);
    // The flag travels inverted: true is sent as 0 and false as 1.
    return link_.exchange(CMD_IMPORT_TAGS, payload, 0, flag ? 0 : 1).result();
}

// Finds the tag's database first, as quality names are kept per database, then takes the text from
// the cache or the server. size is the buffer size going in and the text length without the
// terminator coming out; it is 0 when a later step fails.
int32_t TagOperations::qualityName(std::string_view tagName, int16_t quality, char* buffer, int32_t* size) {
    if (tagName.empty() || buffer == nullptr || size == nullptr || *size <= 0) return E_APIE_MEMORY;
    // One byte is held back for the terminator: a size of 16 leaves room for 15 bytes of text, and
    // a size of 1 yields an empty string.
    const size_t room = static_cast<size_t>(*size) - 1;
    *size = 0;
    auto deliver = [&](std::string_view text) {
        text = cutText(text, room);
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = 0;
        *size = static_cast<int32_t>(text.size());
    };
    t_tagitem tag{};
    if (const int32_t r = lookupTag(tagName, tag)) return r;
    const std::string_view database = fieldText(tag.dbname);
    if (database.empty()) return E_QVTE_NODB;
    const std::string key = QualityNameCache::keyOf(database, quality);
    if (const std::string* cached = qualities_.fresh(key)) {
        deliver(*cached);
        return 0;
    }
    // Zeroed first, so that the bytes behind a short database name are sent as zeros and not as
    // stack contents.
    wire::QualityRequest request{};
    request.quality = quality;
    setField(request.dbname, database);
    const Exchange ex = link_.exchange(CMD_GET_QUALITY_NAME, {reinterpret_cast<const uint8_t*>(&request), sizeof request});
    if (!ex.parse()) return ex.result();
    // The whole name is cached, not the part that fitted this buffer.
    const std::string_view text = fieldText(ex.payload().first(wire::kQualityNameSize));
    deliver(text);
    qualities_.update(key, text);
    return ex.result();
}

}  // namespace plantlink
