#pragma once
// Command frames and requests built by hand for the firmware side's tests.
#include <cstdint>
#include <string>
#include <string_view>

namespace cardsim::testing {

inline void appendLe32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(static_cast<uint8_t>(value >> (8 * i)));
}

// FF A5 seq 00 | len16 | 40 code | first | second | data | checksum
inline std::string commandFrame(uint8_t sequence, uint8_t code, uint32_t first, uint32_t second,
                                std::string_view data = {}) {
    std::string frame = {'\xFF', '\xA5', static_cast<char>(sequence), '\0'};
    const size_t length = 17 + data.size();
    frame += static_cast<char>(length & 0xFF);
    frame += static_cast<char>(length >> 8);
    frame += '\x40';
    frame += static_cast<char>(code);
    appendLe32(frame, first);
    appendLe32(frame, second);
    frame += data;
    uint8_t sum = 0;
    for (const char c : frame) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    frame += static_cast<char>(static_cast<uint8_t>(~sum));
    return frame;
}

inline std::string le32Text(uint32_t value) {
    std::string out;
    appendLe32(out, value);
    return out;
}

// The transport's request header (kind 4, length, reply size) and the frame.
inline std::string request(std::string_view frame, int32_t replySize = 8, int32_t kind = 4) {
    std::string out;
    appendLe32(out, static_cast<uint32_t>(kind));
    appendLe32(out, static_cast<uint32_t>(frame.size()));
    appendLe32(out, static_cast<uint32_t>(replySize));
    out += frame;
    return out;
}

}  // namespace cardsim::testing
