// KeptBatches: what was made from a batch of 80-byte name fields (resolved
// ids, a compressed request body), kept so that a caller passing the same
// names again (the usual polling loop) gets it back instead of making it
// again. A batch is found by where its names lie and how many there are, and
// taken only when each field's text, up to its first NUL and at most 79
// bytes (all that a request carries and a lookup reads), is the one it was
// kept with. The texts are kept packed, 16 bytes a step, so that comparing
// them reads little more than the first bytes of the caller's fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

namespace plantlink {

// The texts of a batch's fields, kept for comparison.
class NameTexts {
public:
    // False without memory (nothing kept then).
    bool assign(const char* names, size_t count);
    // True when the count fields hold the kept texts, in the same order.
    bool heldBy(const char* names, size_t count) const;
    size_t bytes() const { return size_ + count_; }

private:
    std::unique_ptr<uint8_t[]> texts_;    // each as keptNameSize() says
    std::unique_ptr<uint8_t[]> lengths_;  // of each text
    size_t count_ = 0;
    size_t size_ = 0;
};

template <typename Kept>
class KeptBatches {
public:
    // The kept value of the batch when its names are unchanged, else null.
    const Kept* find(const char* names, size_t count) const {
        if (count == 0 || batches_.empty()) return nullptr;
        const auto it = batches_.find({names, count});
        if (it == batches_.end() || !it->second.texts.heldBy(names, count)) return nullptr;
        it->second.found = true;
        return &it->second.kept;
    }

    // Keeps the value that make() gives (of keptBytes bytes besides the
    // texts; std::nullopt without memory) for the batch; a batch kept at the
    // same place before is replaced. Names that changed before they were
    // read again unchanged are not kept this time, only the next: a caller
    // whose names change on every read pays for keeping on every other read
    // only. Nothing is kept without memory: only a shortcut is lost.
    template <typename Make>
    void keep(const char* names, size_t count, size_t keptBytes, Make&& make) {
        if (count == 0) return;
        const auto it = batches_.find({names, count});
        if (it != batches_.end()) {
            const bool wasFound = it->second.found;
            bytes_ -= it->second.bytes;
            batches_.erase(it);
            if (!wasFound) return;
        }
        std::optional<Kept> value = make();
        if (!value) return;
        Batch batch{NameTexts{}, std::move(*value), 0, false};
        if (!batch.texts.assign(names, count)) return;
        batch.bytes = batch.texts.bytes() + keptBytes;
        if (batch.bytes > kMaxBytes) return;
        if (bytes_ + batch.bytes > kMaxBytes) clear();
        try {
            const size_t size = batch.bytes;
            batches_.emplace(Where{names, count}, std::move(batch));
            bytes_ += size;
        } catch (const std::bad_alloc&) {
        }
    }

    void clear() {
        batches_.clear();
        bytes_ = 0;
    }

    // Kept bytes beyond which all kept batches are forgotten and keeping
    // starts again.
    static constexpr size_t kMaxBytes = 32u << 20;

private:
    struct Batch {
        NameTexts texts;
        Kept kept;
        size_t bytes;
        mutable bool found;  // taken since it was kept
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
