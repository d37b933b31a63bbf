#include "tools/tagsim/src/server_context.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tagsim {

bool ServerContext::openRecord(const std::string& path) {
    // The record names the users who logged in: for the owner's eyes only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
    std::lock_guard lock(recordMutex_);
    if (recordFd_ >= 0) ::close(recordFd_);
    recordFd_ = fd;
    recordBytes_ = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    recordFull_ = false;
    return true;
}

void ServerContext::record(const std::string& line) {
    std::lock_guard lock(recordMutex_);
    if (recordFd_ < 0 || recordFull_) return;
    std::string text = line + "\n";
    if (recordBytes_ + text.size() > recordLimit) {
        text = "record limit of " + std::to_string(recordLimit) + " bytes reached; further requests are not recorded\n";
        recordFull_ = true;
    }
    // One write per line: lines of concurrent connections never mix.
    const ssize_t n = ::write(recordFd_, text.data(), text.size());
    if (n > 0) recordBytes_ += static_cast<size_t>(n);
}

ServerContext::~ServerContext() {
    if (recordFd_ >= 0) ::close(recordFd_);
}

}  // namespace tagsim
