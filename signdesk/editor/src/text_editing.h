#pragma once
// Typing into a text item: plain bytes, the new-line and blank escapes,
// Backspace, and GBK text pasted from a selection. A text holds at most 511
// bytes; what would go past that is refused.
#include <string>
#include <string_view>

#include "signdesk/model.h"

namespace signdesk::editor {

inline constexpr int kTextLimit = kTextBytes - 1;
inline constexpr char kNewLineDigit = '4';
inline constexpr char kBlankDigit = '5';

// Appends one plain byte. False when the text is full.
bool appendByte(string_draw& text, char byte);
// Appends the escape backslash, C, digit and re-measures the lines.
bool appendEscape(string_draw& text, char digit);
// Removes the last character: a whole double-byte character, a whole
// three-byte escape, or one byte.
void removeLastCharacter(string_draw& text);

struct InsertReport {
    int inserted = 0;       // characters
    int refusedCount = 0;    // characters GBK cannot hold
    std::string refused;     // those characters, UTF-8
    bool cut = false;        // the text was full before the end
};
// Inserts UTF-8 text: a line break becomes the new-line escape, a blank the
// blank escape; other control characters are dropped.
InsertReport insertUtf8(string_draw& text, std::string_view utf8);

}  // namespace signdesk::editor
