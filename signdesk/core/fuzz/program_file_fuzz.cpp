// Random program documents through the program-file reader and writer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "signdesk/program_file.h"

namespace {

// In memory when the system offers it: every store flushes the file and its
// directory to the disk, and on a disk that wait was most of each input.
const std::string& scratchPath() {
    static const std::string path = std::string(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
                                    "/signdesk-program-fuzz-" + std::to_string(getpid()) + ".vsn";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = scratchPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    signdesk::ProgramFile file;
    file.load(path);
    for (auto& r : file.regions) r.changed = 1;  // rewrite every picture it found
    file.store(path);
    std::remove(path.c_str());
    return 0;
}
