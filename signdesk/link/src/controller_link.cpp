#include "signdesk/link/controller_link.h"

#include <utility>

#include "cardkit.h"

namespace signdesk::link {

ControllerLink::ControllerLink(LinkSettings settings)
    : settings_(std::move(settings)), connection_(settings_.address, settings_.port) {
    if (!settings_.enabled) return;
    InitSdk();
    worker_ = std::thread([this] { work(); });
}

ControllerLink::~ControllerLink() {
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
        if (stopping_) return;
        state_ = Exchange::Running;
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
    int32_t received = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ == Exchange::Requested || state_ == Exchange::Running) ++counters_.framesExchanging;
        if (state_ == Exchange::Done) {
            state_ = Exchange::Idle;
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
    if (apply) interpreter.interpretBlock(std::span<char>(reply_.data(), static_cast<size_t>(received) + 1));

    pollCounter_ += periods;
    if (pollCounter_ <= kFramesBetweenPolls) return apply;
    pollCounter_ = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ != Exchange::Idle) {
            ++counters_.pollsSkipped;
            return apply;
        }
        state_ = Exchange::Requested;
        ++counters_.polls;
    }
    wake_.notify_one();
    return apply;
}

bool ControllerLink::replyWaiting() const {
    std::lock_guard lock(mutex_);
    return state_ == Exchange::Done && outcome_ == ExchangeOutcome::Reply;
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
