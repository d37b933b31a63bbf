// Tag attributes, queries, searches, quality names and tag administration.
#include <algorithm>
#include <ctime>

#include "plantlink/core/commands.h"
#include "tools/tagsim/src/handlers.h"
#include "plantlink/core/packed_tag_record.h"
#include "plantlink/core/payload_codec.h"
#include "tools/tagsim/src/tag_file.h"
#include "plantlink/core/tag_list_chunk.h"
#include "tools/tagsim/src/wildcard.h"
#include "plantlink/core/wire_layouts.h"

namespace tagsim {

using namespace plantlink;

namespace {

int32_t now() { return static_cast<int32_t>(std::time(nullptr)); }

// Record for a tag that was not found. It repeats the name or id the client asked for and carries
// E_QVTE_NOTAG, so tagAttributes and tagList can still answer with one record per request item.
t_tagitem unknownTag(std::string_view name, int32_t id) {
    t_tagitem item{};
    setField(item.name, name);
    item.id = id;
    item.error = E_QVTE_NOTAG;
    return item;
}

// 65: packed records, one per requested name.
Reply tagAttributes(ServerContext& ctx, const Request& request) {
    Reply r = replyTo(CMD_GET_TAG_ATTR);
    Reader in(request.payload);
    // The count follows from the payload length. The division rounds down, so trailing bytes too
    // short for a whole name are ignored.
    auto names = readNames(in, request.payload.size() / wire::kNameSize);
    for (const auto& name : *names) {
        const Tag* tag = ctx.db.byName(name);
        // One record that cannot be appended turns the whole reply into a bare status, so a client
        // never sees a list that is silently cut short.
        if (!appendPackedTagRecord(r.payload, tag ? tag->attr : unknownTag(name, 0)))
            return statusReply(CMD_GET_TAG_ATTR, E_QVTE_MEMORY);
    }
    return r;
}

// Shared by queryTags and tagSearch; all four conditions must hold. The two "any" values differ: a
// data type of 0 matches every type, while a tag type of 0 matches only tags whose flag is 0, and
// -1 matches every flag.
bool matches(const Tag& tag, std::string_view namePattern, std::string_view descPattern, int32_t dataType,
             int32_t tagType) {
    return wildcardMatch(namePattern, tag.name()) && wildcardMatch(descPattern, fieldText(tag.attr.desc)) &&
           (dataType <= 0 || tag.attr.type == dataType) && (tagType < 0 || tag.attr.flag == tagType);
}

// 87: ids of matching tags; the request layout follows its length.
Reply queryTags(ServerContext& ctx, const Request& request) {
    std::string name, desc;
    int32_t dataType = 0, tagType = -1;
    Reader in(request.payload);
    // The longer layout has to be tested first, since a payload that fits it would pass the test
    // for the old one too. The length was just checked, so the result of the read is not.
    if (request.payload.size() >= sizeof(wire::QueryRequest)) {
        wire::QueryRequest q;
        in.read(q);
        name = fieldText(q.name);
        desc = fieldText(q.desc);
        dataType = q.dataType;
        tagType = q.tagType;
    } else if (request.payload.size() >= sizeof(wire::QueryRequestOld)) {
        wire::QueryRequestOld q;
        in.read(q);
        name = fieldText(q.name);
        desc = fieldText(q.desc);
        dataType = q.dataType;
        tagType = q.tagType;
    } else {
        return statusReply(CMD_QUERY_TAGS, E_DBERR_FAIL);
    }
    Reply r = replyTo(CMD_QUERY_TAGS);
    // Bare ids without a count; the client gets the number from the payload length. No match gives
    // an empty payload.
    for (const auto& [id, tag] : ctx.db.tags())
        if (matches(*tag, name, desc, dataType, tagType)) r.payload.appendValue(id);
    return r;
}

// 88: a tag list chunk of packed records for up to 1000 ids.
Reply tagList(ServerContext& ctx, const Request& request) {
    // Ids beyond the first 1000 get no record.
    const auto ids = readInt32List(request.payload, 1000);
    CByteBuffer records;
    for (int32_t id : ids) {
        const Tag* tag = ctx.db.byId(id);
        // Nothing but the id is known about a missing tag, so its record goes out with an empty
        // name.
        if (!appendPackedTagRecord(records, tag ? tag->attr : unknownTag("", id)))
            return statusReply(CMD_GET_TAG_LIST, E_QVTE_MEMORY);
    }
    Reply r = replyTo(CMD_GET_TAG_LIST);
    // Without ids the reply stays empty and no chunk is written at all.
    if (!ids.empty() && !appendTagListChunk(r.payload, records.bytes()))
        return statusReply(CMD_GET_TAG_LIST, E_QVTE_MEMORY);
    return r;
}

// 95: the 80-byte quality name of a database.
Reply qualityName(ServerContext& ctx, const Request& request) {
    Reader in(request.payload);
    wire::QualityRequest q;
    if (!in.read(q)) return statusReply(CMD_GET_QUALITY_NAME, E_DBERR_FAIL);
    // The name is found by database name together with the quality number. A null pointer means
    // there is no entry, which is answered with E_QVTE_NODATA.
    const std::string* name = ctx.db.qualityName(fieldText(q.dbname), q.quality);
    if (name == nullptr) return statusReply(CMD_GET_QUALITY_NAME, E_QVTE_NODATA);
    Reply r = replyTo(CMD_GET_QUALITY_NAME);
    // Written as a field of fixed width, whatever the length of the name.
    appendField(r.payload, *name, wire::kQualityNameSize);
    return r;
}

// 96: tag search. Patterns: name, description, database name; arg1 the data
// type (<= 0 any), arg2 the tag flag (< 0 any); position the index of the
// first match wanted. Replies: next position, total matches.
Reply tagSearch(ServerContext& ctx, const Request& request) {
    auto q = readTagSearchRequest(request.payload);
    if (!q) return statusReply(CMD_TAG_SEARCH, E_DBERR_FAIL);
    std::vector<t_tagitem> found;
    int32_t total = 0;
    // Limits one reply to 4096 records. A capacity of 0 is valid and returns only the total.
    const int32_t capacity = std::clamp(q->capacity, 0, 4096);
    // A negative position starts at the first match.
    const int32_t start = std::max(q->position, 0);
    // The loop does not stop when the page is full, because total has to count every match.
    for (const auto& [id, tag] : ctx.db.tags()) {
        if (!matches(*tag, q->namePattern, q->descPattern, q->arg1, q->arg2) ||
            !wildcardMatch(q->thirdPattern, fieldText(tag->attr.dbname)))
            continue;
        // Before it is incremented, total is the index of the current match, so it must be
        // compared first. With start 10, capacity 5 and 12 matches, those with index 10 and 11 are
        // taken.
        if (total >= start && static_cast<int32_t>(found.size()) < capacity) found.push_back(tag->attr);
        ++total;
    }
    Reply r = replyTo(CMD_TAG_SEARCH);
    // The next position is start plus what was sent, 10 + 2 = 12 in that example. It has reached
    // the total of 12, so the client can tell that nothing is left.
    if (!appendTagSearchReply(r.payload, start + static_cast<int32_t>(found.size()), total, found))
        return statusReply(CMD_TAG_SEARCH, E_QVTE_MEMORY);
    return r;
}

// 97: insert; flag 1 redefines existing tags of the same name.
Reply insertTags(ServerContext& ctx, const Request& request) {
    auto q = readInsertTags(request.payload);
    if (!q) return statusReply(CMD_INSERT_TAGS, E_DBERR_FAIL);
    Reply r = replyTo(CMD_INSERT_TAGS);
    for (const t_tagdef& def : q->tags) {
        // A new tag for each definition, so nothing carries over from the one before.
        Tag tag;
        setField(tag.attr.name, fieldText(def.name));
        setField(tag.attr.dbname, fieldText(def.dbname));
        setField(tag.attr.dbtagname, fieldText(def.dbtagname));
        setField(tag.attr.desc, fieldText(def.desc));
        setField(tag.attr.unit, fieldText(def.unit));
        tag.attr.id = def.id;
        tag.attr.type = def.type;
        tag.attr.flag = def.flag;
        tag.lowlimit = def.lowlimit;
        tag.highlimit = def.highlimit;
        tag.archive = def.archive;
        // Both times are set to now, also when the definition replaces an existing tag.
        tag.created = tag.modified = now();
        // One result per definition in request order. A refused one does not stop those after it,
        // so part of a request can take effect.
        r.payload.appendValue(static_cast<int16_t>(ctx.db.addTag(std::move(tag), q->flag)));
    }
    return r;
}

// 98: delete by name.
Reply deleteTags(ServerContext& ctx, const Request& request) {
    auto names = readCountedNames(request.payload);
    if (!names) return statusReply(CMD_DELETE_TAGS, E_DBERR_FAIL);
    Reply r = replyTo(CMD_DELETE_TAGS);
    // Results follow the order of the names, and a name that fails does not keep the rest from
    // being deleted.
    for (const auto& name : *names) r.payload.appendValue(static_cast<int16_t>(ctx.db.removeTag(name)));
    return r;
}

// 99: extended attributes, one compressed block.
Reply tagAttributesEx(ServerContext& ctx, const Request& request) {
    Reader in(request.payload);
    auto names = readNames(in, request.payload.size() / wire::kNameSize);
    std::vector<TagAttrExEntry> entries;
    for (const auto& name : *names) {
        // Each name adds one entry, known or not, so the client can match entries to names by
        // position.
        TagAttrExEntry e;
        if (const Tag* tag = ctx.db.byName(name)) e.item = tag->extended();
        else e.error = E_QVTE_NOTAG;
        entries.push_back(e);
    }
    Reply r = replyTo(CMD_GET_TAG_ATTR_EX);
    // The entries are collected first because the reply is built from all of them at once.
    if (!appendTagAttrExReply(r.payload, entries)) return statusReply(CMD_GET_TAG_ATTR_EX, E_QVTE_MEMORY);
    return r;
}

// 90: import lines of the tag file format (UTF-8). Header flag 2 set keeps
// existing tags; clear redefines them.
Reply importTags(ServerContext& ctx, const Request& request) {
    LoadOptions options;
    options.now = now();
    options.historyHours = 0;
    // A view of the request bytes without a copy; it is valid as long as the request, which
    // outlives this call.
    const std::string_view text(reinterpret_cast<const char*>(request.payload.data()), request.payload.size());
    // The count has to be taken before loading, as it is the only measure below of whether the
    // import added anything.
    const size_t before = ctx.db.tagCount();
    const auto problems = loadTagText(ctx.db, text, options, request.flag2 == 0);
    // Failure is reported only if there were problems and the number of tags did not change. Nine
    // new tags and one bad line are answered with S_DBERR_OK, and the reply does not say which
    // line was bad.
    const bool nothing = !problems.empty() && ctx.db.tagCount() == before;
    return statusReply(CMD_IMPORT_TAGS, nothing ? E_DBERR_FAIL : S_DBERR_OK);
}

}  // namespace

// Many of the handlers answer with a fixed command constant instead of the number in the request.
// A case that routes a second command to one of them would send its replies under the first
// command's number.
Reply handleTagCommand(ServerContext& ctx, const Request& request) {
    switch (request.command) {
    case CMD_GET_TAG_ATTR: return tagAttributes(ctx, request);
    case CMD_QUERY_TAGS: return queryTags(ctx, request);
    case CMD_GET_TAG_LIST: return tagList(ctx, request);
    case CMD_GET_QUALITY_NAME: return qualityName(ctx, request);
    case CMD_TAG_SEARCH: return tagSearch(ctx, request);
    case CMD_INSERT_TAGS: return insertTags(ctx, request);
    case CMD_DELETE_TAGS: return deleteTags(ctx, request);
    case CMD_GET_TAG_ATTR_EX: return tagAttributesEx(ctx, request);
    case CMD_IMPORT_TAGS: return importTags(ctx, request);
    default: return statusReply(request.command, E_DBERR_NOINTERFACE);
    }
}

}  // namespace tagsim
