#include "plantlink/api/tag_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "plantlink/core/name_field.h"
#include "plantlink/core/packed_tag_record.h"
#include "plantlink/core/wire.h"

namespace plantlink {

namespace {

// Tables start with room for this many tags at half load and double when
// half full, so a probe rarely goes past its first slot.
constexpr size_t kInitialSlots = 1024;

size_t slotOfId(int32_t id, size_t mask) {
    // Ids are often consecutive: spread them over the table.
    return (static_cast<uint32_t>(id) * 0x9E3779B1u) & mask;
}

}  // namespace

TagCache::TagCache() { clear(); }

// Names are short (at most 79 bytes): the text, zero-padded to whole 16
// bytes, is folded 16 bytes a step with one wide multiply, then its length.
// A name taken from its 80-byte field and the same name given as text hash
// alike.
namespace {

constexpr uint64_t kMix0 = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMix1 = 0xD6E8FEB86659FD93ull;
constexpr uint64_t kSeed = 0x243F6A8885A308D3ull;

__extension__ typedef unsigned __int128 Wide;  // GCC and Clang on 64-bit targets

inline uint64_t fold(uint64_t a, uint64_t b) {
    const Wide p = static_cast<Wide>(a) * b;
    return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
}

// The length goes in last: padding makes "A" and "A\0" alike until then.
inline size_t finish(uint64_t h, size_t length) { return static_cast<size_t>(fold(h ^ length, kMix0)); }

}  // namespace

size_t TagCache::hashOf(std::string_view name) {
    const auto* p = reinterpret_cast<const uint8_t*>(name.data());
    const size_t whole = name.size() & ~size_t{15};
    uint64_t h = kSeed;
    for (size_t at = 0; at < whole; at += 16) h = fold(loadLe<uint64_t>(p + at) ^ h, loadLe<uint64_t>(p + at + 8) ^ kMix1);
    if (whole < name.size()) {
        uint8_t tail[16] = {};
        std::memcpy(tail, p + whole, name.size() - whole);
        h = fold(loadLe<uint64_t>(tail) ^ h, loadLe<uint64_t>(tail + 8) ^ kMix1);
    }
    return finish(h, name.size());
}

namespace {

inline void fieldKey(const char* field, std::string_view& name, size_t& hash) {
    uint64_t h = kSeed;
    const size_t length = forEachNameChunk(reinterpret_cast<const uint8_t*>(field),
                                           [&](uint64_t low, uint64_t high) { h = fold(low ^ h, high ^ kMix1); });
    name = {field, length};
    hash = finish(h, length);
}

}  // namespace

TagCache::NameKey TagCache::keyOfField(const char* field) {
    NameKey key;
    fieldKey(field, key.name, key.hash);
    return key;
}

void TagCache::keysOfFields(const char* fields, size_t count, NameKey* keys) {
    for (size_t k = 0; k < count; ++k) fieldKey(fields + k * kNameFieldSize, keys[k].name, keys[k].hash);
}

// Like a standard container's clear(), this keeps the storage: a handle
// that reconnects resolves the same tags again.
void TagCache::clear() {
    entries_.clear();
    arenaBlock_ = 0;
    arenaUsed_ = 0;
    const size_t slots = byName_.empty() ? kInitialSlots : byName_.size();
    byName_.assign(slots, NameSlot{nullptr, 0, 0});
    used_.assign(slots / 64, 0);
    byId_.assign(byId_.empty() ? kInitialSlots : byId_.size(), kEmpty);
    idsFiled_ = 0;
}

uint8_t* TagCache::arenaSpace(size_t count) {
    if (arena_.empty() || kArenaBlock - kArenaSlack - arenaUsed_ < count) {
        if (!arena_.empty()) ++arenaBlock_;
        // Zeroed once, so that a comparison reading past the last name
        // reads known bytes.
        if (arenaBlock_ == arena_.size()) arena_.push_back(std::make_unique<uint8_t[]>(kArenaBlock));
        arenaUsed_ = 0;
    }
    uint8_t* space = arena_[arenaBlock_].get() + arenaUsed_;
    arenaUsed_ += count;
    return space;
}

size_t TagCache::nameSlot(std::string_view name, size_t hash) const {
    const size_t mask = byName_.size() - 1;
    const auto low = static_cast<uint32_t>(hash);
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const NameSlot& s = byName_[slot];
        if (s.key == nullptr || holds(s, name, low)) return slot;
    }
}

size_t TagCache::idSlot(int32_t id) const {
    const size_t mask = byId_.size() - 1;
    for (size_t slot = slotOfId(id, mask);; slot = (slot + 1) & mask) {
        const uint32_t n = byId_[slot];
        if (n == kEmpty || entries_[n].id == id) return slot;
    }
}

const TagCache::Entry* TagCache::findEntry(const NameSlot& s) const {
    return s.key == nullptr ? nullptr : &entries_[loadLe<uint32_t>(s.key - kKeyPrefix)];
}

std::optional<int32_t> TagCache::idOf(std::string_view name, size_t hash) const {
    const NameSlot& s = byName_[nameSlot(name, hash)];
    return s.key == nullptr ? std::nullopt : std::optional<int32_t>(s.id);
}

