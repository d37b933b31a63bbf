// TagOperations: tags and their caches. Attributes, name resolution through
// the tag cache, queries and searches with the results the array family
// enumerates afterwards, tag administration and quality names.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "plantlink/api/request_limits.h"
#include "plantlink/api/resolved_batches.h"
#include "plantlink/api/server_link.h"
#include "plantlink/api/tag_cache.h"
#include "qvtapi.h"

namespace plantlink {

class TagOperations {
public:
    explicit TagOperations(ServerLink& link) : link_(link) {}

    // Forgets every cached tag and quality name (a new connection).
    void clearCaches();
    // Forgets every cached tag, so the next reads resolve their names again.
    void clearTagCache() {
        cache_.clear();
        batches_.clear();
    }
    void setClock(SecondsClock clock) { qualities_ = QualityNameCache(std::move(clock)); }

    // The tag of a name: cache first, else one CMD_GET_TAG_ATTR; 161 when
    // unknown.
    int32_t lookupTag(std::string_view name, t_tagitem& item);
    // Ids of count 80-byte names (0: not resolved); 194 without memory.
    int32_t resolveNames(const char* names, size_t count, std::vector<int32_t>& ids);
    int32_t getTagAttr(t_tagitem* items, size_t count);  // one request
    int32_t getTagAttrEx(const char* names, t_tagitemex* items, int16_t* errors, size_t count);

    using TagSink = std::function<void(t_tagitem*, int32_t)>;
    int32_t queryTags(std::string_view namePattern, std::string_view descPattern, int32_t dataType,
                      int32_t tagType, const TagSink& sink);
    // A query whose tags are kept for queried(); *count (when given) the
    // number kept.
    int32_t queryIntoList(std::string_view namePattern, std::string_view descPattern, int32_t dataType,
                          int32_t tagType, int32_t* count);
    std::optional<t_tagitem> queried(int32_t index) const;

    int32_t tagSearch(std::string_view p1, std::string_view p2, std::string_view p3, int32_t arg1, int32_t arg2,
                      t_tagitem* items, int32_t* capacity, int32_t* position, int32_t* total);
    // A search into the handle's result area (capacity 1..512, else 512),
    // kept for searchResult(); *count (when given) the number found.
    int32_t searchIntoResults(std::string_view p1, std::string_view p2, std::string_view p3, int32_t arg1,
                              int32_t arg2, int32_t* count, int32_t* position, int32_t* total);
    std::optional<t_tagitem> searchResult(int32_t index) const;

    int32_t insertTags(t_tagdef* tags, size_t count, bool flag);
    int32_t deleteTags(const char* names, size_t count, int16_t* results);
    int32_t importTags(const void* bytes, size_t length, bool flag);
    int32_t qualityName(std::string_view tagName, int16_t quality, char* buffer, int32_t* size);

private:
    ServerLink& link_;
    TagCache cache_;
    ResolvedBatches batches_;
    // The packed records of the last tag-attribute reply, viewed in it.
    std::vector<PackedRecordView> records_;
    // Names of a resolution not cached yet, with the hash each was looked
    // up by (kept to reuse its storage). Each name is viewed at the start
    // of its caller's 80-byte field.
    struct Missing {
        size_t position;
        std::string_view name;
        size_t hash;
    };
    std::vector<Missing> queue_;
    QualityNameCache qualities_;
    std::vector<t_tagitem> queryList_;
    std::array<t_tagitem, kSearchCapacity> search_{};
    int32_t searchCount_ = 0;
};

}  // namespace plantlink
