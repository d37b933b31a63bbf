#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cardsim {

// The firmware side's wire format, as the card reads it.
//
// Every request travels behind the transport's 12-byte header (kind, length,
// status: little-endian int32); the card answers with a kind-4 header of
// length 8 and an 8-byte reply. Inside is one command frame:
//   FF A5 seq 00 | length (LE16, checksum included) | 40 code |
//   first (LE32) | second (LE32) | data | checksum (~ 8-bit sum of the rest)

inline constexpr size_t kTransportHeaderSize = 12;
inline constexpr int32_t kRequestKind = 4;
inline constexpr size_t kCommandHead = 16;
inline constexpr size_t kCommandOverhead = kCommandHead + 1;
inline constexpr size_t kMaxBlock = 768;
inline constexpr uint32_t kMaxNandErase = 24576;
inline constexpr size_t kReplyBytes = 8;

namespace command {
inline constexpr uint8_t kErase = 0x01;
inline constexpr uint8_t kWrite = 0x02;
inline constexpr uint8_t kEnboot = 0x04;
inline constexpr uint8_t kNandErase = 0x05;
inline constexpr uint8_t kNandWrite = 0x06;
inline constexpr uint8_t kBegin = 0x0A;
}  // namespace command

// "KX_ERASE", ... or "command 0x07" for a code the card does not know.
std::string commandName(uint8_t code);
// The word used on the command line for a known code ("erase", "write",
// "enboot", "nerase", "nwrite", "begin"), and back.
std::string_view commandWord(uint8_t code);
std::optional<uint8_t> commandFromWord(std::string_view word);

struct TransportHeader {
    int32_t kind = 0;
    int32_t length = 0;
    int32_t status = 0;
};
TransportHeader decodeTransportHeader(std::string_view bytes);  // at least 12 bytes
std::string encodeTransportHeader(const TransportHeader& header);

// A frame that passed every check of its own bytes.
struct CommandFrame {
    uint8_t sequence = 0;
    uint8_t code = 0;
    uint32_t first = 0;
    uint32_t second = 0;
    std::string_view data;  // points into the checked bytes
};

// Why a reply carries the failure flag (byte 5 of the reply, for people
// reading traces).
enum class Refusal : uint8_t {
    None = 0,
    Framing = 1,    // lead bytes, zero byte, 0x40 marker, length field
    Checksum = 2,
    Command = 3,    // unknown command code
    Arguments = 4,  // argument or data length that the command does not allow
    Sequence = 5,
    Flash = 6,      // outside the image, not erased, written twice
    ImageCrc = 7,
    Fault = 8,      // the simulator was told to refuse
};

struct FrameCheck {
    std::optional<CommandFrame> frame;
    uint8_t code = 0;          // byte 7 when the frame was long enough, else 0
    uint8_t sequence = 0;      // byte 2 likewise
    Refusal refusal = Refusal::None;
    std::string problem;       // what is wrong, for the log
};

// Checks a command frame on its own: lead bytes, length field against the
// bytes received, checksum, a known code and the frame length and argument
// rules of that code.
FrameCheck checkCommandFrame(std::string_view bytes);

// The 8-byte reply: FF A5 flags code seq reason 00 checksum. Bit 0 of flags
// is the failure flag.
std::string buildReply(uint8_t code, uint8_t sequence, bool failed, Refusal reason);

// Bytes as upper-case hex pairs separated by blanks.
std::string hexBytes(std::string_view bytes);

}  // namespace cardsim
