// cardsim: a controller-card simulator for tests and demonstrations.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <random>
#include <string>

#include "platform/command_line.h"
#include "tools/cardsim/src/control_loop.h"
#include "tools/cardsim/src/firmware_endpoint.h"
#include "tools/cardsim/src/options.h"
#include "tools/cardsim/src/tcp_server.h"
#include "tools/cardsim/src/text_side.h"

using namespace cardsim;

namespace {
// Hands the code back so that main can print and return in one statement. Code 2 stands for bad
// options, script or control text, and 1 for files or sockets that cannot be opened.
int fail(const std::string& message, int code) {
    std::fprintf(stderr, "cardsim: %s\n", message.c_str());
    return code;
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return platform::reportUsageError("cardsim", error);
    if (options.help) {
        std::fputs(usageText(), stdout);
        std::fputs(firmwareUsageText(), stdout);
        std::fputs(exitStatusText(), stdout);
        return 0;
    }
    if (options.version) {
        platform::printVersion("cardsim");
        return 0;
    }

    TrafficLog log;
    log.setLimit(options.logLimitBytes);
    if (!options.logPath.empty() && !log.openFile(options.logPath))
        return fail("cannot open the log " + options.logPath + ": " + std::strerror(errno), 1);

    uint32_t seed = options.seed ? *options.seed : std::random_device{}();
    std::string scriptText(HeartbeatScript::defaultText());
    // A script from standard input is read once; a file is watched.
    const bool scriptFromInput = options.scriptPath == "-";
    if (scriptFromInput) {
        scriptText.assign(std::istreambuf_iterator<char>(std::cin.rdbuf()), std::istreambuf_iterator<char>());
        options.scriptPath.clear();
    } else if (!options.scriptPath.empty()) {
        const auto text = readWholeFile(options.scriptPath);
        if (!text) return fail("cannot read the script " + options.scriptPath + ": " + std::strerror(errno), 1);
        scriptText = *text;
    }
    auto script = HeartbeatScript::parse(scriptText, &error, seed++);
    if (!script) return fail("script " + (scriptFromInput ? std::string("on standard input") : options.scriptPath) + ": " + error, 2);
    ScriptHolder scripts(std::move(script));

    FaultSwitch faults(options.fault);
    platform::StopSignal stop;
    ControlLoop control(faults, scripts, log, stop, options.controlPath, options.scriptPath, seed);
    if (!control.applyControlFile(&error)) return fail(error, 2);

    // Signals go to the control loop only: block them before any thread starts.
    blockControlSignals();

    TextSide textSide(TextSideConfig{options.gapMs}, faults, scripts, log);
    const int idleTimeoutMs = options.idleTimeoutS > 0 ? options.idleTimeoutS * 1000 : -1;
    TcpServer textServer(textSide, log, stop, options.maxClients, idleTimeoutMs);
    if (!textServer.listen(options.listen, &error)) return fail(error, 1);
    FirmwareEndpoint firmware(options.firmware, faults, log, stop, options.maxClients, idleTimeoutMs);
    if (!firmware.listen(&error)) return fail(error, 1);

    // Tests and scripts read the chosen port from this line.
    std::printf("cardsim: text side listening on %s\n", endpointText(textServer.address()).c_str());
    std::fflush(stdout);
    log.write("cardsim started, text side on " + endpointText(textServer.address()) + ", fault mode " +
              describe(faults.get()));
    textServer.start();
    firmware.start();

    const std::string reason = control.run();
    textServer.join();
    firmware.finish();
    log.write("cardsim stopped (" + reason + ")");
    return 0;
}
