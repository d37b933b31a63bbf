#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/unique_fd.h"

namespace platform {

ReadOutcome readRegularFile(const std::string& path, size_t limit, std::string& text) {
    text.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT) return ReadOutcome::Missing;
        return errno == ELOOP || errno == ENXIO ? ReadOutcome::NotRegular : ReadOutcome::Failed;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return ReadOutcome::Failed;
    if (!S_ISREG(info.st_mode)) return ReadOutcome::NotRegular;
    if (static_cast<unsigned long long>(info.st_size) > limit) return ReadOutcome::TooLarge;
    // The size may change while reading: room for one byte more than it
    // said, grown up to one byte past the bound, is enough to tell.
    text.resize(static_cast<size_t>(info.st_size) + 1);
    size_t used = 0;
    while (used <= limit) {
        if (used == text.size()) text.resize(std::min(limit + 1, text.size() * 2));
        const ssize_t n = ::read(fd.get(), text.data() + used, text.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            text.clear();
            return ReadOutcome::Failed;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    text.resize(used);
    if (used > limit) {
        text.clear();
        return ReadOutcome::TooLarge;
    }
    return ReadOutcome::Read;
}

}  // namespace platform
