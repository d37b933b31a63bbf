#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// lock() acquired the mutex from a holder that died holding it: what the
// mutex guards may be half done.
inline constexpr int kHolderDied = -3;

// A mutex shared by the processes of one user (or of one group) that open
// the same name, which costs no system call when nobody else holds it: a
// robust, process-shared pthread mutex in a small file mapped from the lock
// directory (the one of NamedMutex: only its users can open, create or
// replace what is in it). It excludes threads as well as processes; it is
// not recursive. A holder that dies leaves it to the next locker.
//
// A mapping is kept until the process ends and shared by every open of the
// name: a robust mutex must never be unmapped while a thread may hold it or
// wait for it (the kernel would find no mutex to hand on, and the lock would
// stay taken for every process), and one page per name is cheap.
class MappedMutex {
public:
    // Words of memory shared with every user of the mutex, for the holder
    // to read and write; zero in a mutex just made.
    static constexpr size_t kWords = 4;

    // The mutex of this name, made when missing; null and the errno value
    // in *error when it cannot be had (the lock directory or the file is
    // refused, the file system cannot map or create it).
    static MappedMutex* open(std::string_view name, int* error = nullptr);
    MappedMutex(const MappedMutex&) = delete;
    MappedMutex& operator=(const MappedMutex&) = delete;

    // Waits without limit. 0 when acquired, kHolderDied when acquired from a
    // holder that died, another errno value when not acquired
    // (ENOTRECOVERABLE, EDEADLK when the calling thread holds it already).
    int lock();
    // 0, or EPERM when the calling thread does not hold it.
    int unlock();

    // Guarded by the mutex.
    uint64_t& word(size_t index);

    // True when nobody but the users of this mutex's directory may write
    // the open file `fd`, so that every writer of it can reach this mutex.
    bool onlyItsUsersMayWrite(int fd) const;

    struct Page;

private:
    MappedMutex(Page* page, bool shared, uint32_t group);
    Page* page_;
    bool shared_;
    uint32_t group_;
};

// Name of the mutex's file, inside the lock directory.
std::string mappedMutexFileName(std::string_view name);

}  // namespace platform
