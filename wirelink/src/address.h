#pragma once
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace wirelink {

// Builds an IPv4 socket address from dotted text (no name resolution) and
// the low 16 bits of port. False when the text is not a dotted IPv4 address.
bool makeAddress(const char* text, int32_t port, sockaddr_in& out);

// The text of a fixed-size address field of a configuration record, up to
// its NUL; a field without a NUL yields an empty text (no valid address).
std::string addressField(const char* field, size_t size);

}  // namespace wirelink
