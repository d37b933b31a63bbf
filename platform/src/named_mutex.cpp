#include "platform/named_mutex.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/src/lock_directory.h"
#include "platform/clock.h"

namespace platform {

// One per name and process. The threads of the process share one open file
// description, so the file lock alone cannot tell them apart: an in-process
// owner and depth decide between threads, the file lock between processes.
struct NamedMutex::Shared {
    std::string name;
    std::mutex state;
    std::condition_variable released;
    UniqueFd file;
    uint64_t generation = 0;
    uint32_t owner = 0;  // kernel thread id of the holder, 0 when free
    uint32_t depth = 0;

    // After a fork the inherited description is the parent's, and so is its
    // lock: the child opens its own and starts with the mutex free.
    int refreshAfterFork() {
        const uint64_t now = forkGeneration();
        if (generation == now) return 0;
        UniqueFd fresh;
        if (const int rc = openFor(name, fresh); rc != 0) return rc;
        file = std::move(fresh);
        generation = now;
        owner = 0;
        depth = 0;
        return 0;
    }

    static int openFor(const std::string& name, UniqueFd& out) {
        LockDirectory directory;
        if (const int rc = openLockDirectory(directory); rc != 0) return rc;
        return openLockFile(directory, lockFileName(name), out);
    }
};

namespace {

using Clock = std::chrono::steady_clock;

// The names this process has open, so that all handles of a name share one
// owner (recursion across handles) and one lock description.
struct Registry {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<NamedMutex::Shared>, std::less<>> names;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

std::string namedMutexFileName(std::string_view name) { return lockFileName(name); }

NamedMutex::NamedMutex(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

std::unique_ptr<NamedMutex> NamedMutex::open(std::string_view name, int* error) {
    const auto fail = [error](int code) -> std::unique_ptr<NamedMutex> {
        if (error != nullptr) *error = code;
        return nullptr;
    };
    const uint64_t generation = forkGeneration();
    Registry& names = registry();
    std::lock_guard guard(names.lock);
    auto found = names.names.find(name);
    std::shared_ptr<Shared> shared = found != names.names.end() ? found->second.lock() : nullptr;
    if (shared) {
        std::lock_guard state(shared->state);
        if (const int rc = shared->refreshAfterFork(); rc != 0) return fail(rc);
    } else {
        shared = std::make_shared<Shared>();
        shared->name = std::string(name);
        if (const int rc = Shared::openFor(shared->name, shared->file); rc != 0) return fail(rc);
        shared->generation = generation;
        names.names.insert_or_assign(shared->name, shared);
    }
    if (error != nullptr) *error = 0;
    return std::unique_ptr<NamedMutex>(new NamedMutex(std::move(shared)));
}

NamedMutex::~NamedMutex() {
    std::lock_guard state(shared_->state);
    // A forked child must not give back its parent's hold: before it opened
    // its own description, the one it has is still the parent's.
    if (shared_->generation != forkGeneration()) return;
    if (heldHere_ == 0 || heldGeneration_ != shared_->generation || shared_->depth == 0) return;
    shared_->depth -= std::min(heldHere_, shared_->depth);
    if (shared_->depth == 0) {
        unlockOpenFile(shared_->file.get());
        shared_->owner = 0;
        shared_->released.notify_one();
    }
}

int NamedMutex::lock(int64_t timeoutMs) {
    const uint32_t self = currentThreadId();
    const bool limited = timeoutMs >= 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    std::unique_lock state(shared_->state);
    if (const int rc = shared_->refreshAfterFork(); rc != 0) return rc;
    if (heldGeneration_ != shared_->generation) heldHere_ = 0;
    heldGeneration_ = shared_->generation;
    if (shared_->owner == self) {
        ++shared_->depth;
        ++heldHere_;
        return 0;
    }
    // First the other threads of this process, then the other processes.
    const auto free = [&] { return shared_->owner == 0; };
    if (!limited) {
        shared_->released.wait(state, free);
    } else if (!shared_->released.wait_until(state, deadline, free)) {
        return kWaitTimeout;
    }
    shared_->owner = self;  // keeps the other threads out while we wait for the file
    const int fd = shared_->file.get();
    state.unlock();
    int64_t left = kWaitForever;
    if (limited) {
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        left = remaining > 0 ? remaining : 0;
    }
    const int rc = lockOpenFile(fd, left);
    state.lock();
    if (rc != 0) {
        shared_->owner = 0;
        shared_->released.notify_one();
        return rc;
    }
    shared_->depth = 1;
    ++heldHere_;
    return 0;
}

int NamedMutex::unlock() {
    std::lock_guard state(shared_->state);
    if (shared_->generation != forkGeneration() || shared_->owner != currentThreadId() || shared_->depth == 0)
        return EPERM;
    if (heldHere_ > 0) --heldHere_;
    if (--shared_->depth > 0) return 0;
    const int rc = unlockOpenFile(shared_->file.get());
    shared_->owner = 0;
    shared_->released.notify_one();
    return rc;
}

}  // namespace platform
