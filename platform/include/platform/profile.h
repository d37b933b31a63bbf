#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Reader for private-profile settings files ("[section]" and "key=value"
// lines). Section and key names compare case-insensitively; values are
// trimmed of blanks; the default is used when the file, the section or the
// key is missing. The first matching section and key win.
namespace platform {

std::string profileString(std::string_view path, std::string_view section, std::string_view key,
                          std::string_view defaultValue);

// As above, into a buffer: the value is cut to size - 1 bytes and terminated.
// Returns the number of bytes stored, without the terminator.
size_t profileString(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view defaultValue, char* buffer, size_t size);

// The value read as a decimal integer (leading digits, optional sign);
// the default when missing; 0 when the value does not start with a number.
int profileInt(std::string_view path, std::string_view section, std::string_view key, int defaultValue);

}  // namespace platform
