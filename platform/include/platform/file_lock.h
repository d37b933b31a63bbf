#pragma once
#include <cstdint>

#include "platform/result_codes.h"

namespace platform {

// Wait without limit.
inline constexpr int64_t kWaitForever = -1;
// The file is locked for reading only: by someone who may read it but is
// none of its writers (writers only ever take the exclusive lock).
inline constexpr int kHeldForReading = -2;

// What a wait does about read locks on the file.
enum class ReadLocks {
    Wait,     // a read lock is waited for like any other
    GiveWay,  // give up at once with kHeldForReading
};

// Takes the exclusive open-file-description lock of the whole file `fd`
// refers to. The lock belongs to the open file description: other
// descriptions of the file (other opens, in this process or another)
// exclude it, and the kernel drops it when the last descriptor of the
// description is closed, so a holder that dies never leaves it taken.
// Returns 0 when acquired, kWaitTimeout when timeoutMs (< 0: no limit) ran
// out, kHeldForReading (only with ReadLocks::GiveWay), or the errno value.
int lockOpenFile(int fd, int64_t timeoutMs, ReadLocks readLocks = ReadLocks::Wait);

// Drops the lock of lockOpenFile. 0 or the errno value.
int unlockOpenFile(int fd);

// Changes in the child of every fork. Descriptors inherited over fork share
// their open file descriptions, and so their locks, with the parent: code
// that keeps a lock description compares this number to know when it must
// open its own.
uint64_t forkGeneration();

}  // namespace platform
