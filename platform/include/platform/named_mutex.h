#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_lock.h"

namespace platform {

// A mutex shared by the processes of one user (or of one group) that open
// the same name. It behaves like a system mutex: the owning thread may take
// it again, through any handle of the name (recursive), other threads and
// processes wait, and when a holder dies the next waiter acquires it
// ("abandoned" counts as acquired).
//
// It is an open-file-description lock on a lock file in a directory only its
// users can enter (see openLockDirectory in lock_directory.h): there is no
// shared memory anyone could corrupt, a stranger can neither create the lock
// first nor hold it, and the kernel drops it when its holder dies.
class NamedMutex {
public:
    // Gives back what this handle holds: a destroyed handle never leaves the
    // mutex taken.
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Creates or opens the mutex of this name. On failure returns null and
    // stores the errno value in *error.
    static std::unique_ptr<NamedMutex> open(std::string_view name, int* error = nullptr);

    // 0 when acquired, kWaitTimeout when the time ran out, another errno
    // value on failure. timeoutMs < 0 waits without limit.
    int lock(int64_t timeoutMs = kWaitForever);
    // 0 when released, EPERM when the calling thread does not hold it.
    int unlock();

    struct Shared;  // what the handles of one name in this process share

private:
    explicit NamedMutex(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> shared_;
    uint32_t heldHere_ = 0;       // times taken through this handle
    uint64_t heldGeneration_ = 0;  // the fork generation those were taken in
};

// Name of the lock file, inside the lock directory, of the mutex of this name.
std::string namedMutexFileName(std::string_view name);

}  // namespace platform
