// The caches of a handle: tags by name and by id, and quality names.
//  - Tags by name are keyed by the name exactly as the caller passed it
//    (case-sensitive); tags by id share the same entries. A tag enters only
//    when its error is 0, its id non-zero and its name not yet cached.
//    Entries never expire.
//  - Quality names are keyed by "<database>_<quality>" lower-cased (ASCII
//    letters only) and are used for 600 seconds after they were stored or
//    refreshed, measured by an injectable clock.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plantlink/api/large_table.h"
#include "plantlink/core/name_field.h"
#include "plantlink/core/packed_tag_record.h"
#include "qvtapi.h"

namespace plantlink {

// Tags are kept as the packed records the server sent (see
// packed_tag_record.h), names and records side by side in one growing
// arena, found through two open-addressing tables. Name resolution, which
// reads 10,000s of tags at a time, needs only the id: the name table keeps
// it in the slot beside the name's place, and the whole record is decoded
// only when a caller asks for the tag.
class TagCache {
public:
    TagCache();

    // The hash a name is filed under; a caller that looks a name up and
    // then stores it computes it once.
    static size_t hashOf(std::string_view name);

    struct NameKey {
        std::string_view name;
        size_t hash;
    };
    // The key of an 80-byte name field: its text up to the first NUL (at
    // most 79 bytes, viewed in the field) and the same hash as hashOf().
    static NameKey keyOfField(const char* field);
    // The keys of count consecutive fields, written straight into keys.
    static void keysOfFields(const char* fields, size_t count, NameKey* keys);

    std::optional<int32_t> idOf(std::string_view name) const { return idOf(name, hashOf(name)); }
    std::optional<int32_t> idOf(std::string_view name, size_t hash) const;
    // The ids of many names at once (0 where a name is not cached). With
    // more tags than the processor caches hold, each lookup waits for
    // memory; asking for the slots of all names first lets those waits
    // overlap.
    void idsOf(std::span<const NameKey> keys, int32_t* ids) const;
    // The whole tag of a cached name or id; false when not cached.
    bool tagOf(std::string_view name, t_tagitem& item) const;
    bool tagOfId(int32_t id, t_tagitem& item) const;
    // Keeps a copy of one packed record under `name` (and under its id)
    // when the rules allow. True when it was stored.
    bool store(std::string_view name, std::span<const uint8_t> packedRecord);
    // The same for a record whose fixed part the caller has read.
    bool store(std::string_view name, size_t hash, const PackedRecordView& record);
    // Asks for the name table slot of this hash ahead of a run of stores.
    void prefetchSlot(size_t hash) const { __builtin_prefetch(&byName_[hash & (byName_.size() - 1)], 1); }
    // Makes room for `more` tags beyond those cached, so that storing them
    // does not grow the tables step by step.
    void reserve(size_t more);
    void clear();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        const uint8_t* key;  // the name in the arena, the record behind it
        uint16_t keyLength;
        uint16_t recordLength;
        int32_t id;
    };
    // A slot of the name table: where the name lies in the arena (null
    // where free), the low half of its hash and the tag's id, so that a
    // lookup reads the slot and the name and nothing else. In the arena a
    // name is preceded by its entry number (4 bytes) and its length (2).
    struct NameSlot {
        const uint8_t* key;
        uint32_t hash;
        int32_t id;
    };
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr size_t kArenaBlock = 65536;
    // Left free at the end of each block: a name compared 32 bytes at a
    // time may be read past its end.
    static constexpr size_t kArenaSlack = 32;

    std::string_view keyOf(const Entry& e) const { return {reinterpret_cast<const char*>(e.key), e.keyLength}; }
    std::span<const uint8_t> recordOf(const Entry& e) const { return {e.key + e.keyLength, e.recordLength}; }
    static constexpr size_t kKeyPrefix = 6;
    // The hash in the slot is compared first: the name's bytes in the arena
    // are read only for a likely match.
    static uint16_t keyLength(const NameSlot& s) {
        uint16_t length;
        std::memcpy(&length, s.key - 2, sizeof length);
        return length;
    }
    static bool holds(const NameSlot& s, std::string_view name, uint32_t hash) {
        return s.hash == hash && keyLength(s) == name.size() && std::memcmp(s.key, name.data(), name.size()) == 0;
    }
    // holds() for a key taken from an 80-byte field: a short name is
    // compared 32 bytes at once, which both the field and the arena (its
    // slack) allow.
    static bool holdsField(const NameSlot& s, const NameKey& k) {
        if (k.name.size() > 32) return holds(s, k.name, static_cast<uint32_t>(k.hash));
        return s.hash == static_cast<uint32_t>(k.hash) && keyLength(s) == k.name.size() &&
               sameShortText(s.key, reinterpret_cast<const uint8_t*>(k.name.data()), k.name.size());
    }
    // The slot of a name: where it is, or the empty slot where it would go.
    size_t nameSlot(std::string_view name, size_t hash) const;
    size_t idSlot(int32_t id) const;
    const Entry* findEntry(const NameSlot& s) const;
    void growTables(size_t slots);
    void fileIds() const;
    // Room for count bytes in the arena; blocks are never moved, so entries
    // point into them.
    uint8_t* arenaSpace(size_t count);

    // Blocks stay allocated across clear() and are filled again in order.
    std::vector<std::unique_ptr<uint8_t[]>> arena_;
    size_t arenaBlock_ = 0;  // the block being filled
    size_t arenaUsed_ = 0;   // bytes used of it
    std::vector<Entry> entries_;
    using NameTable = std::vector<NameSlot, LargeTableAllocator<NameSlot>>;
    NameTable byName_;
    // One bit per name slot, set where the slot is taken: small enough to
    // stay in the processor's caches when the table does not.
    std::vector<uint64_t> used_;
    bool inUse(size_t slot) const { return (used_[slot / 64] >> (slot % 64)) & 1; }
    void markUsed(size_t slot) { used_[slot / 64] |= uint64_t{1} << (slot % 64); }
    // Entry numbers by id, kEmpty where free; filed up to entry idsFiled_
    // (a handle is used by one thread at a time, so a lookup may file).
    mutable std::vector<uint32_t, LargeTableAllocator<uint32_t>> byId_;
    mutable size_t idsFiled_ = 0;
};

// Seconds since 1970; tests give their own.
using SecondsClock = std::function<int64_t()>;
int64_t systemSeconds();

class QualityNameCache {
public:
    static constexpr size_t kBuckets = 1103;
    static constexpr int64_t kLifetimeSeconds = 600;

    explicit QualityNameCache(SecondsClock clock = systemSeconds);

    static std::string keyOf(std::string_view database, int quality);

    // The cached text while it is fresh.
    const std::string* fresh(const std::string& key) const;
    // After a server answer: a known key only gets its time refreshed (its
    // text stays); an unknown key is stored with the text.
    void update(const std::string& key, std::string_view text);
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    int64_t now() const { return clock_(); }

private:
    struct Entry {
        std::string text;
        int64_t stored;
    };
    SecondsClock clock_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace plantlink
