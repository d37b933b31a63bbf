/*
 * Reads the settings file into typed values and works out the window's size and place from them.
 * Each value is fetched as text first. Sizes, port and switch go through a lenient number reader
 * that turns text without digits into 0, while the window's place goes through a strict one that
 * gives nothing instead.
 */
#include <cctype>
#include <climits>

#include "platform/profile.h"
#include "signdesk/settings.h"

namespace signdesk {

const char* const kDefaultSettingsText =
    "; signdesk settings, written at the first start; edit them freely.\n"
    "[LEDPARA]\n"
    "; the size of the sign in LED dots, and the program (ledsys/CMD<n>/cmd.txt)\n"
    "WIDTH=256\n"
    "HEIGHT=64\n"
    "PROGRAMID=1\n"
    "[RemotIP]\n"
    "; the controller card\n"
    "RemotIP=127.0.0.1\n"
    "[RemotPort]\n"
    "RemotPort=8005\n"
    "[NetSyc]\n"
    "; 1: poll the card every 51st frame\n"
    "Syc_Enable=0\n"
    "[WINDOW]\n"
    "; where the window's top-left corner goes on the screen; at -257, -113 the\n"
    "; toolbox and the file bar lie left of and above the screen: X=0 and Y=0\n"
    "; show the whole editor\n"
    "X=-257\n"
    "Y=-113\n";

namespace {

// A whole decimal number (sign allowed), or nothing.
std::optional<int32_t> wholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Eleven characters are a sign and ten digits, as in -2147483648; eleven bare digits pass too
    // and are limited by decimalSetting. A lone sign is no number.
    if (i == text.size() || text.size() > 11) return std::nullopt;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    return decimalSetting(text);
}

}  // namespace

// Reads as far as the digits go: blanks in front are skipped, 12abc gives 12 and Error gives 0.
// Values outside 32 bits end at the nearest limit.
int32_t decimalSetting(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // One above INT32_MAX is kept so that -2147483648 can still be reached. Limiting after
        // each digit also keeps the 64-bit product from overflowing.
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
    // The default text Error has no digits, so a missing width or height becomes 0.
    s.width = decimalSetting(s.width_text);
    s.height = decimalSetting(s.height_text);
    s.remote_port = decimalSetting(s.remote_port_text);
    s.sync_enabled = decimalSetting(s.sync_enable_text);
    s.window_x = wholeNumber(read("WINDOW", "X", ""));
    s.window_y = wholeNumber(read("WINDOW", "Y", ""));
    return s;
}

WindowGeometry windowGeometry(const Settings& settings) {
    WindowGeometry g;
    if (settings.width >= 512) {
        // Worked out in 64 bits: a width of 512 gives 1324. The limit leaves room for the 16 added
        // to the outer width below.
        const int64_t width = int64_t{settings.width} * 2 + 300;
        g.width = static_cast<int32_t>(width > INT32_MAX - 16 ? INT32_MAX - 16 : width);
    }
    // Half a place is not used: with one coordinate missing or malformed, both keep their
    // defaults.
    if (settings.window_x && settings.window_y) {
        g.origin_x = *settings.window_x;
        g.origin_y = *settings.window_y;
    }
    g.outer_width = g.width + 16;
    g.outer_height = g.height + 40;
    return g;
}

}  // namespace signdesk
