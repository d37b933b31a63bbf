/*
 * Feeds parseHostPort with address texts under different HostPortRules and checks either the host
 * and port it returns or the exact message it gives. The rules decide two things: whether port 0
 * may be written, and which port stands in when the text has none.
 */
#include "platform/host_port.h"

#include <gtest/gtest.h>

namespace {

using platform::HostPortRules;
using platform::parseHostPort;

TEST(HostPort, DottedAddressAndPort) {
    struct Case {
        const char* text;
        HostPortRules rules;
        const char* host;
        uint16_t port;
    };
    const Case cases[] = {
        {"127.0.0.1:8005", {}, "127.0.0.1", 8005},
        {"10.1.2.3:1", {}, "10.1.2.3", 1},
        {"192.168.1.100:65535", {}, "192.168.1.100", 65535},
        {"255.255.255.255:80", {}, "255.255.255.255", 80},
        {"10.1.2.3:0", {.portZero = true}, "10.1.2.3", 0},          // listening: the system chooses
        {"0.0.0.0:0", {.portZero = true}, "0.0.0.0", 0},
        {"10.0.0.7", {.defaultPort = 5001}, "10.0.0.7", 5001},       // the port left out
        {"10.0.0.7:9000", {.defaultPort = 5001}, "10.0.0.7", 9000},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto address = parseHostPort(c.text, error, c.rules);
        // An ASSERT, because the lines below dereference the result.
        ASSERT_TRUE(address.has_value()) << c.text << ": " << error;
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
    }
}

TEST(HostPort, RefusalsNameThePartAtFault) {
    struct Case {
        const char* text;
        HostPortRules rules;
        const char* error;
    };
    // The text is split at its last colon, so ::1:80 has the host ::1 and the port 80. Without a
    // colon and without a default port the whole text is refused as not ADDRESS:PORT; with a
    // default port it is judged as an address. The range in a message follows portZero, and a
    // default port does not make a written 0 acceptable. Ports are digits alone: a sign, a
    // trailing space or 0x is refused, and so is 99999999999, which does not fit in 32 bits.
    const Case cases[] = {
        {"127.0.0.1", {}, "\"127.0.0.1\" is not ADDRESS:PORT"},
        {"nowhere", {}, "\"nowhere\" is not ADDRESS:PORT"},
        {"", {}, "\"\" is not ADDRESS:PORT"},
        {"127.0.0.1:", {}, "\"\" is not a port (1 to 65535)"},
        {"127.0.0.1:0", {}, "\"0\" is not a port (1 to 65535)"},
        {"127.0.0.1:65536", {.portZero = true}, "\"65536\" is not a port (0 to 65535)"},
        {"127.0.0.1:70000", {}, "\"70000\" is not a port (1 to 65535)"},
        {"127.0.0.1:99999999999", {}, "\"99999999999\" is not a port (1 to 65535)"},
        {"127.0.0.1:x", {}, "\"x\" is not a port (1 to 65535)"},
        {"127.0.0.1:+80", {}, "\"+80\" is not a port (1 to 65535)"},
        {"127.0.0.1:-1", {}, "\"-1\" is not a port (1 to 65535)"},
        {"127.0.0.1:80 ", {}, "\"80 \" is not a port (1 to 65535)"},
        {"127.0.0.1:0x50", {}, "\"0x50\" is not a port (1 to 65535)"},
        {"1.2.3.4:0", {.defaultPort = 5001}, "\"0\" is not a port (1 to 65535)"},
        {"localhost:8005", {}, "\"localhost\" is not a dotted IPv4 address (names are not resolved)"},
        {"card.local:5005", {}, "\"card.local\" is not a dotted IPv4 address (names are not resolved)"},
        {"card.local", {.defaultPort = 5001}, "\"card.local\" is not a dotted IPv4 address (names are not resolved)"},
        {":80", {}, "\"\" is not a dotted IPv4 address (names are not resolved)"},
        {"1.2.3:80", {}, "\"1.2.3\" is not a dotted IPv4 address (names are not resolved)"},
        {"1.2.3.256:80", {}, "\"1.2.3.256\" is not a dotted IPv4 address (names are not resolved)"},
        {"127.0.0.1.example.org:80", {}, "\"127.0.0.1.example.org\" is not a dotted IPv4 address (names are not resolved)"},
        {"::1:80", {}, "\"::1\" is not a dotted IPv4 address (names are not resolved)"},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, so a message left by an earlier one cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(parseHostPort(c.text, error, c.rules).has_value()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
