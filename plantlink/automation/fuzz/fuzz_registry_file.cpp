// Fuzz target: the registry file as someone else may have written it. The
// input is put at the registry's path; unregister reads it and removes it
// only when it is one of ours, register reads it and replaces it only when it
// is ours or empty, and what register wrote must be ours again.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "qvtauto.h"

namespace {

std::string scratchPath() {
    // /dev/shm: the replacement flushes the file to the disk, which would
    // make every input cost a disk write.
    char pattern[] = "/dev/shm/plantlink-registry-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) {
        char fallback[] = "/tmp/plantlink-registry-fuzz-XXXXXX";
        dir = mkdtemp(fallback);
        if (dir == nullptr) std::abort();
        return std::string(dir) + "/classes";
    }
    return std::string(dir) + "/classes";
}

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool whole = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    return whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = scratchPath();
    if (!writeFile(path, data, size)) std::abort();
    const bool removed = qvt_unregister(path.c_str()) == QVT_S_OK;
    if (removed && ::access(path.c_str(), F_OK) == 0) std::abort();  // said removed, still there
    if (!removed) writeFile(path, data, size);
    if (qvt_register(path.c_str(), "/opt/plant/libplantlink.so") == QVT_S_OK) {
        if (qvt_unregister(path.c_str()) != QVT_S_OK) std::abort();  // what it wrote is not its own
    }
    ::unlink(path.c_str());
    return 0;
}
