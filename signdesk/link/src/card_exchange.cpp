/*
 * Keeps one cardkit client across heartbeats, opening it on demand and dropping it after a failed
 * transfer, and hands back a bounded, NUL-terminated reply.
 */
#include "signdesk/link/card_exchange.h"

#include <utility>

#include "cardkit.h"

namespace signdesk::link {

CardConnection::CardConnection(std::string address, int32_t port) : address_(std::move(address)), port_(port) {}

CardConnection::~CardConnection() {
    if (handle_ > 0) Destroy(handle_);
}

ExchangeOutcome CardConnection::heartbeat(std::span<char> reply, int32_t& received) {
    received = 0;
    if (reply.size() < kReplyBufferBytes) return ExchangeOutcome::Failed;
    if (handle_ <= 0) {
        // Only a positive number is a handle: -1 reports a client record
        // that could not be allocated.
        const int32_t handle = CreateClient(address_.c_str(), port_);
        if (handle <= 0) return ExchangeOutcome::NoClient;
        handle_ = handle;
    }
    // Goes in as the capacity and comes back as the reply's length.
    int32_t size = kReplyCapacity;
    if (CARD_Get_Info_Cmd(handle_, kHeartbeat.data(), static_cast<int32_t>(kHeartbeat.size()), reply.data(), &size) !=
        0) {
        // Clearing the handle makes the next heartbeat open a new client and keeps the destructor
        // from destroying this one twice.
        Destroy(handle_);
        handle_ = 0;
        return ExchangeOutcome::Failed;
    }
    if (size < kShortestReply) return ExchangeOutcome::ShortReply;
    // Keeps the terminator within the buffer, at index 40960 at most.
    if (size > kReplyCapacity) size = kReplyCapacity;
    reply[static_cast<size_t>(size)] = '\0';
    received = size;
    return ExchangeOutcome::Reply;
}

}  // namespace signdesk::link
