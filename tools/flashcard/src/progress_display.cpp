/*
 * Writes progress and messages to one stream, as a line redrawn in place or as plain lines. The
 * last percentage and message are kept, since each redraw needs both.
 */
#include "tools/flashcard/src/progress_display.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace flashcard {

// Integer division rounds down: 50 gives 15 of the 30 marks, 33 gives 9, and the bar is full at
// 100 alone.
std::string ProgressDisplay::bar(int percent) {
    const int clamped = std::clamp(percent, 0, 100);
    const int filled = clamped * kBarWidth / 100;
    char figure[8];
    std::snprintf(figure, sizeof figure, "%3d%%", clamped);
    return "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kBarWidth - filled), '-') +
           "] " + figure;
}

void ProgressDisplay::redraw() {
    // Clearing to the end of the line removes what a longer message left.
    std::fprintf(out_, "\r\033[K%s  %s", bar(percent_).c_str(), message_.c_str());
    std::fflush(out_);
    drawn_ = true;
}

void ProgressDisplay::progress(int percent) {
    percent_ = percent;
    if (terminal_) redraw();
}

void ProgressDisplay::message(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (terminal_) {
        message_ = std::move(text);
        redraw();
        return;
    }
    // The library's text of each step ends with the step's percentage.
    if (text.ends_with(std::to_string(percent_) + "%")) return;
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void ProgressDisplay::finish() {
    // Without a drawn line no blank one is added, and a second call does nothing.
    if (terminal_ && drawn_) {
        std::fputc('\n', out_);
        std::fflush(out_);
        drawn_ = false;
    }
}

}  // namespace flashcard
