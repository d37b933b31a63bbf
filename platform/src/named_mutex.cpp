#include "platform/named_mutex.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

namespace platform {

struct NamedMutex::Shared {
    // 0: fresh object, 1: being initialised, 2: ready.
    std::atomic<uint32_t> state;
    uint32_t reserved;
    pthread_mutex_t mutex;
};

namespace {

constexpr uint32_t kFresh = 0;
constexpr uint32_t kInitialising = 1;
constexpr uint32_t kReady = 2;

uint64_t fnv1a64(std::string_view text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

int initialiseMutex(pthread_mutex_t* mutex) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    const int rc = pthread_mutex_init(mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    return rc;
}


}  // namespace

std::string namedMutexObjectName(std::string_view name) {
    char object[40];
    std::snprintf(object, sizeof object, "/signworks-mutex-%016llx", static_cast<unsigned long long>(fnv1a64(name)));
    return object;
}

std::unique_ptr<NamedMutex> NamedMutex::open(std::string_view name, int* error) {
    const auto fail = [error](int code) -> std::unique_ptr<NamedMutex> {
        if (error != nullptr) *error = code;
        return nullptr;
    };
    const std::string object = namedMutexObjectName(name);
    const int fd = ::shm_open(object.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return fail(errno);
    // Shared by every user of the machine, like a global system mutex.
    (void)::fchmod(fd, 0666);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(code);
    }
    const size_t size = sizeof(Shared);
    if (static_cast<size_t>(info.st_size) < size && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(code);
    }
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int mapError = errno;
    ::close(fd);
    if (memory == MAP_FAILED) return fail(mapError);
    auto* shared = static_cast<Shared*>(memory);

    uint32_t expected = kFresh;
    if (shared->state.compare_exchange_strong(expected, kInitialising)) {
        const int rc = initialiseMutex(&shared->mutex);
        if (rc != 0) {
            shared->state.store(kFresh);
            ::munmap(memory, size);
            return fail(rc);
        }
        shared->state.store(kReady);
    } else {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (shared->state.load() != kReady) {
            if (std::chrono::steady_clock::now() > giveUp) {
                // The initialiser died before finishing: finish for it.
                initialiseMutex(&shared->mutex);
                shared->state.store(kReady);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (error != nullptr) *error = 0;
    return std::unique_ptr<NamedMutex>(new NamedMutex(shared, size));
}

NamedMutex::~NamedMutex() { ::munmap(shared_, size_); }

int NamedMutex::lock(int64_t timeoutMs) {
    int rc;
    if (timeoutMs < 0) {
        rc = pthread_mutex_lock(&shared_->mutex);
    } else {
        timespec deadline{};
        ::clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += static_cast<time_t>(timeoutMs / 1000);
        deadline.tv_nsec += static_cast<long>((timeoutMs % 1000) * 1000000);
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        rc = pthread_mutex_clocklock(&shared_->mutex, CLOCK_MONOTONIC, &deadline);
    }
    if (rc == EOWNERDEAD) {
        // The previous holder died while holding it: the mutex is ours.
        pthread_mutex_consistent(&shared_->mutex);
        return 0;
    }
    if (rc == ETIMEDOUT) return kWaitTimeout;
    return rc;
}

int NamedMutex::unlock() { return pthread_mutex_unlock(&shared_->mutex); }

}  // namespace platform
