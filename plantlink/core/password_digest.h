// The password digest of the login: MD5 (RFC 1321) of the password text as
// 32 upper-case hexadecimal digits. An empty password has a digest too.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace plantlink {

using PasswordDigest = std::array<char, 32>;

// The digest into `out`, with no copy of the password or of the digest left
// in memory the call used; false when it cannot be computed.
bool digestPassword(std::string_view password, PasswordDigest& out);

// The same as text (for tests and the simulator's accounts).
std::string passwordDigest(std::string_view password);

}  // namespace plantlink
