#pragma once
// Text lines passed on at most a few a minute. A card that keeps answering
// with lines the interpreter does not know would otherwise write an error
// text at every poll (gigabytes a day into a log file); what is held back
// is counted and the count reported once the minute is over.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace signdesk::link {

inline constexpr int kLinesPerMinute = 3;

class LimitedLines {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Lines go to `output` (nothing when it is null); `what` names them in
    // the count ("unknown lines in card replies").
    LimitedLines(std::FILE* output, std::string what, Clock clock = std::chrono::steady_clock::now);
    ~LimitedLines();
    LimitedLines(const LimitedLines&) = delete;
    LimitedLines& operator=(const LimitedLines&) = delete;

    // A stream whose lines are limited, for a writer that takes a FILE*.
    std::FILE* stream() { return stream_; }

    // One whole line (without or with its line feed).
    void line(std::string_view text);
    // Reports the count of the minute when that minute is over; called
    // regularly (every frame).
    void tick();

    uint64_t heldBack() const { return heldBackTotal_; }

private:
    static ssize_t writeCookie(void* cookie, const char* data, size_t size);
    void startMinuteIfOver(std::chrono::steady_clock::time_point now);

    std::FILE* output_;
    std::string what_;
    Clock clock_;
    std::FILE* stream_ = nullptr;
    std::string partial_;  // a line not ended yet
    std::chrono::steady_clock::time_point minuteStart_{};
    bool started_ = false;
    int shown_ = 0;            // lines passed on in this minute
    uint64_t heldBack_ = 0;    // lines held back in this minute
    uint64_t heldBackTotal_ = 0;
};

}  // namespace signdesk::link
