// Looking for secrets in what a core image of this process would hold: its
// writable memory (heap, stacks, data), freed blocks included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::testing {

// A needle kept only with its bytes XOR-ed with a mask, so that the search
// itself leaves no plain copy of the secret in writable memory.
class MaskedNeedle {
public:
    static constexpr uint8_t kMask = 0xA5;
    // Masks `plain`; the caller wipes its own copy.
    explicit MaskedNeedle(std::string_view plain);
    size_t size() const { return masked_.size(); }
    unsigned char maskedByte(size_t at) const { return static_cast<unsigned char>(masked_[at]); }
    bool matches(const unsigned char* at) const;

private:
    std::string masked_;
};

// How many times the needle stands in the process's private writable
// mappings. The sanitizer's shadow memory and mappings above 1 GiB are
// passed over.
size_t countInWritableMemory(const MaskedNeedle& needle);

}  // namespace platform::testing
