#pragma once
#include <optional>
#include <string>
#include <string_view>

// Texts between the terminal and the system's GBK: the tools print what the
// libraries and peers say in GBK, and take what the user types, in the
// encoding of the user's locale.
namespace platform {

class TerminalText {
public:
    // The encoding the locale names; call setlocale(LC_ALL, "") first.
    static TerminalText ofLocale();
    // An iconv name, e.g. "UTF-8" or the C locale's "ANSI_X3.4-1968".
    explicit TerminalText(std::string encoding) : encoding_(std::move(encoding)) {}

    const std::string& encoding() const { return encoding_; }

    // A GBK text in the terminal's encoding. A character the encoding
    // cannot show becomes a look-alike or '?', a byte that is not GBK shows
    // as \xHH: the result never holds raw GBK.
    std::string fromGbk(std::string_view gbk) const;

    // Typed text as GBK; nullopt when it is not valid in the terminal's
    // encoding or holds a character that GBK lacks. Under the C locale typed
    // text is read as UTF-8, of which its ASCII is a part: scripts run
    // without a locale still pass their UTF-8 names through.
    std::optional<std::string> toGbk(std::string_view typed) const;

private:
    std::string encoding_;
};

}  // namespace platform
