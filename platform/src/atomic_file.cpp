#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The file a save replaces: the target of a symbolic link, else the path.
std::string resolvedTarget(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;  // a dangling link: replaced by the file itself
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// Sixteen hex digits from the kernel's random source (the clock and the
// address of a local when that source fails), so that nobody can plant a
// file under the temporary name in advance.
std::string unguessableSuffix() {
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        bits = static_cast<uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(&now);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (char& c : text) {
        c = kDigits[bits & 0xF];
        bits >>= 4;
    }
    return text;
}

// Flushes the directory entry of a rename to the disk. The file is already
// replaced whatever this gives: a failure here only weakens durability.
void syncDirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool makeParentDirectories(const std::string& path, std::string* error) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return true;
    const std::string parent = path.substr(0, slash);
    // Each step from the top down; runs of slashes name the same folder.
    for (size_t at = 1; at <= parent.size(); ++at) {
        if (at < parent.size() && parent[at] != '/') continue;
        if (parent[at - 1] == '/') continue;
        const std::string step = parent.substr(0, at);
        if (::mkdir(step.c_str(), 0777) == 0 || errno == EEXIST) continue;
        return fail(error, "cannot make the folder " + step);
    }
    struct stat st {};
    if (::stat(parent.c_str(), &st) != 0) return fail(error, "cannot make the folder " + parent);
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return fail(error, "cannot make the folder " + parent);
    }
    return true;
}

bool replaceFileWhole(const std::string& path, std::string_view content, std::string* error, AtLink atLink) {
    const std::string target = atLink == AtLink::Follow ? resolvedTarget(path) : path;
    // The temporary file is created in the target's directory, so the rename
    // stays on one file system; O_EXCL makes a name nobody else holds.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".tmp-" + unguessableSuffix();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(error, "cannot create a temporary file beside " + target);

    // The new file keeps the old one's permission bits, never its
    // set-user-id, set-group-id or sticky bit: those were granted to the old
    // content, and a file a program writes is no program to run as its owner.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 0777);
    const auto abandon = [&](const std::string& what) {
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        errno = saved;
        return fail(error, what);
    };
    if (!writeAll(fd, content)) return abandon("cannot write " + temporary);
    if (::fsync(fd) != 0) return abandon("cannot flush " + temporary + " to the disk");
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot write " + temporary);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon("cannot replace " + target);
    syncDirectoryOf(target);
    return true;
}

}  // namespace platform
