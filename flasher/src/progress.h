#pragma once
#include <cstdint>
#include <string>

#include "flasher.h"

namespace flasher {

// The texts handed to onMessage, in code page 936.
inline constexpr const char* kStartText = "\xBF\xAA\xCA\xBC\xCF\xC2\xD4\xD8";    // 开始下载
inline constexpr const char* kSuccessText = "\xCF\xC2\xD4\xD8\xB3\xC9\xB9\xA6";  // 下载成功
// "DownLoad：%d%%\n" and "下载：%d%%\n" (full-width colon A3 BA).
inline constexpr const char* kMainProgressFormat = "DownLoad\xA3\xBA%d%%\n";
inline constexpr const char* kNandProgressFormat = "\xCF\xC2\xD4\xD8\xA3\xBA%d%%\n";

// done * 100 / length, truncated. The product is formed in 64 bits so that
// images above 42,949,672 bytes do not wrap; below that it equals the 32-bit
// result. length must not be 0.
uint32_t percentDone(uint32_t done, uint32_t length);

std::string mainProgressText(uint32_t percent);
std::string nandProgressText(uint32_t percent);

// The caller's callbacks, skipping a null record or null functions.
class ProgressReport {
public:
    explicit ProgressReport(const KX_CALLBACKS* callbacks) : callbacks_(callbacks) {}
    void progress(uint32_t percent) const;
    void message(const char* text) const;
    void both(uint32_t percent, const std::string& text) const {
        progress(percent);
        message(text.c_str());
    }

private:
    const KX_CALLBACKS* callbacks_;
};

}  // namespace flasher
