#include "signdesk/frame/frame_rate_setting.h"

#include <charconv>

#include "platform/profile.h"

namespace signdesk::frame {

int framesPerSecondSetting(const std::string& settingsFile) {
    const std::string text = platform::profileString(settingsFile, "FRAME", "FPS", "");
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size()) return kDefaultFramesPerSecond;
    // A number too large for int is surely not meant to be slow.
    if (error == std::errc::result_out_of_range) return text.front() == '-' ? kDefaultFramesPerSecond : kMostFramesPerSecond;
    if (value < 0) return kDefaultFramesPerSecond;
    return value > kMostFramesPerSecond ? kMostFramesPerSecond : value;
}

}  // namespace signdesk::frame
