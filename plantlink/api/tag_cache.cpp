#include "plantlink/api/tag_cache.h"

#include <cstdio>
#include <ctime>

#include "plantlink/core/wire.h"

namespace plantlink {

TagCache::TagCache() {
    byName_.rehash(kBuckets);
    byId_.rehash(kBuckets);
}

const t_tagitem* TagCache::byName(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const t_tagitem* TagCache::byId(int32_t id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

bool TagCache::store(std::string_view name, const t_tagitem& item) {
    if (item.error != 0 || item.id == 0 || byName_.find(name) != byName_.end()) return false;
    auto copy = std::make_unique<t_tagitem>(item);
    const t_tagitem* stored = copy.get();
    byName_.emplace(std::string(name), std::move(copy));
    byId_.emplace(item.id, stored);  // the first copy of an id stays
    return true;
}

void TagCache::clear() {
    byId_.clear();
    byName_.clear();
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
