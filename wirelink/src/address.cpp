/*
 * Turns the address text and port numbers that callers and configuration records supply into IPv4
 * socket addresses and strings.
 */
#include "wirelink/src/address.h"

#include <arpa/inet.h>

#include <cstring>

namespace wirelink {

bool makeAddress(const char* text, int32_t port, sockaddr_in& out) {
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<uint16_t>(port));
    return text != nullptr && ::inet_pton(AF_INET, text, &out.sin_addr) == 1;
}

std::string addressField(const char* field, size_t size) {
    const size_t length = ::strnlen(field, size);
    // strnlen returns size itself when the field holds no NUL.
    return length < size ? std::string(field, length) : std::string();
}

}  // namespace wirelink
