#pragma once
// Keeping secrets (passwords and what stands for them) out of core images,
// swap and memory that is handed back.
#include <cstddef>

namespace platform {

// Overwrites memory with zeros in a way the compiler does not drop as a dead store.
void wipe(void* memory, size_t size);

// No core image of this process is written, and other processes of the
// same user cannot read its memory (PR_SET_DUMPABLE 0, RLIMIT_CORE 0).
// For programs that read a password; false when the kernel refused.
bool keepOutOfCoreImages();

// Keeps the pages of [memory, memory + size) in RAM, never in swap, where the
// process's limits allow; false when they do not (the memory is still usable).
bool lockInMemory(const void* memory, size_t size);

}  // namespace platform
