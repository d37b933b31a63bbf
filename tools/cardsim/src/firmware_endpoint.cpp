#include "tools/cardsim/src/firmware_endpoint.h"

#include <cstdio>

namespace cardsim {

FirmwareEndpoint::FirmwareEndpoint(const FirmwareOptions& options, const FaultSwitch& mode, TrafficLog& log,
                                   const platform::StopSignal& stop, int maxClients, int idleTimeoutMs)
    : options_(options),
      log_(log),
      files_(options.mainFile, options.nandFile),
      side_(card_, options.faults, mode, log, files_),
      server_(side_, log, stop, maxClients, idleTimeoutMs) {}

bool FirmwareEndpoint::listen(std::string* error) {
    if (!enabled()) return true;
    return server_.listen(options_.listen, error);
}

void FirmwareEndpoint::start() {
    if (!enabled()) return;
    const std::string address = endpointText(server_.address());
    std::printf("cardsim: firmware side listening on %s\n", address.c_str());
    // Flushed at once so that a program reading the output through a pipe learns the address
    // without delay.
    std::fflush(stdout);
    log_.write("firmware side on " + address);
    server_.start();
}

void FirmwareEndpoint::finish() {
    if (!enabled()) return;
    server_.join();
    // Read after the join, when the server's clients can no longer change the card.
    for (const auto& image : {card_.mainImage(), card_.nandImage()}) {
        if (!image) continue;
        std::string error;
        const std::string path = files_.write(*image, &error);
        if (!path.empty()) log_.write("firmware " + describeImage(*image) + "; written to " + path);
        if (!error.empty()) log_.write("firmware " + error);
    }
}

}  // namespace cardsim
