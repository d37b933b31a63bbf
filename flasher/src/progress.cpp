/*
 * Computes the percentages and texts of a download and passes them to the caller's callbacks. Each
 * callback is checked separately, so a caller may supply just one of them.
 */
#include "flasher/src/progress.h"

#include <cstdio>

namespace flasher {

uint32_t percentDone(uint32_t done, uint32_t length) {
    return static_cast<uint32_t>(static_cast<uint64_t>(done) * 100u / length);
}

namespace {
std::string format(const char* pattern, uint32_t percent) {
    // The longer pattern with the widest int needs 8 + 2 + 11 + 2 characters and the terminator,
    // 24 bytes, so neither text is cut.
    char text[32];
    std::snprintf(text, sizeof text, pattern, static_cast<int>(percent));
    return text;
}
}  // namespace

std::string mainProgressText(uint32_t percent) { return format(kMainProgressFormat, percent); }
std::string nandProgressText(uint32_t percent) { return format(kNandProgressFormat, percent); }

void ProgressReport::progress(uint32_t percent) const {
    if (callbacks_ != nullptr && callbacks_->onProgress != nullptr)
        callbacks_->onProgress(callbacks_->context, static_cast<int32_t>(percent));
}

void ProgressReport::message(const char* text) const {
    if (callbacks_ != nullptr && callbacks_->onMessage != nullptr) callbacks_->onMessage(callbacks_->context, text);
}

}  // namespace flasher
