#include "tools/cardsim/src/firmware_frame.h"

#include <cstdio>

namespace cardsim {

namespace {

// The bytes 34 12 give 0x1234. Going through uint8_t first prevents sign extension, and the caller
// must make sure that both bytes exist.
uint32_t le16(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}
uint32_t le32(std::string_view b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

void putLe32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(static_cast<uint8_t>(value >> (8 * i)));
}

// Added to the byte sum, the result always gives 0xFF in the low eight bits. FF A5 sums to 0x1A4,
// of which A4 is kept, so the checksum is 0x5B.
uint8_t complementOfSum(std::string_view bytes) {
    uint8_t sum = 0;
    for (const char byte : bytes) sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(byte));
    return static_cast<uint8_t>(~sum);
}

std::string hex2(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

// Takes the check by value, so the code and sequence already read stay in the refusal.
FrameCheck refuse(FrameCheck check, Refusal refusal, std::string problem) {
    check.refusal = refusal;
    check.problem = std::move(problem);
    return check;
}

}  // namespace

std::string commandName(uint8_t code) {
    switch (code) {
    case command::kErase: return "KX_ERASE";
    case command::kWrite: return "KX_WRITE";
    case command::kEnboot: return "KX_ENBOOT";
    case command::kNandErase: return "KX_NERASE";
    case command::kNandWrite: return "KX_NWRITE";
    case command::kBegin: return "KX_BEGIN";
    default: return "command " + hex2(code);
    }
}

std::string_view commandWord(uint8_t code) {
    switch (code) {
    case command::kErase: return "erase";
    case command::kWrite: return "write";
    case command::kEnboot: return "enboot";
    case command::kNandErase: return "nerase";
    case command::kNandWrite: return "nwrite";
    case command::kBegin: return "begin";
    default: return "";
    }
}

// Tries known codes only, so the empty word that commandWord returns for an unknown code never
// matches.
std::optional<uint8_t> commandFromWord(std::string_view word) {
    for (const uint8_t code : {command::kErase, command::kWrite, command::kEnboot, command::kNandErase,
                               command::kNandWrite, command::kBegin})
        if (commandWord(code) == word) return code;
    return std::nullopt;
}

TransportHeader decodeTransportHeader(std::string_view bytes) {
    return {static_cast<int32_t>(le32(bytes, 0)), static_cast<int32_t>(le32(bytes, 4)),
            static_cast<int32_t>(le32(bytes, 8))};
}

std::string encodeTransportHeader(const TransportHeader& header) {
    std::string out;
    putLe32(out, static_cast<uint32_t>(header.kind));
    putLe32(out, static_cast<uint32_t>(header.length));
    putLe32(out, static_cast<uint32_t>(header.status));
    return out;
}

FrameCheck checkCommandFrame(std::string_view bytes) {
    FrameCheck check;
    // Read before anything is verified, so that a refusal can still name the sequence and code of
    // a damaged frame.
    if (bytes.size() > 2) check.sequence = static_cast<uint8_t>(bytes[2]);
    if (bytes.size() > 7) check.code = static_cast<uint8_t>(bytes[7]);
    // From here on, the fixed offsets up to 15 and the checksum byte exist, and the data length
    // cannot go below zero.
    if (bytes.size() < kCommandOverhead)
        return refuse(check, Refusal::Framing, "frame of " + std::to_string(bytes.size()) + " bytes is shorter than 17");
    const auto byteAt = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    if (byteAt(0) != 0xFF || byteAt(1) != 0xA5)
        return refuse(check, Refusal::Framing, "lead bytes " + hex2(byteAt(0)) + " " + hex2(byteAt(1)) + " instead of 0xFF 0xA5");
    if (byteAt(3) != 0) return refuse(check, Refusal::Framing, "byte 3 is " + hex2(byteAt(3)) + " instead of 0");
    if (byteAt(6) != 0x40) return refuse(check, Refusal::Framing, "byte 6 is " + hex2(byteAt(6)) + " instead of 0x40");
    // The length field counts the whole frame: 768 data bytes make 785, or 0x0311, sent as 11 03.
    if (le16(bytes, 4) != bytes.size())
        return refuse(check, Refusal::Framing,
                      "length field " + std::to_string(le16(bytes, 4)) + " but " + std::to_string(bytes.size()) +
                          " bytes arrived");
    // Covers everything but the last byte. Testing it before the arguments makes a corrupted
    // argument show up as a checksum error, not as a forbidden value.
    const uint8_t due = complementOfSum(bytes.substr(0, bytes.size() - 1));
    if (byteAt(bytes.size() - 1) != due)
        return refuse(check, Refusal::Checksum,
                      "checksum " + hex2(byteAt(bytes.size() - 1)) + " where " + hex2(due) + " was due");

    // The data is what lies between the 16-byte head and the checksum, so a 17-byte frame has
    // none.
    CommandFrame frame{check.sequence, check.code, le32(bytes, 8), le32(bytes, 12),
                       bytes.substr(kCommandHead, bytes.size() - kCommandOverhead)};
    const size_t dataSize = frame.data.size();
    switch (frame.code) {
    case command::kBegin:
        if (dataSize != 4) return refuse(check, Refusal::Arguments, "KX_BEGIN carries " + std::to_string(dataSize) + " data bytes instead of 4");
        break;
    case command::kErase:
    case command::kEnboot:
    case command::kNandErase:
        if (dataSize != 0)
            return refuse(check, Refusal::Arguments, commandName(frame.code) + " carries " + std::to_string(dataSize) + " data bytes");
        if (frame.code == command::kEnboot && frame.second != 2)
            return refuse(check, Refusal::Arguments, "KX_ENBOOT second argument " + std::to_string(frame.second) + " instead of 2");
        if (frame.code == command::kNandErase && (frame.second == 0 || frame.second > kMaxNandErase))
            return refuse(check, Refusal::Arguments,
                          "KX_NERASE of " + std::to_string(frame.second) + " bytes (1 to 24576 allowed)");
        break;
    case command::kWrite:
    case command::kNandWrite:
        if (dataSize == 0 || dataSize > kMaxBlock)
            return refuse(check, Refusal::Arguments,
                          commandName(frame.code) + " with " + std::to_string(dataSize) + " data bytes (1 to 768 allowed)");
        // FirmwareCard depends on this equality: it range-checks a main-flash write by the second
        // argument but stores the data bytes.
        if (frame.second != dataSize)
            return refuse(check, Refusal::Arguments,
                          commandName(frame.code) + " announces " + std::to_string(frame.second) + " bytes but carries " +
                              std::to_string(dataSize));
        break;
    default:
        return refuse(check, Refusal::Command, "unknown command code " + hex2(frame.code));
    }
    // Set only at the end, so a FrameCheck that holds a frame has passed the checks above.
    check.frame = frame;
    return check;
}

// The code comes before the sequence here, the reverse of the command frame. The list form keeps
// zero bytes, which a C string would cut off. Acknowledging code 0x02 with sequence 5 gives FF A5
// 00 02 05 00 00 and checksum 0x54.
std::string buildReply(uint8_t code, uint8_t sequence, bool failed, Refusal reason) {
    std::string reply = {'\xFF', '\xA5', static_cast<char>(failed ? 0x01 : 0x00), static_cast<char>(code),
                         static_cast<char>(sequence), static_cast<char>(reason), '\0'};
    reply += static_cast<char>(complementOfSum(reply));
    return reply;
}

std::string hexBytes(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Each byte takes two digits and a blank, except that the first has no blank, so this is one
    // character more than needed.
    text.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (!text.empty()) text += ' ';
        const auto byte = static_cast<uint8_t>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace cardsim
