#include "log_file.h"

#include <sys/stat.h>

#include <cerrno>

namespace journal {

namespace {
constexpr size_t kMaxMutexName = 259;
constexpr int32_t kNameTooLong = 206;  // the system's "file name too long" code
constexpr int32_t kOutOfMemory = 8;
}  // namespace

std::optional<std::string> mutexNameForPath(std::string_view path) {
    std::string name = "Global\\";
    if (name.size() + path.size() > kMaxMutexName) return std::nullopt;
    for (const char c : path) name.push_back(c == '\\' ? '-' : c);
    return name;
}

int32_t ensureLogDirectory(std::string_view path) {
    auto cut = path.rfind('\\');
    if (cut == std::string_view::npos) cut = path.rfind('/');
    if (cut == std::string_view::npos) return 0;
    const std::string dir(path.substr(0, cut));
    if (dir.empty() || dir == "." || dir == "..") return 0;
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : -1;
    // Only the last level is created; a missing parent makes this fail.
    return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST ? 0 : -1;
}

int32_t LogFile::open(int32_t threshold, const char* path, const char* tag, std::unique_ptr<LogFile>& out) {
    if (path == nullptr) return 87;
    const auto name = mutexNameForPath(path);
    if (!name) return kNameTooLong;
    std::unique_ptr<LogFile> log(new (std::nothrow) LogFile);
    if (!log) return kOutOfMemory;
    if (ensureLogDirectory(path) != 0) return -1;
    log->file_ = std::fopen(path, "abe");
    if (log->file_ == nullptr) return errno != 0 ? errno : -1;
    int error = 0;
    log->mutex_ = platform::NamedMutex::open(*name, &error);
    if (!log->mutex_) return error != 0 ? error : -1;
    log->threshold_ = threshold;
    if (tag != nullptr) log->tag_ = tag;
    out = std::move(log);
    return 0;
}

LogFile::~LogFile() {
    if (file_ != nullptr) std::fclose(file_);
}

void LogFile::writeAll(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::fflush(file_);
}

}  // namespace journal
