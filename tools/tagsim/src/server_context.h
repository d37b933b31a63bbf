// Everything the connections of one simulator share.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "tools/tagsim/src/faults.h"
#include "tools/tagsim/src/tag_database.h"
#include "tools/tagsim/src/users.h"

namespace tagsim {

struct ServerContext {
    TagDatabase db;
    Users users;
    Faults faults;
    ServerSettings settings;
    int32_t productVersion = 0x03010000;  // reported in the server information
    int pageSize = 500;                   // history entries per reply
    int32_t startTime = 0;
    std::atomic<int> connections{0};
    std::atomic<int32_t> nextConnectionId{1};
    int loginReplyForm = 2;               // payload ints in the login reply: 0, 1 or 2
    bool verbose = false;

    // Deadlines of a connection (0: none). A connection silent for longer
    // than loginTimeoutMs before its login, or idleTimeoutMs after it, is
    // closed, so that silent sockets cannot hold every place; once a frame
    // has begun, the rest of it must follow within frameTimeoutMs.
    int loginTimeoutMs = 10'000;
    int idleTimeoutMs = 600'000;
    int frameTimeoutMs = 10'000;

    // One line per received request ("COMMAND LENGTH FLAG2 [details]"),
    // in a file only its owner may read, up to recordLimit bytes (then one
    // last line says the record stops).
    void record(const std::string& line);
    // False with errno when the file cannot be opened.
    bool openRecord(const std::string& path);
    size_t recordLimit = size_t{64} << 20;
    ~ServerContext();

private:
    std::mutex recordMutex_;
    int recordFd_ = -1;
    size_t recordBytes_ = 0;
    bool recordFull_ = false;
};

}  // namespace tagsim
