// Everything the connections of one simulator share.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "faults.h"
#include "tag_database.h"
#include "users.h"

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

    // One line per received request ("COMMAND LENGTH FLAG2 [details]").
    void record(const std::string& line);
    void openRecord(const std::string& path);
    ~ServerContext();

private:
    std::mutex recordMutex_;
    FILE* recordFile_ = nullptr;
};

}  // namespace tagsim
