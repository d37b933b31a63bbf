#pragma once
#include <cstdint>
#include <string>

namespace cardctl {

// Why a TCP connection to address:port cannot be opened, in words, found
// by trying once more (at most timeoutMs). Empty when it now opens.
std::string connectionProblem(const std::string& address, int32_t port, int timeoutMs);

}  // namespace cardctl
