#pragma once
#include <memory>
#include <string>

#include "platform/stop_signal.h"
#include "tools/cardsim/src/fault_switch.h"
#include "tools/cardsim/src/firmware_card.h"
#include "tools/cardsim/src/firmware_options.h"
#include "tools/cardsim/src/firmware_side.h"
#include "tools/cardsim/src/tcp_server.h"
#include "tools/cardsim/src/traffic_log.h"

namespace cardsim {

// The firmware side as the simulator's main program runs it: the card, its
// protocol and its own listening socket. Does nothing unless
// --firmware-listen was given.
class FirmwareEndpoint {
public:
    FirmwareEndpoint(const FirmwareOptions& options, const FaultSwitch& mode, TrafficLog& log,
                     const platform::StopSignal& stop, int maxClients, int idleTimeoutMs = -1);

    bool enabled() const { return !options_.listen.empty(); }
    // Binds the socket; false with a message on failure.
    bool listen(std::string* error);
    // Prints "cardsim: firmware side listening on ADDR:PORT" and serves.
    void start();
    // After the stop: waits for the clients, writes the images to their files.
    void finish();

private:
    const FirmwareOptions& options_;
    TrafficLog& log_;
    FirmwareCard card_;
    ImageFiles files_;
    FirmwareSide side_;
    TcpServer server_;
};

}  // namespace cardsim
