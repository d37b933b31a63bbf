/*
 * Appends lines to the request record, one call to record() per line. A mutex keeps lines from
 * different connections whole, and lines are dropped while no file is open.
 */
#include "server_context.h"

namespace tagsim {

void ServerContext::openRecord(const std::string& path) {
    std::lock_guard lock(recordMutex_);
    if (recordFile_) std::fclose(recordFile_);
    recordFile_ = std::fopen(path.c_str(), "a");
}

void ServerContext::record(const std::string& line) {
    std::lock_guard lock(recordMutex_);
    if (!recordFile_) return;
    std::fputs(line.c_str(), recordFile_);
    std::fputc('\n', recordFile_);
    std::fflush(recordFile_);
}

ServerContext::~ServerContext() {
    if (recordFile_) std::fclose(recordFile_);
}

}  // namespace tagsim
