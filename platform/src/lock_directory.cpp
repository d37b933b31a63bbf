#include "platform/src/lock_directory.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

constexpr mode_t kOthers = S_IRWXO;
constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

bool ownedByUs(const struct stat& info) { return info.st_uid == ::geteuid(); }

// Opens a directory without following a link in its last component.
int openDirectory(const std::string& path, UniqueFd& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno;
    out.reset(fd);
    return 0;
}

// A directory for this user alone: made when missing, ours, and nobody
// else's to enter (a mode that is too open but ours is put right).
int openPrivateDirectory(const std::string& path, LockDirectory& out) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    UniqueFd fd;
    if (const int rc = openDirectory(path, fd); rc != 0) return rc == ELOOP || rc == ENOTDIR ? EACCES : rc;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return errno;
    if (!ownedByUs(info)) return EACCES;
    if ((info.st_mode & kGroupAndOthers) != 0 && ::fchmod(fd.get(), 0700) != 0) return errno;
    out = LockDirectory{std::move(fd), path, false, info.st_gid};
    return 0;
}

// A directory a group shares: made 0770 when missing; owned by us or by the
// administrator, and closed to everybody outside its group.
int openSharedDirectory(const std::string& path, LockDirectory& out) {
    if (::mkdir(path.c_str(), 0770) == 0) {
        // The mode given to mkdir is cut by the umask.
        if (::chmod(path.c_str(), 0770) != 0) return errno;
    } else if (errno != EEXIST) {
        return errno;
    }
    UniqueFd fd;
    if (const int rc = openDirectory(path, fd); rc != 0) return rc == ELOOP || rc == ENOTDIR ? EACCES : rc;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return errno;
    if (!ownedByUs(info) && info.st_uid != 0) return EACCES;
    if ((info.st_mode & kOthers) != 0) return EACCES;
    out = LockDirectory{std::move(fd), path, true, info.st_gid};
    return 0;
}

// The user's runtime directory when it is really the user's own.
std::string runtimeDirectory() {
    std::string candidates[2];
    if (const char* xdg = environment("XDG_RUNTIME_DIR"); xdg != nullptr && xdg[0] == '/') candidates[0] = xdg;
    candidates[1] = "/run/user/" + std::to_string(::geteuid());
    for (const auto& candidate : candidates) {
        if (candidate.empty()) continue;
        struct stat info {};
        if (::lstat(candidate.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ownedByUs(info) &&
            (info.st_mode & kGroupAndOthers) == 0)
            return candidate;
    }
    return {};
}

void appendHex(std::string& out, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
}

uint64_t fnv1a64(std::string_view text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace

int openLockDirectory(LockDirectory& out) {
    if (const char* shared = environment("SIGNWORKS_LOCK_DIR")) return openSharedDirectory(shared, out);
    const std::string runtime = runtimeDirectory();
    if (!runtime.empty()) return openPrivateDirectory(runtime + "/signworks", out);
    // No runtime directory (a service, a container): the temporary directory
    // is shared, but a name another user took first is refused, not used.
    const char* temporary = environment("TMPDIR");
    const std::string base = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
    return openPrivateDirectory(base + "/signworks-" + std::to_string(::geteuid()), out);
}

int openLockFile(const LockDirectory& directory, const std::string& fileName, UniqueFd& out, Create create) {
    const mode_t mode = directory.shared ? 0660 : 0600;
    const int flags = O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (create == Create::IfMissing ? O_CREAT : 0);
    const int fd = ::openat(directory.fd.get(), fileName.c_str(), flags, mode);
    if (fd < 0) return errno == ELOOP ? EACCES : errno;
    UniqueFd file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EACCES;
    if (ownedByUs(info)) {
        if (const int rc = adoptLockFile(directory, fd); rc != 0) return rc;
    } else if (!directory.shared || (info.st_mode & kOthers) != 0) {
        return EACCES;
    }
    out = std::move(file);
    return 0;
}

int adoptLockFile(const LockDirectory& directory, int fd) {
    const mode_t mode = directory.shared ? 0660 : 0600;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    // A read lock blocks the exclusive one: only the directory's users may
    // open the file at all, and in a group's directory all of them (the
    // umask may have cut the group's bits).
    if ((info.st_mode & 0777) != mode && ::fchmod(fd, mode) != 0) return errno;
    // The group's members must be able to open what we created.
    if (directory.shared && info.st_gid != directory.group && ::fchown(fd, -1, directory.group) != 0) {
        // Best effort: a user outside that group keeps the file in its own.
    }
    return 0;
}

namespace {

bool isMemberOf(uid_t user, gid_t group) {
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return false;
    if (entry.pw_gid == group) return true;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) return false;
    }
    groups.resize(static_cast<size_t>(count));
    for (const gid_t g : groups)
        if (g == group) return true;
    return false;
}

}  // namespace

bool onlyItsUsersMayWrite(bool sharedDirectory, gid_t directoryGroup, int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    if ((info.st_mode & S_IWOTH) != 0) return false;
    // Named users and groups of an access list may write past the mode.
    if (::fgetxattr(fd, "system.posix_acl_access", nullptr, 0) > 0) return false;
    if (!sharedDirectory) return ownedByUs(info) && (info.st_mode & S_IWGRP) == 0;
    if ((info.st_mode & S_IWGRP) != 0 && info.st_gid != directoryGroup) return false;
    return isMemberOf(info.st_uid, directoryGroup);
}

std::string lockFileName(std::string_view mutexName, std::string_view prefix) {
    constexpr size_t kReadableLimit = 200;  // file names end at 255 bytes
    std::string name(prefix);
    for (const unsigned char c : mutexName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (plain) {
            name.push_back(static_cast<char>(c));
        } else {
            name.push_back('%');
            appendHex(name, c, 2);
        }
    }
    if (name.size() > kReadableLimit) {
        const uint64_t hash = fnv1a64(mutexName);
        name.resize(kReadableLimit - 18);
        name.push_back('~');
        appendHex(name, static_cast<unsigned>(hash >> 32), 8);
        appendHex(name, static_cast<unsigned>(hash), 8);
    }
    return name;
}

}  // namespace platform
