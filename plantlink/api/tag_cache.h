// The caches of a handle: tags by name and by id, and quality names.
//  - Tags by name are keyed by the name exactly as the caller passed it
//    (case-sensitive); tags by id share the same copies. A tag enters only
//    when its error is 0, its id non-zero and its name not yet cached.
//    Entries never expire.
//  - Quality names are keyed by "<database>_<quality>" lower-cased (ASCII
//    letters only) and are used for 600 seconds after they were stored or
//    refreshed, measured by an injectable clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "qvtapi.h"

namespace plantlink {

class TagCache {
public:
    static constexpr size_t kBuckets = 52361;
    TagCache();

    const t_tagitem* byName(std::string_view name) const;
    const t_tagitem* byId(int32_t id) const;
    // Stores a copy under `name` (and under its id) when the rules allow.
    // True when it was stored.
    bool store(std::string_view name, const t_tagitem& item);
    void clear();
    size_t size() const { return byName_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::unique_ptr<t_tagitem>, Hash, std::equal_to<>> byName_;
    std::unordered_map<int32_t, const t_tagitem*> byId_;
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
