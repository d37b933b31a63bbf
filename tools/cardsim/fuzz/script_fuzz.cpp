// Heartbeat scripts and control texts are read from files the simulator
// watches while it runs: any bytes must give a script or a clear error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/cardsim/src/fault_switch.h"
#include "tools/cardsim/src/heartbeat_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto script = cardsim::HeartbeatScript::parse(text, &error, 1)) {
        cardsim::ReplyContext context;
        for (uint64_t heartbeat = 1; heartbeat <= 3; ++heartbeat) {
            context.heartbeat = heartbeat;
            (void)script->render(context);
        }
    } else if (error.empty()) {
        __builtin_trap();  // a refused script always says why
    }
    (void)cardsim::parseControlText(text, cardsim::FaultSetting{}, &error);
    return 0;
}
