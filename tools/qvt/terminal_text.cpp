/*
 * Converts text between the terminal's encoding and the library's CP936. initTerminal sets the
 * encoding that the other functions share, so it has to run before they are used; until then UTF-8
 * applies.
 */
#include "terminal_text.h"

#include <langinfo.h>

#include <clocale>
#include <string>

#include <platform/code_page.h>

#include "qvtapi.h"

namespace qvt {

namespace {
std::string terminalEncoding = "UTF-8";
}

void initTerminal() {
    std::setlocale(LC_ALL, "");
    // setlocale must come first, because nl_langinfo reports the codeset of the current locale.
    const char* codeset = nl_langinfo(CODESET);
    // The C locale reports ASCII; plant texts still deserve UTF-8 then.
    if (codeset && *codeset && std::string_view(codeset) != "ANSI_X3.4-1968") terminalEncoding = codeset;
}

bool toGbk(std::string_view terminal, std::string& gbk) {
    auto converted = platform::convertEncoding(terminal, terminalEncoding.c_str(), "CP936");
    if (!converted) return false;
    gbk = std::move(*converted);
    return true;
}

std::string fromGbk(std::string_view gbk) {
    if (auto converted = platform::convertEncoding(gbk, "CP936", terminalEncoding.c_str())) return *converted;
    // Show what converts, character by character.
    std::string out;
    for (size_t i = 0; i < gbk.size();) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        // A byte from 0x81 up leads a two-byte character; as the last byte of the text it is tried
        // alone, so substr and i stay within the input.
        const size_t n = c >= 0x81 && i + 1 < gbk.size() ? 2 : 1;
        auto one = platform::convertEncoding(gbk.substr(i, n), "CP936", terminalEncoding.c_str());
        out += one ? *one : "?";
        i += n;
    }
    return out;
}

std::string resultText(int32_t code) {
    char buffer[128];
    // Goes in as the buffer's capacity and is then used as the message's length. If the call
    // fails, only the code and a space are returned.
    uint32_t length = sizeof buffer;
    std::string message;
    if (QVTGetErrorMessage(static_cast<uint32_t>(code), buffer, &length) == 0) message = fromGbk({buffer, length});
    return std::to_string(code) + " " + message;
}

}  // namespace qvt