void TagCache::idsOf(std::span<const NameKey> keys, int32_t* ids) const {
    const size_t mask = byName_.size() - 1;
    // A name whose first slot is free is not cached: the bit map says so
    // without reading the table, which matters when most names are new.
    // For the others, first every slot, then the names behind the slots
    // that may hold them, then the lookups themselves, which find both in
    // the cache.
    for (const NameKey& k : keys)
        if (inUse(k.hash & mask)) __builtin_prefetch(&byName_[k.hash & mask]);
    for (const NameKey& k : keys) {
        if (!inUse(k.hash & mask)) continue;
        const NameSlot& s = byName_[k.hash & mask];
        if (s.hash == static_cast<uint32_t>(k.hash)) __builtin_prefetch(s.key - 2);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const size_t home = keys[i].hash & mask;
        if (!inUse(home)) {
            ids[i] = 0;
            continue;
        }
        // Nearly always the first slot holds the name.
        const NameSlot& s = byName_[home];
        ids[i] = holdsField(s, keys[i]) ? s.id : byName_[nameSlot(keys[i].name, keys[i].hash)].id;  // free slots hold id 0
    }
}

bool TagCache::tagOf(std::string_view name, t_tagitem& item) const {
    const Entry* e = findEntry(byName_[nameSlot(name, hashOf(name))]);
    return e && decodePackedTagRecord(recordOf(*e), item) != 0;
}

// The id table is brought up to date here, the one place that reads it:
// resolving thousands of names then touches one table, not two.
void TagCache::fileIds() const {
    if (idsFiled_ == entries_.size()) return;
    size_t slots = byId_.size();
    while (entries_.size() * 2 > slots) slots *= 2;
    if (slots != byId_.size()) {
        byId_.assign(slots, kEmpty);
        idsFiled_ = 0;
    }
    for (; idsFiled_ < entries_.size(); ++idsFiled_) {
        const size_t idAt = idSlot(entries_[idsFiled_].id);
        if (byId_[idAt] == kEmpty) byId_[idAt] = static_cast<uint32_t>(idsFiled_);  // the first entry of an id stays
    }
}

bool TagCache::tagOfId(int32_t id, t_tagitem& item) const {
    fileIds();
    const uint32_t n = byId_[idSlot(id)];
    return n != kEmpty && decodePackedTagRecord(recordOf(entries_[n]), item) != 0;
}

void TagCache::reserve(size_t more) {
    const size_t wanted = entries_.size() + more;
    if (wanted >= kEmpty / 2) return;
    size_t slots = byName_.size();
    while (wanted * 2 > slots) slots *= 2;
    if (slots != byName_.size()) growTables(slots);
    // Calls of a few hundred names each must not reallocate every time.
    if (entries_.capacity() < wanted) entries_.reserve(std::max(wanted, entries_.capacity() * 2));
}

void TagCache::growTables(size_t slots) {
    const size_t mask = slots - 1;
    const NameTable old = std::exchange(byName_, NameTable(slots, NameSlot{nullptr, 0, 0}));
    used_.assign(slots / 64, 0);
    // Names are unique and the low halves of their hashes kept (the table
    // never has 2^32 slots): each goes to the first free slot from its
    // hash, with no text compared.
    for (const NameSlot& s : old) {
        if (s.key == nullptr) continue;
        size_t slot = s.hash & mask;
        while (byName_[slot].key != nullptr) slot = (slot + 1) & mask;
        byName_[slot] = s;
        markUsed(slot);
    }
}

bool TagCache::store(std::string_view name, std::span<const uint8_t> packedRecord) {
    const PackedRecordHead head = readPackedRecordHead(packedRecord);
    return head.length != 0 && store(name, hashOf(name), PackedRecordView{packedRecord.first(head.length), head});
}

bool TagCache::store(std::string_view name, size_t hash, const PackedRecordView& record) {
    const PackedRecordHead& head = record.head;
    if (head.length == 0 || head.error != 0 || head.id == 0) return false;
    // Names come from 80-byte fields and records are at most 511 bytes, so
    // both fit an entry's lengths and one arena block.
    if (name.size() > kArenaBlock / 2 || entries_.size() >= kEmpty / 2) return false;
    size_t slot = nameSlot(name, hash);
    if (byName_[slot].key != nullptr) return false;
    if ((entries_.size() + 1) * 2 > byName_.size()) {
        growTables(byName_.size() * 2);
        slot = nameSlot(name, hash);
    }
    const auto n = static_cast<uint32_t>(entries_.size());
    uint8_t* prefix = arenaSpace(kKeyPrefix + name.size() + head.length);
    storeLe<uint32_t>(prefix, n);
    storeLe<uint16_t>(prefix + 4, static_cast<uint16_t>(name.size()));
    uint8_t* key = prefix + kKeyPrefix;
    std::memcpy(key, name.data(), name.size());
    std::memcpy(key + name.size(), record.bytes.data(), head.length);
    entries_.push_back(Entry{key, static_cast<uint16_t>(name.size()), static_cast<uint16_t>(head.length), head.id});
    byName_[slot] = NameSlot{key, static_cast<uint32_t>(hash), head.id};
    markUsed(slot);
    return true;
}

int64_t systemSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

QualityNameCache::QualityNameCache(SecondsClock clock) : clock_(std::move(clock)) { entries_.rehash(kBuckets); }

std::string QualityNameCache::keyOf(std::string_view database, int quality) {
    std::string key(database);
    key += '_';
    key += std::to_string(quality);
    // ASCII capitals only: a GBK lead byte (0x81-0xFE) and the trail byte
    // behind it, which may look like a capital, stay as they are.
    for (size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (c >= 0x81 && c <= 0xFE) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            key[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

const std::string* QualityNameCache::fresh(const std::string& key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end() || clock_() - it->second.stored >= kLifetimeSeconds) return nullptr;
    return &it->second.text;
}

void QualityNameCache::update(const std::string& key, std::string_view text) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.stored = clock_();
        return;
    }
    entries_.emplace(key, Entry{std::string(text), clock_()});
}

}  // namespace plantlink
