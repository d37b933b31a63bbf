#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tools/cardsim/src/fault_switch.h"
#include "tools/cardsim/src/firmware_card.h"
#include "tools/cardsim/src/firmware_frame.h"
#include "tools/cardsim/src/firmware_options.h"
#include "tools/cardsim/src/tcp_server.h"
#include "tools/cardsim/src/traffic_log.h"

namespace cardsim {

// Writes the images the card holds to the files named on the command line,
// whole (through a temporary file and a rename), so that a reader never sees
// half an image.
class ImageFiles {
public:
    ImageFiles(std::string mainPath, std::string nandPath)
        : mainPath_(std::move(mainPath)), nandPath_(std::move(nandPath)) {}
    // The path written, or empty when the region has no file; a failure is
    // reported in *error.
    std::string write(const StoredImage& image, std::string* error) const;

private:
    std::string mainPath_;
    std::string nandPath_;
};

// "main image complete: address 0x00010000 length 2000 crc32 0x1234ABCD
// matches the announced one" and the like.
std::string describeImage(const StoredImage& image);

// The card's firmware side: framed requests (header kind 4) that each carry
// one command frame, answered with a kind-4 header and an 8-byte reply. Each
// frame is logged twice: its bytes ("wire"), then what it said and how the
// card answered. The sequence numbers must follow the card's rule on each
// connection: KX_BEGIN carries 0, every frame repeats the number of the frame
// before it, and an acknowledged KX_WRITE advances it by one.
class FirmwareSide : public Protocol {
public:
    FirmwareSide(FirmwareCard& card, const FirmwareFaults& faults, const FaultSwitch& mode, TrafficLog& log,
                 const ImageFiles& files)
        : card_(card), faults_(faults), mode_(mode), log_(log), files_(files) {}

    std::string_view name() const override { return "firmware"; }
    void serve(ClientConnection& connection) override;

    // The longest request payload read; a longer one closes the connection.
    static constexpr int32_t kMaxPayload = 4096;
    // Time allowed for the rest of a frame once its first byte arrived.
    static constexpr int kFrameTimeoutMs = 5000;

private:
    struct Session {
        std::string prefix;
        std::optional<uint8_t> expectedSequence;
        std::map<uint8_t, uint32_t> counts;  // frames of each command since the last KX_BEGIN
    };
    enum class Next { Continue, Close };

    Next handle(ClientConnection& connection, Session& session, const TransportHeader& header, std::string_view frame);
    void reportImage(const Session& session, const StoredImage& image);

    FirmwareCard& card_;
    const FirmwareFaults& faults_;
    const FaultSwitch& mode_;
    TrafficLog& log_;
    const ImageFiles& files_;
};

}  // namespace cardsim
