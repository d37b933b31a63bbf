#include "flasher/src/companions.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_dir.h"
#include "platform/shared_library.h"

namespace flasher {

namespace {

// The companions stay loaded for the life of this library; the handles are
// kept on the heap so no static destructor races the unload functions.
struct LoadedLibraries {
    platform::SharedLibrary wirelink;
    platform::SharedLibrary journal;
};

constinit Companions g_companions;
constinit LoadedLibraries* g_loaded = nullptr;

// Fixed texts of the attach and detach records.
constexpr const char* kLogFile = "1.0.0.1";
constexpr const char* kLogFunction = "DllMain";

void writeRecord(const char* text) {
    if (g_companions.log != nullptr) g_companions.log->print(LOG_INFO, kLogFile, kLogFunction, 0, "%s", text);
}

// Writes the detach record when this library is unloaded or the process
// ends. Created after the companions are loaded, so its destructor runs
// before theirs (exit handlers run in reverse order), even when the host
// loaded this library at run time and never unloads it.
struct DetachOnUnload {
    ~DetachOnUnload() { detachCompanions(); }
};

// Directory this library was loaded from, ending with '/'; empty when unknown.
std::string libraryDirectory() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&attachCompanions), &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string_view path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// A companion from the host program's directory, where programs shipped with
// their libraries side by side keep it; else from beside this library, where
// an installed host finds it. The runtime package holds the versioned names
// only (lib<name>.so.1), so those come first there.
platform::SharedLibrary loadCompanion(const std::string& hostDirectory, const std::string& ownDirectory,
                                      std::string_view name) {
    const std::string file = "lib" + std::string(name) + ".so";
    std::vector<std::string> candidates;
    if (!hostDirectory.empty()) candidates.push_back(hostDirectory + file);
    if (!ownDirectory.empty() && ownDirectory != hostDirectory) {
        candidates.push_back(ownDirectory + file + ".1");
        candidates.push_back(ownDirectory + file);
    }
    for (const std::string& path : candidates) {
        platform::SharedLibrary library(path);
        if (library.loaded()) return library;
    }
    return {};
}

}  // namespace

const Companions& companions() { return g_companions; }

void attachCompanions() {
    const std::string directory = platform::programDirectory();
    const std::string ownDirectory = libraryDirectory();
    g_loaded = new LoadedLibraries{loadCompanion(directory, ownDirectory, "wirelink"),
                                   loadCompanion(directory, ownDirectory, "journal")};

    if (g_loaded->wirelink.loaded()) {
        using GetTransport = int32_t (*)(uint32_t, const DRV_OPS**);
        if (const auto get = g_loaded->wirelink.function<GetTransport>("DRV_Get")) {
            const DRV_OPS* table = nullptr;
            if (get(DRV_TCP, &table) == 0) g_companions.transport = table;
        }
    }
    if (g_loaded->journal.loaded()) {
        using GetLogger = int32_t (*)(const LOG_OPS**);
        if (const auto get = g_loaded->journal.function<GetLogger>("LOG_Get")) {
            const LOG_OPS* table = nullptr;
            if (get(&table) == 0) g_companions.log = table;
        }
    }
    // The host may name the update log itself (an installed program keeps
    // it in the user's state directory): $SIGNWORKS_UPDATE_LOG, empty for
    // none. Otherwise, without the host's directory there is no place for it.
    const char* named = std::getenv("SIGNWORKS_UPDATE_LOG");
    if (g_companions.log != nullptr && (named != nullptr ? *named != '\0' : !directory.empty())) {
        // The directory keeps its trailing separator, so the path holds two
        // before "log", as the update log has always been named.
        const std::string path = named != nullptr ? std::string(named) : directory + "/log/update.log";
        g_companions.log->open(LOG_INFO, path.c_str(), "UPDATE");
        writeRecord("DLL_PROCESS_ATTACH\r\n");
    }
    static const DetachOnUnload detach;
}

void detachCompanions() {
    writeRecord("DLL_PROCESS_DETACH\r\n");
    g_companions = {};
    delete g_loaded;
    g_loaded = nullptr;
}

}  // namespace flasher
