#include "signdesk/link/limited_lines.h"

#include <utility>

namespace signdesk::link {

LimitedLines::LimitedLines(std::FILE* output, std::string what, Clock clock)
    : output_(output), what_(std::move(what)), clock_(std::move(clock)) {
    cookie_io_functions_t functions{};
    functions.write = &LimitedLines::writeCookie;
    stream_ = fopencookie(this, "w", functions);
    if (stream_) std::setvbuf(stream_, nullptr, _IOLBF, 1024);
}

LimitedLines::~LimitedLines() {
    if (stream_) std::fclose(stream_);
}

ssize_t LimitedLines::writeCookie(void* cookie, const char* data, size_t size) {
    auto* self = static_cast<LimitedLines*>(cookie);
    for (size_t i = 0; i < size; ++i) {
        self->partial_ += data[i];
        if (data[i] == '\n') {
            self->line(self->partial_);
            self->partial_.clear();
        }
    }
    return static_cast<ssize_t>(size);
}

void LimitedLines::startMinuteIfOver(std::chrono::steady_clock::time_point now) {
    if (started_ && now - minuteStart_ < std::chrono::minutes(1)) return;
    if (heldBack_ > 0 && output_) {
        std::fprintf(output_, "signdesk: %llu more %s in the last minute (not shown)\n",
                     static_cast<unsigned long long>(heldBack_), what_.c_str());
        std::fflush(output_);
    }
    started_ = true;
    minuteStart_ = now;
    shown_ = 0;
    heldBack_ = 0;
}

void LimitedLines::line(std::string_view text) {
    startMinuteIfOver(clock_());
    if (shown_ >= kLinesPerMinute) {
        ++heldBack_;
        ++heldBackTotal_;
        return;
    }
    ++shown_;
    if (!output_) return;
    std::fwrite(text.data(), 1, text.size(), output_);
    if (text.empty() || text.back() != '\n') std::fputc('\n', output_);
    std::fflush(output_);
}

void LimitedLines::tick() {
    if (heldBack_ > 0) startMinuteIfOver(clock_());
}

}  // namespace signdesk::link
