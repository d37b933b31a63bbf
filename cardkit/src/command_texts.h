#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cardkit.h"

// The command texts of the card's text protocol, built exactly as the card
// expects them. Limits are checked by the callers.
namespace cardkit {

// Longest text sent as a request (built in a 260-byte area with its NUL).
inline constexpr size_t kRequestTextLimit = 259;
// Longest follow-up text (a 1,024-byte area with its NUL).
inline constexpr size_t kFollowUpTextLimit = 1023;
// Reply area of the commands whose answer is discarded.
inline constexpr int32_t kDiscardedReplySize = 260;

// The low 8 bits of a number read as a signed byte (-128 to 127).
int signedLowByte(int32_t number);

// Text form is selected when the low 4 bits of mode are 0.
bool isTextForm(const SDK_AREA& area);

// "file %dt %d %d %d %d \n%s": fontSize, mode's high 4 bits, x, y, dataId, text.
std::string textFormCommand(const SDK_AREA& area, std::string_view text);
// "file DTZM %d \n": the area number.
std::string areaDeleteCommand(uint8_t areaNumber);
// "file Zimu %d %d %d %d %d %d %d %d %d \n%s": area, mode, x, y, zimuA, zimuB,
// zimuC, fontSize, dataId, text.
std::string zimuFormCommand(const SDK_AREA& area, std::string_view text);
// "file cmd %d %d \n%s": the signed low byte of number, length, text.
std::string followUpCommand(int32_t number, int64_t length, std::string_view text);
// "led t %d %d %d %s\n" for size 16, else "led 32t %d %d %d %s\n": mode, x,
// y and the text.
std::string ledLineCommand(const SDK_AREA& area, int32_t size, std::string_view text);

}  // namespace cardkit
