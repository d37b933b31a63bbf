// signdesk: the screen tool. The display-free entries run here; without
// one of them the program starts its editor window.
#include <cstdio>

#include "cli.h"
#include "window_mode.h"

int main(int argc, char** argv) {
    if (signdesk::app::isWindowCommand(argc, argv)) return signdesk::app::runWindow(argc, argv);
    const int code = signdesk::app::runCommandLine(argc, argv);
    if (code >= 0) return code;
    return signdesk::app::runWindow(argc, argv);
}
