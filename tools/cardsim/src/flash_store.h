#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cardsim {

// One simulated flash region (main or NAND). Bytes are untouched, erased or
// written; a byte can be written once after it was erased, as real flash.
// The region covers the span of addresses used so far, at most `limit` bytes
// from its lowest to its highest address; reads of untouched or erased bytes
// give 0xFF.
class FlashRegion {
public:
    explicit FlashRegion(uint64_t limit = kDefaultLimit) : limit_(limit) {}

    static constexpr uint64_t kDefaultLimit = 64ull << 20;

    // nullopt on success, else why the operation was refused (nothing
    // changed then). erase reports how many of its bytes had been written.
    std::optional<std::string> erase(uint32_t address, uint32_t length, uint64_t* wasWritten = nullptr);
    std::optional<std::string> write(uint32_t address, std::string_view bytes);
    std::string read(uint32_t address, uint32_t length) const;
    // Bytes of the range in the written state.
    uint64_t countWritten(uint32_t address, uint32_t length) const;

    // Bytes erased and not yet written, over the whole region.
    uint64_t erasedUnwritten() const { return erasedUnwritten_; }

private:
    enum State : uint8_t { Untouched = 0, Erased = 1, Written = 2 };
    std::optional<std::string> cover(uint64_t begin, uint64_t end);

    uint64_t limit_;
    uint64_t base_ = 0;
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> state_;
    uint64_t erasedUnwritten_ = 0;
};

// "0x0001F000".
std::string addressText(uint64_t address);

}  // namespace cardsim
