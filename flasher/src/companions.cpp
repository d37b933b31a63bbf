#include "companions.h"

#include <string>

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

}  // namespace

const Companions& companions() { return g_companions; }

void attachCompanions() {
    const std::string directory = platform::programDirectory();
    if (directory.empty()) return;
    g_loaded = new LoadedLibraries{platform::SharedLibrary(directory + "libwirelink.so"),
                                   platform::SharedLibrary(directory + "libjournal.so")};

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
    if (g_companions.log != nullptr) {
        // The directory keeps its trailing separator, so the path holds two
        // before "log", as the update log has always been named.
        const std::string path = directory + "/log/update.log";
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
