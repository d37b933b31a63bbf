#include "signdesk/link/controller_link.h"

#include <cstdio>
#include <utility>

#include "cardkit.h"

namespace signdesk::link {

ControllerLink::ControllerLink(LinkSettings settings)
    : settings_(std::move(settings)),
      stateChanges_(stderr, "link state changes"),
      connection_(settings_.address, settings_.port) {
    status_.address = settings_.address;
    status_.port = settings_.port;
    if (settings_.enabled) status_.state = LinkState::Connecting;
    stateChanges_.line("signdesk: " + linkStatusLine(status_));
    if (!settings_.enabled) return;
    InitSdk();
    worker_ = std::thread([this] { work(); });
}

ControllerLink::~ControllerLink() {
    // A disabled link never started a worker, so there is nothing to join.
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void ControllerLink::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || state_ == Exchange::Requested; });
        // Stopping is tested first, so a request still waiting at shutdown is dropped.
        if (stopping_) return;
        state_ = Exchange::Running;
        // The exchange runs unlocked; otherwise frame steps would block on the mutex until the
        // card answered.
        lock.unlock();
        int32_t received = 0;
        const ExchangeOutcome outcome = connection_.heartbeat(reply_, received);
        lock.lock();
        outcome_ = outcome;
        received_ = received;
        state_ = Exchange::Done;
    }
}

bool ControllerLink::frameStep(CommandInterpreter& interpreter, int64_t periods) {
    if (!settings_.enabled) return false;

    bool apply = false;
    bool done = false;
    ExchangeOutcome outcome = ExchangeOutcome::NoClient;
    int32_t received = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ == Exchange::Requested || state_ == Exchange::Running) ++counters_.framesExchanging;
        if (state_ == Exchange::Done) {
            state_ = Exchange::Idle;
            done = true;
            outcome = outcome_;
            switch (outcome_) {
                case ExchangeOutcome::Reply:
                    apply = true;
                    received = received_;
                    ++counters_.repliesApplied;
                    break;
                case ExchangeOutcome::ShortReply: ++counters_.repliesIgnored; break;
                case ExchangeOutcome::NoClient: ++counters_.noClient; break;
                case ExchangeOutcome::Failed: ++counters_.failures; break;
            }
        }
    }
    // The worker does not touch the reply again before the next request,
    // which only this thread makes, below.
    // A change of what the window says of the link is drawn too.
    const bool shownChanged = done && noteOutcome(outcome);
    if (apply) interpretReply(interpreter, received);
    stateChanges_.tick();
    if (replyErrors_) replyErrors_->tick();

    pollCounter_ += periods;
    if (pollCounter_ <= kFramesBetweenPolls) return apply || shownChanged;
    pollCounter_ = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ != Exchange::Idle) {
            ++counters_.pollsSkipped;
            return apply || shownChanged;
        }
        state_ = Exchange::Requested;
        ++counters_.polls;
    }
    wake_.notify_one();
    return apply || shownChanged;
}

bool ControllerLink::replyWaiting() const {
    std::lock_guard lock(mutex_);
    return state_ == Exchange::Done && outcome_ == ExchangeOutcome::Reply;
}

bool ControllerLink::noteOutcome(ExchangeOutcome outcome) {
    const LinkStatus before = status_;
    if (outcome == ExchangeOutcome::Reply || outcome == ExchangeOutcome::ShortReply) {
        status_.state = LinkState::Online;
        status_.lastReply = platform::localTimeNow();
    } else {
        status_.state = status_.state == LinkState::Connecting ? LinkState::Connecting : LinkState::NoReply;
    }
    if (status_.state != before.state) stateChanges_.line("signdesk: " + linkStatusLine(status_));
    const platform::LocalTime& was = before.lastReply;
    const platform::LocalTime& is = status_.lastReply;
    return status_.state != before.state || was.second != is.second || was.minute != is.minute ||
           was.hour != is.hour;
}

void ControllerLink::interpretReply(CommandInterpreter& interpreter, int32_t received) {
    // The error text of unknown reply lines goes where the interpreter's
    // goes, a few lines a minute.
    std::FILE* const errors = interpreter.setErrorOutput(nullptr);
    if (!replyErrors_) replyErrors_ = std::make_unique<LimitedLines>(errors, "unknown lines in card replies");
    interpreter.setErrorOutput(replyErrors_->stream());
    interpreter.interpretBlock(std::span<char>(reply_.data(), static_cast<size_t>(received) + 1));
    std::fflush(replyErrors_->stream());
    interpreter.setErrorOutput(errors);
}

bool ControllerLink::exchangeRunning() const {
    std::lock_guard lock(mutex_);
    return state_ == Exchange::Requested || state_ == Exchange::Running;
}

LinkCounters ControllerLink::counters() const {
    std::lock_guard lock(mutex_);
    return counters_;
}

}  // namespace signdesk::link
