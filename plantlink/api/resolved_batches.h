// ResolvedBatches: the ids of name batches that resolved wholly from the tag
// cache, so that a caller reading the same names again (the usual polling
// loop) gets them back without one table lookup per name. A batch is found
// by where its names lie and how many there are, and taken only when its
// 80-byte fields are byte for byte the ones it was kept with and the cache
// has not been cleared since: cached tags never change or leave, so the ids
// are what a lookup would give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace plantlink {

class ResolvedBatches {
public:
    // Copies the batch's ids into ids when it is kept and unchanged.
    bool find(const char* names, size_t count, int32_t* ids) const;
    // Keeps a batch whose every name was found in the cache.
    void keep(const char* names, size_t count, const int32_t* ids);
    // Forgets every batch (the cache was cleared).
    void clear();

    // Kept bytes beyond which all kept batches are forgotten and keeping
    // starts again.
    static constexpr size_t kMaxBytes = 32u << 20;

private:
    struct Batch {
        std::unique_ptr<char[]> fields;
        std::unique_ptr<int32_t[]> ids;
        size_t count = 0;
    };
    struct Where {
        const char* names;
        size_t count;
        bool operator==(const Where&) const = default;
    };
    struct WhereHash {
        size_t operator()(const Where& w) const {
            return std::hash<const void*>()(w.names) ^ (w.count * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<Where, Batch, WhereHash> batches_;
    size_t bytes_ = 0;
};

}  // namespace plantlink
