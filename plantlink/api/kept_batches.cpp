#include "plantlink/api/kept_batches.h"

#include "plantlink/api/request_limits.h"

namespace plantlink {

bool NameTexts::assign(const char* names, size_t count) {
    const auto* fields = reinterpret_cast<const uint8_t*>(names);
    std::unique_ptr<uint8_t[]> lengths(new (std::nothrow) uint8_t[count]);
    if (!lengths) return false;
    size_t size = 0;
    for (size_t i = 0; i < count; ++i) {
        lengths[i] = static_cast<uint8_t>(nameFieldLength(fields + i * kNameField));
        size += keptNameSize(lengths[i]);
    }
    // Each text is written as a whole clean field and the next one written
    // over its tail: room for the last field's tail is left behind them.
    std::unique_ptr<uint8_t[]> texts(new (std::nothrow) uint8_t[size + kNameField]);
    if (!texts) return false;
    uint8_t* at = texts.get();
    for (size_t i = 0; i < count; ++i) at += keptNameSize(copyNameField(at, fields + i * kNameField));
    texts_ = std::move(texts);
    lengths_ = std::move(lengths);
    count_ = count;
    size_ = size;
    return true;
}

bool NameTexts::heldBy(const char* names, size_t count) const {
    if (count != count_) return false;
    const auto* fields = reinterpret_cast<const uint8_t*>(names);
    const uint8_t* kept = texts_.get();
    // The caller's fields are usually cold (read once per poll): they are
    // asked for a few fields ahead, as only their first bytes are read.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(fields + (i + kAhead) * kNameField);
        const size_t n = lengths_[i];
        if (!nameFieldHolds(fields + i * kNameField, kept, n)) return false;
        kept += keptNameSize(n);
    }
    return true;
}

}  // namespace plantlink
