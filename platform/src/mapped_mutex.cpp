#include "platform/mapped_mutex.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <linux/futex.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

#include "platform/src/lock_directory.h"

namespace platform {

// The file's content. The mutex and the words have cache lines of their own
// apart from the header, which is only read when the file is opened.
struct MappedMutex::Page {
    uint64_t magic;
    alignas(64) pthread_mutex_t mutex;
    alignas(64) uint64_t words[kWords];
};

namespace {

constexpr size_t kFileSize = 4096;
static_assert(sizeof(MappedMutex::Page) <= kFileSize);
constexpr uint64_t kMagic = 0x315845544d50414dull;  // "MAPMTEX1"

// Files are named for the boot they belong to. A mutex file outlives its
// processes; one from an earlier boot may hold the id of a thread that was
// holding it when the machine went down, which no kernel of this boot would
// ever mark as dead.
std::string bootTag() {
    static const std::string tag = [] {
        std::ifstream in("/proc/sys/kernel/random/boot_id");
        std::string id, text;
        std::getline(in, id);
        for (const char c : id) {
            if (c != '-') text.push_back(c);
            if (text.size() == 16) break;
        }
        return text.size() == 16 ? text : std::string();
    }();
    return tag;
}

int initialise(pthread_mutex_t& mutex) {
    pthread_mutexattr_t attributes;
    if (const int rc = ::pthread_mutexattr_init(&attributes); rc != 0) return rc;
    int rc = ::pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    if (rc == 0) rc = ::pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    if (rc == 0) rc = ::pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
    if (rc == 0) rc = ::pthread_mutex_init(&mutex, &attributes);
    ::pthread_mutexattr_destroy(&attributes);
    return rc;
}

int mapFile(int fd, MappedMutex::Page*& out) {
    void* at = ::mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) return errno;
    out = static_cast<MappedMutex::Page*>(at);
    return 0;
}

// Maps the mutex file of that name when it exists and is whole.
int openExisting(const LockDirectory& directory, const std::string& fileName, MappedMutex::Page*& out) {
    UniqueFd fd;
    if (const int rc = openLockFile(directory, fileName, fd, Create::Never); rc != 0) return rc;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return errno;
    // Files appear only once they are whole (see create), so a file of
    // another size or without the mark is none of ours.
    if (info.st_size != static_cast<off_t>(kFileSize)) return EINVAL;
    MappedMutex::Page* page = nullptr;
    if (const int rc = mapFile(fd.get(), page); rc != 0) return rc;
    if (__atomic_load_n(&page->magic, __ATOMIC_ACQUIRE) != kMagic) {
        ::munmap(page, kFileSize);
        return EINVAL;
    }
    out = page;
    return 0;
}

// Makes the file unnamed, sets it up, and only then gives it its name, so
// that nobody ever maps a mutex that is not yet initialised. EEXIST when
// another process named its own first.
int create(const LockDirectory& directory, const std::string& fileName, MappedMutex::Page*& out) {
    const int raw = ::openat(directory.fd.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (raw < 0) return errno;
    UniqueFd fd(raw);
    if (const int rc = adoptLockFile(directory, fd.get()); rc != 0) return rc;
    if (::ftruncate(fd.get(), static_cast<off_t>(kFileSize)) != 0) return errno;
    MappedMutex::Page* page = nullptr;
    if (const int rc = mapFile(fd.get(), page); rc != 0) return rc;
    int rc = initialise(page->mutex);
    if (rc == 0) {
        __atomic_store_n(&page->magic, kMagic, __ATOMIC_RELEASE);
        const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
        rc = ::linkat(AT_FDCWD, self.c_str(), directory.fd.get(), fileName.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        // Without /proc only a privileged process can name an open file.
        if (rc == ENOENT && ::linkat(fd.get(), "", directory.fd.get(), fileName.c_str(), AT_EMPTY_PATH) == 0) rc = 0;
    }
    if (rc != 0) {
        ::munmap(page, kFileSize);
        return rc;
    }
    out = page;
    return 0;
}

// How long a locker waits in user space for the holder to let go before it
// sleeps in the kernel. A holder keeps the mutex for about one write, a few
// microseconds: waiting for it on the processor spares the locker's sleep
// and the holder's wake-up call, and above all the trip through the
// scheduler of a sleeper woken up (tens of microseconds on a busy machine).
constexpr auto kSpinLimit = std::chrono::microseconds(20);

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// True while a thread holds the mutex (the word of a robust mutex holds
// the holder's thread id).
bool isHeld(const pthread_mutex_t& mutex) {
    return (__atomic_load_n(&mutex.__data.__lock, __ATOMIC_RELAXED) & FUTEX_TID_MASK) != 0;
}

// Files of earlier boots are of no use to anybody (no process of this boot
// maps them): the first process to make a file of this boot clears them.
void removeEarlierBoots(const LockDirectory& directory) {
    const int fd = ::openat(directory.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* entries = ::fdopendir(fd);
    if (entries == nullptr) {
        ::close(fd);
        return;
    }
    const std::string ours = "mapped-" + bootTag() + "-";
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (name.starts_with("mapped-") && !name.starts_with(ours))
            (void)::unlinkat(directory.fd.get(), entry->d_name, 0);
    }
    ::closedir(entries);
}

struct Registry {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<MappedMutex>, std::less<>> mutexes;  // by file path
};

Registry& registry() {
    // Never destroyed: a thread may still log while the process exits.
    static Registry* instance = new Registry;
    return *instance;
}

}  // namespace

std::string mappedMutexFileName(std::string_view name) { return lockFileName(name, "mapped-" + bootTag() + "-"); }

MappedMutex::MappedMutex(Page* page, bool shared, uint32_t group) : page_(page), shared_(shared), group_(group) {}

MappedMutex* MappedMutex::open(std::string_view name, int* error) {
    const auto fail = [error](int code) -> MappedMutex* {
        if (error != nullptr) *error = code;
        return nullptr;
    };
    if (bootTag().empty()) return fail(ENOSYS);
    LockDirectory directory;
    if (const int rc = openLockDirectory(directory); rc != 0) return fail(rc);
    const std::string fileName = mappedMutexFileName(name);
    const std::string key = directory.path + "/" + fileName;
    Registry& known = registry();
    std::lock_guard guard(known.lock);
    if (const auto found = known.mutexes.find(key); found != known.mutexes.end()) {
        if (error != nullptr) *error = 0;
        return found->second.get();
    }
    Page* page = nullptr;
    int rc = openExisting(directory, fileName, page);
    for (int attempt = 0; rc == ENOENT && attempt < 3; ++attempt) {
        rc = create(directory, fileName, page);
        if (rc == 0) removeEarlierBoots(directory);
        if (rc == EEXIST) rc = openExisting(directory, fileName, page);
    }
    if (rc != 0) return fail(rc);
    auto mutex = std::unique_ptr<MappedMutex>(new MappedMutex(page, directory.shared, directory.group));
    MappedMutex* result = mutex.get();
    known.mutexes.emplace(key, std::move(mutex));
    if (error != nullptr) *error = 0;
    return result;
}

int MappedMutex::lock() {
    int rc = ::pthread_mutex_trylock(&page_->mutex);
    if (rc == EBUSY) {
        const auto until = std::chrono::steady_clock::now() + kSpinLimit;
        do {
            for (int i = 0; i < 64 && isHeld(page_->mutex); ++i) relax();
            rc = ::pthread_mutex_trylock(&page_->mutex);
        } while (rc == EBUSY && std::chrono::steady_clock::now() < until);
    }
    if (rc == EBUSY) rc = ::pthread_mutex_lock(&page_->mutex);
    if (rc != EOWNERDEAD) return rc;
    // The holder died: the mutex is ours, and usable again once marked so.
    ::pthread_mutex_consistent(&page_->mutex);
    return kHolderDied;
}

int MappedMutex::unlock() { return ::pthread_mutex_unlock(&page_->mutex); }

uint64_t& MappedMutex::word(size_t index) { return page_->words[index % kWords]; }

bool MappedMutex::onlyItsUsersMayWrite(int fd) const {
    return platform::onlyItsUsersMayWrite(shared_, static_cast<gid_t>(group_), fd);
}

}  // namespace platform
