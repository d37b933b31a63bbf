#pragma once
// One heartbeat exchange with the controller card through cardkit: open a
// client when none is held, send "Heart Pack \n", read the reply, and give
// the client up when the transfer fails so that the next poll connects anew.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace signdesk::link {

inline constexpr std::string_view kHeartbeat{"Heart Pack \n", 12};  // sent without its NUL
inline constexpr int32_t kReplyCapacity = 40960;     // announced to cardkit
inline constexpr size_t kReplyBufferBytes = 51200;   // room for the reply and its NUL
inline constexpr int32_t kShortestReply = 11;        // shorter replies are ignored

enum class ExchangeOutcome {
    NoClient,    // CreateClient gave no handle; nothing was sent
    Failed,      // the transfer failed; the client was destroyed
    ShortReply,  // answered with 10 bytes or fewer: ignored
    Reply,       // a reply to interpret, NUL-terminated in the buffer
};

// The client of one card, used by one thread at a time.
class CardConnection {
public:
    CardConnection(std::string address, int32_t port);
    ~CardConnection();  // destroys a client still held
    CardConnection(const CardConnection&) = delete;
    CardConnection& operator=(const CardConnection&) = delete;

    // One exchange. `reply` must hold kReplyBufferBytes; `received` is set
    // to the number of reply bytes (0 unless the transfer succeeded).
    ExchangeOutcome heartbeat(std::span<char> reply, int32_t& received);

    bool connected() const { return handle_ > 0; }

private:
    std::string address_;
    int32_t port_;
    int32_t handle_ = 0;  // 0: no client held
};

}  // namespace signdesk::link
