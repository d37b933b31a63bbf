#include "plantlink/api/tag_cache.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "plantlink/core/packed_tag_record.h"
#include "plantlink/core/wire.h"

namespace plantlink {

namespace {

// Tables start with room for this many tags at half load and double when
// half full, so a probe rarely goes past its first slot.
constexpr size_t kInitialSlots = 1024;

size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

size_t slotOfId(int32_t id, size_t mask) {
    // Ids are often consecutive: spread them over the table.
    return (static_cast<uint32_t>(id) * 0x9E3779B1u) & mask;
}

}  // namespace

TagCache::TagCache() { clear(); }

void TagCache::clear() {
    arena_.clear();
    arena_.shrink_to_fit();
    entries_.clear();
    entries_.shrink_to_fit();
    byName_.assign(kInitialSlots, kEmpty);
    nameHashes_.assign(kInitialSlots, 0);
    byId_.assign(kInitialSlots, kEmpty);
}

std::string_view TagCache::keyOf(const Entry& e) const {
    return {reinterpret_cast<const char*>(arena_.data() + e.keyAt), e.keyLength};
}

std::span<const uint8_t> TagCache::recordOf(const Entry& e) const {
    return {arena_.data() + e.keyAt + e.keyLength, e.recordLength};
}

size_t TagCache::nameSlot(std::string_view name, size_t hash) const {
    const size_t mask = byName_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t n = byName_[slot];
        if (n == kEmpty || (nameHashes_[slot] == hash && keyOf(entries_[n]) == name)) return slot;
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
    const uint32_t n = byName_[nameSlot(name, hashOf(name))];
    return n == kEmpty ? nullptr : &entries_[n];
}

std::optional<int32_t> TagCache::idOf(std::string_view name) const {
    const Entry* e = findName(name);
    return e ? std::optional<int32_t>(e->id) : std::nullopt;
}

bool TagCache::tagOf(std::string_view name, t_tagitem& item) const {
    const Entry* e = findName(name);
    return e && decodePackedTagRecord(recordOf(*e), item) != 0;
}

bool TagCache::tagOfId(int32_t id, t_tagitem& item) const {
    const uint32_t n = byId_[idSlot(id)];
    return n != kEmpty && decodePackedTagRecord(recordOf(entries_[n]), item) != 0;
}

void TagCache::growTables() {
    const size_t slots = byName_.size() * 2;
    const size_t mask = slots - 1;
    const std::vector<uint32_t> oldNames = std::exchange(byName_, std::vector<uint32_t>(slots, kEmpty));
    const std::vector<size_t> oldHashes = std::exchange(nameHashes_, std::vector<size_t>(slots, 0));
    // Names are unique and their hashes kept: each goes to the first free
    // slot from its hash, with no text compared.
    for (size_t old = 0; old < oldNames.size(); ++old) {
        if (oldNames[old] == kEmpty) continue;
        size_t slot = oldHashes[old] & mask;
        while (byName_[slot] != kEmpty) slot = (slot + 1) & mask;
        byName_[slot] = oldNames[old];
        nameHashes_[slot] = oldHashes[old];
    }
    byId_.assign(slots, kEmpty);
    for (uint32_t n = 0; n < entries_.size(); ++n) {
        const size_t idAt = idSlot(entries_[n].id);
        if (byId_[idAt] == kEmpty) byId_[idAt] = n;  // the first entry of an id stays
    }
}

bool TagCache::store(std::string_view name, std::span<const uint8_t> packedRecord) {
    const PackedRecordHead head = readPackedRecordHead(packedRecord);
    if (head.length == 0 || head.error != 0 || head.id == 0) return false;
    const std::span<const uint8_t> record = packedRecord.first(head.length);
    const size_t hash = hashOf(name);
    size_t slot = nameSlot(name, hash);
    if (byName_[slot] != kEmpty) return false;
    if (entries_.size() >= kEmpty - 1) return false;  // entry numbers would run out
    if ((entries_.size() + 1) * 2 > byName_.size()) {
        growTables();
        slot = nameSlot(name, hash);
    }
    const auto n = static_cast<uint32_t>(entries_.size());
    const size_t keyAt = arena_.size();
    arena_.insert(arena_.end(), name.begin(), name.end());
    arena_.insert(arena_.end(), record.begin(), record.end());
    entries_.push_back(Entry{keyAt, static_cast<uint32_t>(name.size()), static_cast<uint32_t>(record.size()), head.id});
    byName_[slot] = n;
    nameHashes_[slot] = hash;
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
