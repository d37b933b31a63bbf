// cardctl: drives an LED controller card from the command line.
#include <cstdio>
#include <string>

#include "src/invocation.h"
#include "src/run.h"

int main(int argc, char** argv) {
    cardctl::Invocation invocation;
    std::string error;
    if (!cardctl::parseInvocation(argc, argv, invocation, error)) {
        std::fprintf(stderr, "cardctl: %s\nTry 'cardctl --help'.\n", error.c_str());
        return cardctl::kExitUsage;
    }
    if (invocation.help) {
        std::fputs(cardctl::usageText(), stdout);
        return cardctl::kExitOk;
    }
    return cardctl::run(invocation, stdout, stderr);
}
