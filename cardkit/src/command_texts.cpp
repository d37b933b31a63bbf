/*
 * Builds the text commands for a card from area fields, numbers and the caller's text. Each
 * builder formats a numeric head and appends any text as raw bytes, so a percent sign in it is not
 * taken as a format. The functions keep no state and check no length limit.
 */
#include "cardkit/src/command_texts.h"

#include <cstdarg>
#include <cstdio>

namespace cardkit {

namespace {

// printf-style formatting of the numeric head of a command; the text part
// is appended by the callers so that it is copied byte for byte.
__attribute__((format(printf, 1, 2))) std::string formatted(const char* format, ...) {
    // Every head must fit here, since vsnprintf returns the full length even when it cuts. The
    // longest, the Zimu head, needs at most 57 bytes.
    char buffer[160];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

std::string withText(std::string head, std::string_view text) {
    head.append(text);
    return head;
}

}  // namespace

// Wraps into -128..127: 200 gives -56 and 300 gives 44.
int signedLowByte(int32_t number) { return static_cast<int8_t>(static_cast<uint8_t>(number & 0xFF)); }

// Mode 0x30 is text form, with 3 as its second number; 0x31 is not.
bool isTextForm(const SDK_AREA& area) { return (area.mode & 0x0F) == 0; }

std::string textFormCommand(const SDK_AREA& area, std::string_view text) {
    return withText(formatted("file %dt %d %d %d %d \n", area.fontSize, area.mode >> 4, area.x, area.y, area.dataId),
                    text);
}

std::string areaDeleteCommand(uint8_t areaNumber) { return formatted("file DTZM %d \n", areaNumber); }

std::string zimuFormCommand(const SDK_AREA& area, std::string_view text) {
    return withText(formatted("file Zimu %d %d %d %d %d %d %d %d %d \n", area.area, area.mode, area.x, area.y,
                              area.zimuA, area.zimuB, area.zimuC, area.fontSize, area.dataId),
                    text);
}

// length is written as given, not measured from text.
std::string followUpCommand(int32_t number, int64_t length, std::string_view text) {
    return withText(formatted("file cmd %d %lld \n", signedLowByte(number), static_cast<long long>(length)), text);
}

std::string ledLineCommand(const SDK_AREA& area, int32_t size, std::string_view text) {
    std::string head = size == 16 ? formatted("led t %d %d %d ", area.mode, area.x, area.y)
                                  : formatted("led 32t %d %d %d ", area.mode, area.x, area.y);
    std::string command = withText(std::move(head), text);
    command += '\n';
    return command;
}

}  // namespace cardkit
