// signdesk: the screen tool. The display-free entries run here; without
// one of them the program starts its editor window.
#include <cstdio>

#include "cli.h"

int main(int argc, char** argv) {
    const int code = signdesk::app::runCommandLine(argc, argv);
    if (code >= 0) return code;
    std::fputs("signdesk: this build has no editor window yet; see --help for what it can do\n", stderr);
    return 1;
}
