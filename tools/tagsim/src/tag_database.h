// The simulator's in-memory plant database: tags with attributes, snapshot
// and history, quality names per database, SOE records and the server group.
// One reader-writer lock guards it all: handlers that only read share it,
// handlers that change the database hold it alone. Budgets bound what
// clients can make it hold.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plantlink/core/payload_codec.h"
#include "qvtapi.h"
#include "tools/tagsim/src/sample.h"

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
    size_t historyBytes = 0;      // sampleBytes() of the history, kept by history.cpp

    int type() const { return attr.type; }
    std::string_view name() const { return plantlink::fieldText(attr.name); }
    t_tagitemex extended() const;
};

// History kept per tag at most; the oldest samples go first.
inline constexpr size_t kMaxHistoryPerTag = 2'000'000;

// What clients may make the database hold.
struct StorageBudget {
    size_t maxTags = 100'000;
    size_t maxBytes = size_t{256} << 20;  // history, snapshots of texts and blobs, SOE records
};

class TagDatabase {
public:
    std::shared_mutex mutex;
    StorageBudget budget;

    // Adds a tag; the id is chosen when 0. Returns 0, 162 (id taken),
    // 163 (name taken), 165 (bad type), 1 (empty name) or 167 (the tag
    // budget is spent).
    int addTag(Tag tag, bool replaceSameName = false);
    int removeTag(std::string_view name);
    Tag* byName(std::string_view name);
    Tag* byId(int32_t id);
    const std::map<int32_t, std::unique_ptr<Tag>>& tags() const { return byId_; }
    size_t tagCount() const { return byId_.size(); }

    // Quality names: database name (case-insensitive) and quality code.
    void setQualityName(std::string_view db, int quality, std::string name);
    const std::string* qualityName(std::string_view db, int quality) const;

    // SOE records ordered by time and milliseconds. Adding one returns 0,
    // or 167 when the storage budget has no room for it.
    const std::vector<plantlink::SoeRecord>& soe() const { return soe_; }
    int addSoe(plantlink::SoeRecord record);
    void removeSoeIf(const std::function<bool(const plantlink::SoeRecord&)>& doomed);

    // Bytes of the storage budget in use and still free.
    size_t storedBytes() const;
    size_t storageRoom() const;
    // Says once on standard error which budget refused what.
    void reportBudget(const char* which);

    std::vector<t_serveritem> groups;

private:
    std::vector<plantlink::SoeRecord> soe_;
    size_t soeBytes_ = 0;
    std::atomic<bool> tagBudgetReported_{false};
    std::atomic<bool> storageBudgetReported_{false};
    std::map<int32_t, std::unique_ptr<Tag>> byId_;
    std::unordered_map<std::string, Tag*> byName_;
    std::map<std::pair<std::string, int>, std::string> qualities_;
    std::map<int, std::string> defaultQualities_{{0, "Good"}, {1, "Bad"}, {2, "Uncertain"}};
};

}  // namespace tagsim
