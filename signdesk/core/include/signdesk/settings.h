#pragma once
// The settings of "SysCfg.ini" and the window geometry they imply.
#include <cstddef>
#include <cstdint>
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
};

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

// A sign 512 dots wide or more widens the window to WIDTH * 2 + 300.
WindowGeometry windowGeometry(const Settings& settings);

}  // namespace signdesk
