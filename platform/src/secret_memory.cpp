/*
 * Wraps the system calls that erase memory, turn off core dumps and lock pages in RAM.
 */
#include "platform/secret_memory.h"

#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform {

void wipe(void* memory, size_t size) {
    if (memory != nullptr && size > 0) explicit_bzero(memory, size);
}

bool keepOutOfCoreImages() {
    const rlimit none{0, 0};
    const bool noCore = ::setrlimit(RLIMIT_CORE, &none) == 0;
    // Runs even when setrlimit failed, so one refusal does not skip the other.
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && noCore;
}

bool lockInMemory(const void* memory, size_t size) { return ::mlock(memory, size) == 0; }

}  // namespace platform
