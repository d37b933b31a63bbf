#include <cctype>
#include <climits>

#include "platform/profile.h"
#include "signdesk/settings.h"

namespace signdesk {

int32_t decimalSetting(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

Settings readSettings(const std::string& settingsFile) {
    Settings s;
    const auto read = [&](const char* section, const char* key, const char* defaultValue) {
        char buffer[kSettingLimit + 1];
        const size_t n = platform::profileString(settingsFile, section, key, defaultValue, buffer, sizeof buffer);
        return std::string(buffer, n);
    };
    s.width_text = read("LEDPARA", "WIDTH", "Error");
    s.height_text = read("LEDPARA", "HEIGHT", "Error");
    s.program_id = read("LEDPARA", "PROGRAMID", "1");
    s.remote_ip = read("RemotIP", "RemotIP", "Error");
    s.remote_port_text = read("RemotPort", "RemotPort", "8005");
    s.sync_enable_text = read("NetSyc", "Syc_Enable", "Error");
    s.width = decimalSetting(s.width_text);
    s.height = decimalSetting(s.height_text);
    s.remote_port = decimalSetting(s.remote_port_text);
    s.sync_enabled = decimalSetting(s.sync_enable_text);
    return s;
}

WindowGeometry windowGeometry(const Settings& settings) {
    WindowGeometry g;
    if (settings.width >= 512) {
        const int64_t width = int64_t{settings.width} * 2 + 300;
        g.width = static_cast<int32_t>(width > INT32_MAX - 16 ? INT32_MAX - 16 : width);
    }
    g.outer_width = g.width + 16;
    g.outer_height = g.height + 40;
    return g;
}

}  // namespace signdesk
