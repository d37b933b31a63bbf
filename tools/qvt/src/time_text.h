// Times as the user writes and reads them: local time text.
//   in:  "YYYY-MM-DD hh:mm:ss", "YYYY-MM-DD hh:mm", "YYYY-MM-DD",
//        "now", or a distance before now: "-90s", "-15m", "-2h", "-7d";
//        a bare number is seconds since 1970.
//   out: "YYYY-MM-DD hh:mm:ss" in local time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qvt {

std::optional<int32_t> parseTime(std::string_view text, int64_t now);
std::string formatTime(int32_t seconds);

}  // namespace qvt
