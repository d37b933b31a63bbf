#pragma once
// Writes RGB pixels as a PNG file (zlib for the compression and CRCs).
#include <cstdint>
#include <span>
#include <string>

namespace signdesk::app {

// `rgb` holds height rows of width * 3 bytes, top row first.
bool writePng(const std::string& path, int width, int height, std::span<const uint8_t> rgb);

}  // namespace signdesk::app
