#pragma once
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace platform {

// The directory that holds the lock files of named mutexes, opened and
// checked so that nobody but its users can create, replace or open what is
// in it.
struct LockDirectory {
    UniqueFd fd;
    std::string path;
    bool shared = false;  // a group's directory rather than one user's
};

// Chooses and opens the directory: $SIGNWORKS_LOCK_DIR when set (a
// directory shared by a group, made 0770 when missing), else "signworks"
// below the user's runtime directory ($XDG_RUNTIME_DIR, else /run/user/<uid>),
// else signworks-<uid> in $TMPDIR or /tmp; the private ones are made 0700. 0 or an errno
// value (EACCES when a directory is not safe to use).
int openLockDirectory(LockDirectory& out);

// Opens (creating when missing) the lock file of that name in the directory,
// refusing links and files of the wrong owner or mode. 0 or an errno value.
int openLockFile(const LockDirectory& directory, const std::string& fileName, UniqueFd& out);

// The file name that stands for a mutex name: readable where the name is
// plain, escaped where it is not, shortened with a hash where it is long.
std::string lockFileName(std::string_view mutexName);

}  // namespace platform
