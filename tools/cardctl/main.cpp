// cardctl: drives an LED controller card from the command line.
#include <cstdio>
#include <string>

#include "platform/command_line.h"
#include "tools/cardctl/src/invocation.h"
#include "tools/cardctl/src/run.h"

// Parses the command line, then reports a usage error, prints the version or help, or passes the
// invocation to run, whose result becomes the exit status.
int main(int argc, char** argv) {
    cardctl::Invocation invocation;
    std::string error;
    if (!cardctl::parseInvocation(argc, argv, invocation, error)) return platform::reportUsageError("cardctl", error);
    // Parsing stops at --version or --help, leaving address and command unfilled, so both are
    // handled before run.
    if (invocation.version) {
        platform::printVersion("cardctl");
        return cardctl::kExitOk;
    }
    if (invocation.help) {
        std::fputs(cardctl::usageText(), stdout);
        return cardctl::kExitOk;
    }
    return cardctl::run(invocation, stdout, stderr);
}
