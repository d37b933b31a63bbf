// cardsim: a controller-card simulator for tests and demonstrations.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "tools/cardsim/src/control_loop.h"
#include "tools/cardsim/src/firmware_endpoint.h"
#include "tools/cardsim/src/options.h"
#include "tools/cardsim/src/tcp_server.h"
#include "tools/cardsim/src/text_side.h"

using namespace cardsim;

namespace {
int fail(const std::string& message, int code) {
    std::fprintf(stderr, "cardsim: %s\n", message.c_str());
    return code;
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error))
        return fail(error + "\nTry 'cardsim --help' for more information.", 2);
    if (options.help) {
        std::fputs(usageText(), stdout);
        std::fputs(firmwareUsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("cardsim (signworks) %s\n", SIGNWORKS_VERSION);
        return 0;
    }

    TrafficLog log;
    log.setLimit(options.logLimitBytes);
    if (!options.logPath.empty() && !log.openFile(options.logPath))
        return fail("cannot open the log " + options.logPath + ": " + std::strerror(errno), 1);

    uint32_t seed = options.seed ? *options.seed : std::random_device{}();
    std::string scriptText(HeartbeatScript::defaultText());
    if (!options.scriptPath.empty()) {
        const auto text = readWholeFile(options.scriptPath);
        if (!text) return fail("cannot read the script " + options.scriptPath + ": " + std::strerror(errno), 1);
        scriptText = *text;
    }
    auto script = HeartbeatScript::parse(scriptText, &error, seed++);
    if (!script) return fail("script " + options.scriptPath + ": " + error, 2);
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
