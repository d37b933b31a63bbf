#pragma once
// Writes RGB pixels as a PNG file (encoded by libpng, saved whole).
#include <cstdint>
#include <span>
#include <string>

namespace signdesk::app {

// `rgb` holds height rows of width * 3 bytes, top row first. The file is
// replaced whole or left as it was; false with the reason in `error` (when
// given) on failure.
bool writePng(const std::string& path, int width, int height, std::span<const uint8_t> rgb,
              std::string* error = nullptr);

}  // namespace signdesk::app
