/*
 * Splits ADDRESS:PORT text into a host and a port using the text alone. The port is checked before
 * the address, so text that is wrong in both is reported for its port.
 */
#include "platform/host_port.h"

#include <arpa/inet.h>

#include <charconv>

namespace platform {

std::optional<HostPort> parseHostPort(std::string_view text, std::string& error, const HostPortRules& rules) {
    // The last colon splits: "::1:80" gives the host "::1", which inet_pton then refuses as not
    // IPv4. Without a colon the whole text becomes the host.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos && !rules.defaultPort) {
        error = "\"" + std::string(text) + "\" is not ADDRESS:PORT";
        return std::nullopt;
    }
    HostPort address;
    address.host = std::string(text.substr(0, colon));
    if (colon == std::string_view::npos) {
        address.port = *rules.defaultPort;
    } else {
        const std::string_view digits = text.substr(colon + 1);
        const unsigned lowest = rules.portZero ? 0 : 1;
        unsigned port = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // from_chars takes no sign or leading blank here, and the end check refuses trailing text
        // such as "80x".
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port < lowest ||
            port > 65535) {
            error = "\"" + std::string(digits) + "\" is not a port (" + std::to_string(lowest) + " to 65535)";
            return std::nullopt;
        }
        address.port = static_cast<uint16_t>(port);
    }
    in_addr parsed{};
    if (::inet_pton(AF_INET, address.host.c_str(), &parsed) != 1) {
        error = "\"" + address.host + "\" is not a dotted IPv4 address (names are not resolved)";
        return std::nullopt;
    }
    return address;
}

}  // namespace platform
