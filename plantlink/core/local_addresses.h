// The IPv4 addresses of this host, as dotted text: every interface address
// and every address the host name resolves to.
#pragma once

#include <string>
#include <vector>

namespace plantlink {

std::vector<std::string> localIPv4Addresses();

}  // namespace plantlink
