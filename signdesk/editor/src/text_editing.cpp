/*
 * Edits the bytes of a text item at its end. Typing, escapes and pasted text go through one
 * bounded append, which keeps the terminator and the stored length in step. Escapes, Backspace and
 * pasting then have the lines measured again, while a plain byte just adds one to the last line's
 * length.
 */
#include "signdesk/editor/src/text_editing.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/code_page.h"
#include "signdesk/text_metrics.h"

namespace signdesk::editor {
namespace {

// Where the text ends: its stored length, kept inside the buffer.
int endOf(const string_draw& t) {
    if (t.text_length >= 0 && t.text_length <= kTextLimit) return t.text_length;
    return static_cast<int>(boundedLength(t.text));
}

bool appendBytes(string_draw& t, std::string_view bytes) {
    // All or nothing: with 510 bytes stored, a two-byte character would make 512 and is refused,
    // so no half character is left behind. The limit of 511 keeps one byte for the terminator.
    const int end = endOf(t);
    if (end + static_cast<int>(bytes.size()) > kTextLimit) return false;
    std::memcpy(t.text + end, bytes.data(), bytes.size());
    t.text[end + static_cast<int>(bytes.size())] = '\0';
    t.text_length = end + static_cast<int>(bytes.size());
    return true;
}

bool isGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Start of the last character: escapes and double-byte characters count as one.
int lastCharacterStart(const char* text, int end) {
    // The scan must start at the front, since the second byte of a GBK character can look like a
    // lead byte or a backslash. In the four bytes A\C4 it stops at 0, then at 1, and returns 1, so
    // the whole escape goes.
    int start = 0;
    for (int i = 0; i < end;) {
        start = i;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\' && i + 2 < end && text[i + 1] == 'C') i += 3;
        else if (isGbkLead(c) && i + 1 < end) i += 2;
        else i += 1;
    }
    return start;
}

// Length of the UTF-8 sequence a lead byte starts (the converter rejects bad ones).
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return 4;
}

}  // namespace

bool appendByte(string_draw& t, char byte) {
    if (!appendBytes(t, std::string_view(&byte, 1))) return false;
    ++t.last_line_length;
    return true;
}

bool appendEscape(string_draw& t, char digit) {
    const char escape[] = {'\\', 'C', digit};
    if (!appendBytes(t, std::string_view(escape, 3))) return false;
    measureTextItem(t);
    return true;
}

void removeLastCharacter(string_draw& t) {
    const int end = endOf(t);
    if (end < 1) return;
    const int start = lastCharacterStart(t.text, end);
    t.text[start] = '\0';
    t.text_length = start;
    measureTextItem(t);
}

InsertReport insertUtf8(string_draw& t, std::string_view utf8) {
    InsertReport report;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = std::min(sequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view sequence = utf8.substr(i, n);
        i += n;
        bool stored = true;
        // Tested before the control characters, because a line break is itself below 0x20 and
        // would be dropped there.
        if (sequence == "\n") stored = appendEscape(t, kNewLineDigit);
        else if (sequence == " ") stored = appendEscape(t, kBlankDigit);
        else if (sequence.size() == 1 && (static_cast<unsigned char>(sequence[0]) < 0x20 || sequence[0] == 0x7F))
            continue;  // tabs, carriage returns and other controls have no place on a sign
        else if (const auto gbk = platform::utf8ToGbk(sequence)) {
            stored = appendBytes(t, *gbk);
            if (stored) t.last_line_length += static_cast<int32_t>(gbk->size());
        } else {
            ++report.refusedCount;
            report.refused += sequence;
            continue;
        }
        if (!stored) {
            // Inserting ends at the first character that does not fit, even if a shorter one comes
            // later. What was stored stays.
            report.cut = true;
            break;
        }
        ++report.inserted;
    }
    measureTextItem(t);
    return report;
}

}  // namespace signdesk::editor
