// The password digest of the login: MD5 (RFC 1321) of the password text as
// 32 upper-case hexadecimal digits. An empty password has a digest too.
#pragma once

#include <string>
#include <string_view>

namespace plantlink {

std::string passwordDigest(std::string_view password);

}  // namespace plantlink
