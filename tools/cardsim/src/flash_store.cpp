#include "tools/cardsim/src/flash_store.h"

#include <algorithm>
#include <cstdio>

namespace cardsim {

std::string addressText(uint64_t address) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(address));
    return text;
}

// Grows the span to include the range, and does all its checks before changing anything. Bytes in
// a gap between old and new ranges become Untouched, so they still refuse writes.
std::optional<std::string> FlashRegion::cover(uint64_t begin, uint64_t end) {
    if (end > (1ull << 32)) return "range " + addressText(begin) + ".." + addressText(end) + " passes the 4 GiB address space";
    if (begin == end) return std::nullopt;
    if (bytes_.empty()) {
        if (end - begin > limit_) return "range of " + std::to_string(end - begin) + " bytes exceeds the simulated flash";
        base_ = begin;
        bytes_.assign(end - begin, 0xFF);
        state_.assign(end - begin, Untouched);
        return std::nullopt;
    }
    const uint64_t newBase = std::min(base_, begin);
    const uint64_t newEnd = std::max(base_ + bytes_.size(), end);
    // The gap counts towards the limit: with 0x0..0x1000 stored and the default 64 MiB, erasing at
    // 0x4000000 is refused however short the range is.
    if (newEnd - newBase > limit_)
        return "range " + addressText(begin) + ".." + addressText(end) + " lies too far from the bytes already stored (" +
               std::to_string(limit_ >> 20) + " MiB of simulated flash)";
    // Growth downwards shifts the stored bytes: with base_ 0x10000 and a new begin of 0xF000,
    // 0x1000 bytes go in front. base_ must change after both inserts, which use its old value.
    if (newBase < base_) {
        bytes_.insert(bytes_.begin(), base_ - newBase, 0xFF);
        state_.insert(state_.begin(), base_ - newBase, Untouched);
        base_ = newBase;
    }
    if (newEnd > base_ + bytes_.size()) {
        bytes_.resize(newEnd - base_, 0xFF);
        state_.resize(newEnd - base_, Untouched);
    }
    return std::nullopt;
}

std::optional<std::string> FlashRegion::erase(uint32_t address, uint32_t length, uint64_t* wasWritten) {
    const uint64_t begin = address, end = begin + length;
    if (auto problem = cover(begin, end)) return problem;
    uint64_t written = 0;
    for (uint64_t i = begin - base_; i < end - base_; ++i) {
        if (state_[i] == Written) ++written;
        // Bytes that are already erased are not counted twice.
        if (state_[i] != Erased) ++erasedUnwritten_;
        state_[i] = Erased;
        bytes_[i] = 0xFF;
    }
    if (wasWritten) *wasWritten = written;
    return std::nullopt;
}

std::optional<std::string> FlashRegion::write(uint32_t address, std::string_view bytes) {
    const uint64_t begin = address, end = begin + bytes.size();
    if (end > (1ull << 32)) return "range " + addressText(begin) + ".." + addressText(end) + " passes the 4 GiB address space";
    if (bytes.empty()) return std::nullopt;
    if (bytes_.empty() || begin < base_ || end > base_ + bytes_.size())
        return "bytes " + addressText(begin) + ".." + addressText(end) + " were never erased";
    // Checks the whole range before copying, so a refused write changes nothing. It also proves
    // every byte was Erased, which lets the counter drop by the full size below.
    for (uint64_t i = begin - base_; i < end - base_; ++i) {
        if (state_[i] == Untouched) return "byte " + addressText(base_ + i) + " was never erased";
        if (state_[i] == Written) return "byte " + addressText(base_ + i) + " was already written since its erase";
    }
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(begin - base_));
    std::fill(state_.begin() + static_cast<std::ptrdiff_t>(begin - base_),
              state_.begin() + static_cast<std::ptrdiff_t>(end - base_), Written);
    erasedUnwritten_ -= bytes.size();
    return std::nullopt;
}

uint64_t FlashRegion::countWritten(uint32_t address, uint32_t length) const {
    const uint64_t begin = address, end = begin + length;
    // Clips the range to the stored span. Without overlap, from is not below to and the loop does
    // not run.
    const uint64_t from = std::max(begin, base_), to = std::min(end, base_ + bytes_.size());
    uint64_t count = 0;
    for (uint64_t a = from; a < to; ++a) count += state_[a - base_] == Written;
    return count;
}

std::string FlashRegion::read(uint32_t address, uint32_t length) const {
    std::string out(length, '\xFF');
    const uint64_t begin = address, end = begin + length;
    const uint64_t from = std::max(begin, base_), to = std::min(end, base_ + bytes_.size());
    for (uint64_t a = from; a < to; ++a) out[a - begin] = static_cast<char>(bytes_[a - base_]);
    return out;
}

}  // namespace cardsim
