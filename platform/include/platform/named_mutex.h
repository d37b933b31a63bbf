#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

// Result of a wait that ran out of time.
inline constexpr int kWaitTimeout = 1460;
// Wait without limit.
inline constexpr int64_t kWaitForever = -1;

// A mutex shared by every process of the machine that opens the same name.
// It behaves like a system mutex: the owning thread may take it again
// (recursive), and when a holder dies while holding it the next waiter
// acquires it ("abandoned" counts as acquired).
// It lives in a POSIX shared-memory object named after a hash of the name.
class NamedMutex {
public:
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

private:
    struct Shared;
    NamedMutex(Shared* shared, size_t size) : shared_(shared), size_(size) {}
    Shared* shared_;
    size_t size_;
};

// Name of the shared-memory object that backs the mutex of this name.
std::string namedMutexObjectName(std::string_view name);

}  // namespace platform
