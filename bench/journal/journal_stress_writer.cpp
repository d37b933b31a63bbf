// One writer of the journal stress run (journal_stress.py): appends
// <records> records to <log>, as writer <id>. Print records carry
// "W<id>#<n>" and a payload the checker can rebuild; every 250th record is a
// 128 KiB dump titled "D<id>#<n>", long enough that a kill can land inside
// its write.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "journal.h"

namespace {

std::string payload(long id, long n) {
    const size_t length = static_cast<size_t>((n * 131 + id * 17) % 1500);
    return std::string(length, static_cast<char>('a' + (id + n) % 26));
}

std::vector<uint8_t> dumpBytes(long id, long n) {
    std::vector<uint8_t> bytes(128 * 1024);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(id * 31 + n + static_cast<long>(i));
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LOG ID RECORDS\n", argv[0]);
        return 2;
    }
    const long id = std::strtol(argv[2], nullptr, 10);
    const long records = std::strtol(argv[3], nullptr, 10);
    const LOG_OPS* log = nullptr;
    if (LOG_Get(&log) != 0 || log->open(LOG_INFO, argv[1], "S") != 0) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    for (long n = 0; n < records; ++n) {
        if (n % 250 == 249) {
            const auto bytes = dumpBytes(id, n);
            const std::string title = "D" + std::to_string(id) + "#" + std::to_string(n);
            log->dump(LOG_INFO, nullptr, nullptr, 0, title.c_str(), bytes.data(), static_cast<int32_t>(bytes.size()));
        } else {
            log->print(LOG_INFO, nullptr, nullptr, 0, "W%ld#%ld %s", id, n, payload(id, n).c_str());
        }
    }
    log->close();
    return 0;
}
