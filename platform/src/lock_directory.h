#pragma once
#include <sys/types.h>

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
    gid_t group = 0;      // the directory's group (the sharing one when shared)
};

// Chooses and opens the directory: $SIGNWORKS_LOCK_DIR when set (a
// directory shared by a group, made 0770 when missing), else "signworks"
// below the user's runtime directory ($XDG_RUNTIME_DIR, else /run/user/<uid>),
// else signworks-<uid> in $TMPDIR or /tmp; the private ones are made 0700. 0 or an errno
// value (EACCES when a directory is not safe to use).
int openLockDirectory(LockDirectory& out);

enum class Create { IfMissing, Never };

// Opens (creating when missing, unless told not to: ENOENT then) the lock
// file of that name in the directory, refusing links and files of the wrong
// owner or mode. 0 or an errno value.
int openLockFile(const LockDirectory& directory, const std::string& fileName, UniqueFd& out,
                 Create create = Create::IfMissing);

// Gives a lock file this user made the mode and group the directory's lock
// files have (0600, or 0660 and the directory's group). 0 or an errno value.
int adoptLockFile(const LockDirectory& directory, int fd);

// True when nobody but the directory's users may write the open file `fd`:
// in one user's directory, a file of that user that neither its group nor
// others may write; in a group's directory, a file owned by a member of the
// group that others may not write (its group may, when it is the sharing
// one). Access lists granting more make it false.
bool onlyItsUsersMayWrite(bool sharedDirectory, gid_t directoryGroup, int fd);

// The file name that stands for a mutex name: `prefix`, then the name,
// readable where it is plain, escaped where it is not, shortened with a hash
// where it is long.
std::string lockFileName(std::string_view mutexName, std::string_view prefix = "mutex-");

}  // namespace platform
