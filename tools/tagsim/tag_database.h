// The simulator's in-memory plant database: tags with attributes, snapshot
// and history, quality names per database, SOE records and the server group.
// One mutex guards it all; handlers hold it while they work.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "payload_codec.h"
#include "qvtapi.h"
#include "sample.h"

namespace tagsim {

struct Tag {
    t_tagitem attr{};  // name, database, texts, id, type, flag (error 0)
    double lowlimit = 0;
    double highlimit = 100;
    int32_t created = 0;
    int32_t modified = 0;
    std::string creator = "tagsim";
    int32_t archive = 1;
    int32_t precision = 3;
    bool hasSnapshot = false;
    Sample snapshot;
    std::vector<Sample> history;  // ascending time, one sample per time

    int type() const { return attr.type; }
    std::string_view name() const { return plantlink::fieldText(attr.name); }
    t_tagitemex extended() const;
};

// History kept per tag at most; the oldest samples go first.
inline constexpr size_t kMaxHistoryPerTag = 2'000'000;

class TagDatabase {
public:
    std::mutex mutex;

    // Adds a tag; the id is chosen when 0. Returns 0, 162 (id taken),
    // 163 (name taken), 165 (bad type) or 1 (empty name).
    int addTag(Tag tag, bool replaceSameName = false);
    int removeTag(std::string_view name);
    Tag* byName(std::string_view name);
    Tag* byId(int32_t id);
    const std::map<int32_t, std::unique_ptr<Tag>>& tags() const { return byId_; }
    size_t tagCount() const { return byId_.size(); }

    // Quality names: database name (case-insensitive) and quality code.
    void setQualityName(std::string_view db, int quality, std::string name);
    const std::string* qualityName(std::string_view db, int quality) const;

    std::vector<plantlink::SoeRecord> soe;  // ordered by time, milliseconds
    void addSoe(plantlink::SoeRecord record);

    std::vector<t_serveritem> groups;

private:
    std::map<int32_t, std::unique_ptr<Tag>> byId_;
    std::unordered_map<std::string, Tag*> byName_;
    std::map<std::pair<std::string, int>, std::string> qualities_;
    std::map<int, std::string> defaultQualities_{{0, "Good"}, {1, "Bad"}, {2, "Uncertain"}};
};

}  // namespace tagsim
