// Time to download a 1 MiB main-flash image over loopback to cardsim, beside
// the protocol's floor measured in the same run: the pauses the protocol
// mandates (1 s after the erase, 1 ms after each block) plus one loopback
// round trip of the same size per request, against a peer that answers at
// once. Prints each round and the medians with their ratio.
//   flasher_bench [ROUNDS]   (default 3)
// The download also writes the update log (hex dumps of all traffic) beside
// this program, as it does for every host with libjournal.so.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flasher.h"
#include "platform/clock.h"
#include "platform/testing/loopback_listener.h"
#include "tools/cardsim/testing/firmware_sim_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kImageSize = 1 << 20;
constexpr size_t kBlock = 768;
constexpr size_t kHeader = 12, kFrameOverhead = 17, kReply = kHeader + 8;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The floor: the same requests to a peer that answers each at once, with the
// same pauses as the protocol.
double floorSeconds() {
    using platform::testing::receiveAll;
    using platform::testing::sendAll;
    const size_t blocks = (kImageSize + kBlock - 1) / kBlock;
    const std::vector<uint8_t> reply(kReply, 0);
    platform::testing::LoopbackListener peer(
        // Blocking reads, as a bare peer's; the client closes first.
        [&](platform::UniqueFd& connection, const platform::StopSignal&) {
            std::vector<uint8_t> request(kHeader + kFrameOverhead + kBlock);
            for (size_t i = 0; i < blocks + 2; ++i) {
                uint8_t header[kHeader];
                if (!receiveAll(connection.get(), header)) break;
                const size_t payload = header[4] | header[5] << 8;
                if (!receiveAll(connection.get(), {request.data(), payload}) ||
                    !sendAll(connection.get(), reply))
                    break;
            }
        },
        {.connections = 1});
    const platform::UniqueFd fd = platform::testing::connectLoopback(peer.port());
    const auto roundTrip = [&](size_t dataBytes) {
        std::vector<uint8_t> message(kHeader + kFrameOverhead + dataBytes, 0x5A);
        const size_t payload = kFrameOverhead + dataBytes;
        message[4] = static_cast<uint8_t>(payload & 0xFF);
        message[5] = static_cast<uint8_t>(payload >> 8);
        uint8_t answer[kReply];
        sendAll(fd.get(), message);
        receiveAll(fd.get(), answer);
    };

    const auto start = Clock::now();
    roundTrip(4);  // announce
    roundTrip(0);  // erase
    platform::sleepMs(1000);
    for (size_t done = 0; done < kImageSize; done += kBlock) {
        roundTrip(std::min(kBlock, kImageSize - done));
        platform::sleepMs(1);
    }
    return secondsSince(start);
}

double downloadSeconds(uint16_t port, const std::string& image) {
    KX_LINK* link = nullptr;
    if (KX_TcpOpen("127.0.0.1", port, &link) != 0) return -1;
    const auto start = Clock::now();
    const int32_t result = KX_EFLASHDownLoad(link, 0x08000000, image.data(), static_cast<uint32_t>(image.size()), nullptr);
    const double seconds = secondsSince(start);
    KX_Close(link);
    return result == 0 ? seconds : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    cardsim::testing::FirmwareSimProcess card;
    if (!card.running()) {
        std::fprintf(stderr, "flasher_bench: %s\n", card.startError().c_str());
        return 1;
    }
    std::string image(kImageSize, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 2654435761u >> 13);

    std::printf("1 MiB main-flash download over loopback, %zu blocks of %zu bytes\n", (kImageSize + kBlock - 1) / kBlock, kBlock);
    std::printf("%-6s %14s %14s %8s\n", "round", "download (s)", "floor (s)", "ratio");
    std::vector<double> downloads, floors;
    for (int round = 1; round <= rounds; ++round) {
        const double download = downloadSeconds(card.port(), image);
        if (download < 0) {
            std::fprintf(stderr, "flasher_bench: the download failed\n");
            return 1;
        }
        const double floor = floorSeconds();
        downloads.push_back(download);
        floors.push_back(floor);
        std::printf("%-6d %14.3f %14.3f %8.2f\n", round, download, floor, download / floor);
        std::fflush(stdout);
    }
    std::printf("%-6s %14.3f %14.3f %8.2f\n", "median", median(downloads), median(floors),
                median(downloads) / median(floors));
    const auto stored = card.mainImage();
    if (!stored || *stored != image) {
        std::fprintf(stderr, "flasher_bench: the card did not store the image as sent\n");
        return 1;
    }
    return 0;
}
