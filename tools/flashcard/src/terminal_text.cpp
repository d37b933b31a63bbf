/*
 * Brings GBK text into the terminal's encoding in up to three tries: an exact conversion, one with
 * look-alikes, and finally the bytes themselves in escaped form.
 */
#include "terminal_text.h"

#include <langinfo.h>

#include <cstdio>

#include "platform/code_page.h"

namespace flashcard {

namespace {
constexpr const char* kGbk = "CP936";

std::string escapedHigh(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII bytes stay readable; a byte such as 0xB0 becomes the four characters \xB0.
        if (byte < 0x80) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}
}  // namespace

std::string fromGbk(std::string_view gbk, const std::string& encoding) {
    if (auto exact = platform::convertEncoding(gbk, kGbk, encoding.c_str())) return *exact;
    if (auto approximate = platform::convertEncoding(gbk, kGbk, (encoding + "//TRANSLIT").c_str())) return *approximate;
    return escapedHigh(gbk);
}

std::string terminalEncoding() {
    const char* codeset = ::nl_langinfo(CODESET);
    // This is the name glibc reports for plain ASCII, the most cautious choice.
    return codeset != nullptr && *codeset != '\0' ? codeset : "ANSI_X3.4-1968";
}

}  // namespace flashcard
