#pragma once
// The controller link of the frame routine: counts frames, starts a
// heartbeat exchange every 51st frame and applies the card's reply to the
// screen model through the block interpreter.
//
// The exchange runs on a worker thread of its own: a stream read ends only
// one receive time-out after the card's last byte, so doing it inline would
// stall every 51st frame by a second or more. Only one exchange runs at a
// time; a poll that falls due while one is still running is skipped (the
// cadence stays). The reply is applied on the calling (GUI) thread
// at the first frame step after it arrived, so the model is only ever
// touched by that thread.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include <memory>

#include "signdesk/interpreter.h"
#include "signdesk/link/card_exchange.h"
#include "signdesk/link/limited_lines.h"
#include "signdesk/link/link_settings.h"
#include "signdesk/link/link_status.h"

namespace signdesk::link {

inline constexpr int32_t kFramesBetweenPolls = 50;  // the 51st frame period polls

struct LinkCounters {
    uint64_t polls = 0;            // exchanges started
    uint64_t pollsSkipped = 0;     // polls due while an exchange was still running
    uint64_t framesExchanging = 0; // frames that found an exchange under way
    uint64_t repliesApplied = 0;   // replies handed to the interpreter
    uint64_t repliesIgnored = 0;   // replies of 10 bytes or fewer
    uint64_t noClient = 0;         // polls that could not open a client
    uint64_t failures = 0;         // failed transfers (client destroyed)
};

class ControllerLink {
public:
    // Initialises cardkit and starts the worker when the link is enabled;
    // a disabled link calls nothing and starts no thread.
    explicit ControllerLink(LinkSettings settings);
    // Waits for a running exchange (at most its receive time-outs), then
    // destroys the client still held.
    ~ControllerLink();
    ControllerLink(const ControllerLink&) = delete;
    ControllerLink& operator=(const ControllerLink&) = delete;

    // The link's part of a frame, on the GUI thread, between the two halves
    // of the drawing: applies a reply that arrived since the last frame,
    // then counts the `periods` frame periods begun since (0 for a frame
    // drawn within the period of the last one) and starts an exchange once
    // more than 50 have passed since the last poll. True when a reply was
    // handed to the interpreter or the link's state shown changed.
    bool frameStep(CommandInterpreter& interpreter, int64_t periods = 1);
    // A reply arrived that the next frameStep will hand on.
    bool replyWaiting() const;

    bool enabled() const { return settings_.enabled; }
    // The state the window shows; it changes at the frame step that applies
    // an exchange's outcome. Each change is also written to standard error
    // (at most a few lines a minute).
    const LinkStatus& status() const { return status_; }
    bool exchangeRunning() const;
    LinkCounters counters() const;

private:
    enum class Exchange { Idle, Requested, Running, Done };

    void work();
    bool noteOutcome(ExchangeOutcome outcome);  // true when what is shown of the link changed
    void interpretReply(CommandInterpreter& interpreter, int32_t received);

    LinkSettings settings_;
    int64_t pollCounter_ = 0;  // frame periods since the last poll (GUI thread only)
    // GUI thread only: the state shown, its changes on standard error, and
    // the error text of unknown reply lines, limited.
    LinkStatus status_;
    LimitedLines stateChanges_;
    std::unique_ptr<LimitedLines> replyErrors_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Exchange state_ = Exchange::Idle;
    bool stopping_ = false;
    ExchangeOutcome outcome_ = ExchangeOutcome::NoClient;
    int32_t received_ = 0;
    LinkCounters counters_;

    // Written by the worker while an exchange runs, read by the GUI thread
    // once it is Done: the hand-over goes through the mutex.
    std::array<char, kReplyBufferBytes> reply_{};
    CardConnection connection_;
    std::thread worker_;
};

}  // namespace signdesk::link
