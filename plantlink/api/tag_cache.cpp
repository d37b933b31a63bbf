#include "plantlink/api/tag_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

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

// Names are short (at most 79 bytes): eight bytes a step with a multiply
// to mix costs a fraction of a general-purpose string hash.
size_t TagCache::hashOf(std::string_view name) {
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
    uint64_t h = name.size() * kMix;
    const char* p = name.data();
    size_t left = name.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMix;
        h ^= h >> 29;
    }
    if (left > 0) {
        // The last 1-7 bytes in fixed-size loads (overlapping where the
        // length is not a power of two): no call, no loop.
        uint64_t word;
        if (left >= 4) {
            uint32_t head, tail;
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + left - 4, 4);
            word = (static_cast<uint64_t>(head) << 32) | tail;
        } else {
            const auto b = [&](size_t i) { return static_cast<uint64_t>(static_cast<uint8_t>(p[i])); };
            word = (b(0) << 16) | (b(left / 2) << 8) | b(left - 1);
        }
        h = (h ^ word) * kMix;
        h ^= h >> 29;
    }
    h *= kMix;
    return static_cast<size_t>(h ^ (h >> 32));
}

// Like a standard container's clear(), this keeps the storage: a handle
// that reconnects resolves the same tags again.
void TagCache::clear() {
    entries_.clear();
    arenaBlock_ = 0;
    arenaUsed_ = 0;
    const size_t slots = byName_.empty() ? kInitialSlots : byName_.size();
    byName_.assign(slots, NameSlot{0, kEmpty});
    byId_.assign(slots, kEmpty);
}

uint8_t* TagCache::arenaSpace(size_t count) {
    if (arena_.empty() || kArenaBlock - arenaUsed_ < count) {
        if (!arena_.empty()) ++arenaBlock_;
        if (arenaBlock_ == arena_.size()) arena_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kArenaBlock));
        arenaUsed_ = 0;
    }
    uint8_t* space = arena_[arenaBlock_].get() + arenaUsed_;
    arenaUsed_ += count;
    return space;
}

size_t TagCache::nameSlot(std::string_view name, size_t hash) const {
    const size_t mask = byName_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const NameSlot& s = byName_[slot];
        if (s.entry == kEmpty || (s.hash == hash && keyOf(entries_[s.entry]) == name)) return slot;
    }
}

size_t TagCache::idSlot(int32_t id) const {
    const size_t mask = byId_.size() - 1;
    for (size_t slot = slotOfId(id, mask);; slot = (slot + 1) & mask) {
        const uint32_t n = byId_[slot];
        if (n == kEmpty || entries_[n].id == id) return slot;
    }
}

const TagCache::Entry* TagCache::findName(std::string_view name) const {
    const uint32_t n = byName_[nameSlot(name, hashOf(name))].entry;
    return n == kEmpty ? nullptr : &entries_[n];
}

std::optional<int32_t> TagCache::idOf(std::string_view name, size_t hash) const {
    const uint32_t n = byName_[nameSlot(name, hash)].entry;
    return n == kEmpty ? std::nullopt : std::optional<int32_t>(entries_[n].id);
}

bool TagCache::tagOf(std::string_view name, t_tagitem& item) const {
    const Entry* e = findName(name);
    return e && decodePackedTagRecord(recordOf(*e), item) != 0;
}

bool TagCache::tagOfId(int32_t id, t_tagitem& item) const {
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
    const std::vector<NameSlot> old = std::exchange(byName_, std::vector<NameSlot>(slots, NameSlot{0, kEmpty}));
    // Names are unique and their hashes kept: each goes to the first free
    // slot from its hash, with no text compared.
    for (const NameSlot& s : old) {
        if (s.entry == kEmpty) continue;
        size_t slot = s.hash & mask;
        while (byName_[slot].entry != kEmpty) slot = (slot + 1) & mask;
        byName_[slot] = s;
    }
    byId_.assign(slots, kEmpty);
    for (uint32_t n = 0; n < entries_.size(); ++n) {
        const size_t idAt = idSlot(entries_[n].id);
        if (byId_[idAt] == kEmpty) byId_[idAt] = n;  // the first entry of an id stays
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
    if (byName_[slot].entry != kEmpty) return false;
    if ((entries_.size() + 1) * 2 > byName_.size()) {
        growTables(byName_.size() * 2);
        slot = nameSlot(name, hash);
    }
    uint8_t* key = arenaSpace(name.size() + head.length);
    std::memcpy(key, name.data(), name.size());
    std::memcpy(key + name.size(), record.bytes.data(), head.length);
    const auto n = static_cast<uint32_t>(entries_.size());
    entries_.push_back(Entry{key, static_cast<uint16_t>(name.size()), static_cast<uint16_t>(head.length), head.id});
    byName_[slot] = NameSlot{hash, n};
    const size_t idAt = idSlot(head.id);
    if (byId_[idAt] == kEmpty) byId_[idAt] = n;  // the first entry of an id stays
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
