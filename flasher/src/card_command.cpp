#include "flasher/src/card_command.h"

#include <array>

#include "flasher/src/command_frame.h"
#include "flasher.h"

namespace flasher {

namespace {
constexpr uint32_t kWaitWithoutLimit = 0xFFFFFFFFu;

int32_t exchange(const KX_LINK& link, const CommandFrame& frame) {
    std::array<uint8_t, kReplySize> reply{};
    int32_t received = 0;
    const auto bytes = frame.bytes();
    const int32_t result = link.ops->request(link.connection, bytes.data(), static_cast<int32_t>(bytes.size()),
                                             reply.data(), kReplySize, &received);
    if (result != 0) return result;
    // An empty reply leaves the buffer zeroed: no acknowledgement.
    const size_t got = received > 0 && received <= kReplySize ? static_cast<size_t>(received) : 0;
    return isAcknowledgement(std::span(reply).first(got), frame.code()) ? 0 : kNotAcknowledged;
}
}  // namespace

int32_t runCommand(const KX_LINK& link, uint8_t sequence, uint8_t code, uint32_t first, uint32_t second,
                   std::span<const uint8_t> data) {
    const CommandFrame frame(sequence, code, first, second, data);
    if (code != KX_NERASE) return exchange(link, frame);
    // Other processes that lock the card's address must not interleave their
    // requests with the erase. A lock that cannot be taken is the result:
    // erasing unguarded is not an option.
    if (const int32_t locked = link.ops->lock(link.connection, kWaitWithoutLimit); locked != 0) return locked;
    const int32_t result = exchange(link, frame);
    link.ops->unlock(link.connection);
    return result;
}

}  // namespace flasher
