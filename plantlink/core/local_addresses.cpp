/*
 * Gathers the host's IPv4 addresses from two sources, first what the resolver gives for the host
 * name, then the interface list, into one vector in the order found. A source that fails adds
 * nothing and is not reported, so the result may be empty.
 */
#include "plantlink/core/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>

namespace plantlink {

namespace {

void addAddress(std::vector<std::string>& out, const in_addr& addr) {
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &addr, text, sizeof text) == nullptr) return;
    // The same address often comes from both sources; only its first appearance is kept.
    if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
}

}  // namespace

std::vector<std::string> localIPv4Addresses() {
    std::vector<std::string> out;
    char host[256] = {};
    // One byte is held back from the zeroed array, so a name cut to fit still ends in a zero.
    if (gethostname(host, sizeof host - 1) == 0) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        // Without a socket type getaddrinfo may list an address once per type.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &list) == 0) {
            for (addrinfo* a = list; a != nullptr; a = a->ai_next)
                addAddress(out, reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr);
            freeaddrinfo(list);
        }
    }
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
        // An interface without an address has a null ifa_addr, hence the null test before the
        // family is read.
        for (ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next)
            if (i->ifa_addr != nullptr && i->ifa_addr->sa_family == AF_INET)
                addAddress(out, reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr);
        freeifaddrs(interfaces);
    }
    return out;
}

}  // namespace plantlink
