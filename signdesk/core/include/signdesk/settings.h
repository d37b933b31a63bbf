#pragma once
// The settings of "SysCfg.ini" and the window geometry they imply.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace signdesk {

inline constexpr size_t kSettingLimit = 259;  // every settings value

struct Settings {
    // As read (defaults when missing), each at most 259 characters.
    std::string width_text = "Error";
    std::string height_text = "Error";
    std::string program_id = "1";
    std::string remote_ip = "Error";
    std::string remote_port_text = "8005";
    std::string sync_enable_text = "Error";
    // Their decimal values (a non-numeric value counts as 0).
    int32_t width = 0;
    int32_t height = 0;
    int32_t remote_port = 8005;
    int32_t sync_enabled = 0;  // non-zero: the controller link is enabled
    // [WINDOW] X and Y: where the window's top-left corner goes on the
    // screen; without them (or with a value that is not a number) the
    // window goes to (-257, -113).
    std::optional<int32_t> window_x;
    std::optional<int32_t> window_y;
};

// The built-in settings written into a home that has no SysCfg.ini on the
// window's first start (when the installed program brings none): a sign of
// 256 x 64 dots, the controller link off, the window at (-257, -113).
inline constexpr int32_t kDefaultSignWidth = 256;
inline constexpr int32_t kDefaultSignHeight = 64;
extern const char* const kDefaultSettingsText;

// Standard decimal string-to-integer conversion: leading blanks, a sign,
// digits; anything else ends the number; no digits give 0; out-of-range
// values are clamped.
int32_t decimalSetting(std::string_view text);

Settings readSettings(const std::string& settingsFile);

struct WindowGeometry {
    int32_t width = 2900;
    int32_t height = 1790;
    int32_t outer_width = 2900 + 16;
    int32_t outer_height = 1790 + 40;
    int32_t origin_x = -257;
    int32_t origin_y = -113;
};

// A sign 512 dots wide or more widens the window to WIDTH * 2 + 300; the
// origin is [WINDOW] X, Y when both are given.
WindowGeometry windowGeometry(const Settings& settings);

}  // namespace signdesk
