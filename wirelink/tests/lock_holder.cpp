// A second process for the lock tests: connects a stream-transport
// connection to <address>:<port> and takes its lock. Then obeys lines on
// standard input, answering each on standard output:
//   lock <ms>   -> the result of lock
//   unlock      -> the result of unlock
// It exits at the end of its input (or when killed while holding the lock).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wirelink.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s address port\n", argv[0]);
        return 2;
    }
    const DRV_OPS* ops = nullptr;
    DRV_CONN* conn = nullptr;
    const DRV_TCP_CONFIG config{0, 1024, nullptr, std::atoi(argv[2])};
    if (DRV_Get(DRV_TCP, &ops) != 0 || ops->create(&config, &conn) != 0) return 3;
    if (const int32_t error = ops->connect(conn, argv[1]); error != 0) {
        std::printf("connect %d\n", error);
        return 4;
    }
    std::printf("locked %d\n", ops->lock(conn, 0xFFFFFFFFu));
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        if (std::strncmp(line, "lock ", 5) == 0)
            std::printf("%d\n", ops->lock(conn, static_cast<uint32_t>(std::strtoul(line + 5, nullptr, 10))));
        else if (std::strncmp(line, "unlock", 6) == 0)
            std::printf("%d\n", ops->unlock(conn));
        else
            std::printf("?\n");
        std::fflush(stdout);
    }
    ops->destroy(conn);
    return 0;
}
