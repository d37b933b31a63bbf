// A host program that loads libflasher.so from its own directory at run
// time, as a plug-in, rather than linking it.
//   flasher_dlopen_host [unload]
// Prints "version=<result>" of KX_ReadVersion; unloads the library before
// the end when told to, otherwise leaves it to the process exit.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/program_dir.h"

int main(int argc, char** argv) {
    const std::string path = platform::programDirectory() + "libflasher.so";
    void* library = ::dlopen(path.c_str(), RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), ::dlerror());
        return 1;
    }
    using ReadVersion = int32_t (*)(void*);
    const auto readVersion = reinterpret_cast<ReadVersion>(::dlsym(library, "KX_ReadVersion"));
    if (readVersion == nullptr) return 1;
    std::printf("version=%d\n", readVersion(nullptr));
    if (argc > 1 && std::strcmp(argv[1], "unload") == 0) {
        ::dlclose(library);
        std::printf("unloaded\n");
    }
    return 0;
}
