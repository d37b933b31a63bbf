/*
 * Converts between GBK and the locale's encoding for terminal output and input. Output that does
 * not convert as a whole is retried piece by piece with substitutes, while input gets a single
 * attempt whose result is passed on.
 */
#include "platform/terminal_text.h"

#include <langinfo.h>

#include <cstdio>

#include "platform/code_page.h"

namespace platform {
namespace {

constexpr const char* kGbk = "CP936";
constexpr std::string_view kAscii = "ANSI_X3.4-1968";  // what the C locale names

std::string escaped(unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    return hex;
}

}  // namespace

TerminalText TerminalText::ofLocale() {
    // This reads the current locale, so setlocale must come first; until then the C locale
    // applies.
    const char* codeset = ::nl_langinfo(CODESET);
    return TerminalText(codeset != nullptr && *codeset != '\0' ? codeset : std::string(kAscii));
}

std::string TerminalText::fromGbk(std::string_view gbk) const {
    if (auto exact = convertEncoding(gbk, kGbk, encoding_.c_str())) return *exact;
    // Character by character: what converts, a look-alike, '?' or \xHH.
    const std::string approximate = encoding_ + "//TRANSLIT";
    std::string out;
    for (size_t i = 0; i < gbk.size();) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        // A lead byte in last place has no partner and is tried alone.
        const size_t width = lead >= 0x81 && i + 1 < gbk.size() ? 2 : 1;
        const std::string_view character = gbk.substr(i, width);
        if (!gbkToUtf8(character)) {
            // Only the lead byte is consumed, so after a broken pair such as 0x81 0x20 the blank
            // is still read as a character of its own.
            out += escaped(lead);
            ++i;
            continue;
        }
        if (auto one = convertEncoding(character, kGbk, encoding_.c_str())) out += *one;
        else if (auto alike = convertEncoding(character, kGbk, approximate.c_str())) out += *alike;
        else out += '?';
        i += width;
    }
    return out;
}

std::optional<std::string> TerminalText::toGbk(std::string_view typed) const {
    // UTF-8 contains ASCII, so plain input reads the same.
    const char* from = encoding_ == kAscii ? "UTF-8" : encoding_.c_str();
    return convertEncoding(typed, from, kGbk);
}

}  // namespace platform
