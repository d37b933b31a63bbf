#include "plantlink/automation/abi/registration.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "plantlink/automation/classes/class_table.h"
#include "plantlink/automation/runtime/status.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace plantlink::automation {

namespace {

constexpr std::string_view kHeader = "# plantlink class registry\n";

const char* threadingName(Threading t) { return t == Threading::Apartment ? "Apartment" : "Both"; }

}  // namespace

std::string registryText(std::string_view library) {
    const std::string typeLib = formatGuid(LIBID_QVTAPILib);
    std::ostringstream out;
    out << kHeader << "\n[library]\nTypeLib=" << typeLib
        << "\nVersion=1.0\nHelpText=plantlink 1.0 Type Library\nPath=" << library << "\n";
    // Each class gives three sections: one under its class id and one under each program id, both
    // of which lead back to the class id through CLSID.
    for (const ClassInfo* c : allClasses()) {
        const std::string clsid = formatGuid(c->clsid);
        const std::string description = std::string(c->name) + " Class";
        out << "\n[class " << clsid << "]\nName=" << c->name << "\nDescription=" << description
            << "\nProgID=" << c->progId << "\nVersionIndependentProgID=" << c->plainProgId
            << "\nInprocServer=" << library << "\nThreadingModel=" << threadingName(c->threading) << "\n";
        if (c->programmable) out << "Programmable=yes\nTypeLib=" << typeLib << "\n";
        out << "\n[progid " << c->progId << "]\nCLSID=" << clsid << "\nDescription=" << description << "\n";
        out << "\n[progid " << c->plainProgId << "]\nCLSID=" << clsid << "\nDescription=" << description << "\n";
        // This line belongs to the section of the plain program id, so it has to follow that
        // section directly. It names the program id that the plain one currently stands for.
        if (c->programmable) out << "CurVer=" << c->progId << "\n";
    }
    return out.str();
}

// Both marks are needed: the header at the very start and the type library id anywhere in the
// text.
bool isRegistryText(std::string_view text) {
    return text.substr(0, kHeader.size()) == kHeader &&
           text.find("TypeLib=" + formatGuid(LIBID_QVTAPILib)) != std::string_view::npos;
}

}  // namespace plantlink::automation

using namespace plantlink::automation;

namespace {

// A registry file of ours is a few kilobytes; anything longer is not one.
constexpr size_t kRegistryLimit = 1 << 20;

// The path of this library as loaded.
std::string ownPath() {
    Dl_info info{};
    // The address of a function in this library lets dladdr name the file it was loaded from. If
    // realpath cannot resolve that name, it is returned as the loader gave it.
    if (dladdr(reinterpret_cast<void*>(&registryText), &info) == 0 || info.dli_fname == nullptr) return {};
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr) return info.dli_fname;
    return resolved;
}

// Whether nobody else can put a file or a link in the registry's place: its
// directory is closed to others, or it is sticky (others cannot replace what
// is ours) and whatever stands at the path is a file of ours.
bool placeIsOurs(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) return false;
    if ((info.st_mode & S_IWOTH) == 0) return true;
    if ((info.st_mode & S_ISVTX) == 0) return false;
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0) return errno == ENOENT;
    return S_ISREG(file.st_mode) && file.st_uid == ::geteuid();
}

}  // namespace

extern "C" {

QVT_API int32_t qvt_register(const char* path, const char* library) {
    if (path == nullptr || path[0] == 0) return E_INVALIDARG;
    try {
        const std::string libraryPath = library && library[0] ? std::string(library) : ownPath();
        if (libraryPath.empty() || libraryPath.find('\n') != std::string::npos) return E_INVALIDARG;
        if (!placeIsOurs(path)) return E_FAIL;
        // A file of another kind is never overwritten.
        std::string existing;
        const platform::ReadOutcome read = platform::readRegularFile(path, kRegistryLimit, existing);
        if (read != platform::ReadOutcome::Missing &&
            (read != platform::ReadOutcome::Read || (!existing.empty() && !isRegistryText(existing))))
            return E_FAIL;
        // Readers see the old or the new file, never half of one; a link put
        // in the file's place is replaced, not followed.
        return platform::replaceFileWhole(path, registryText(libraryPath), nullptr, platform::AtLink::Replace)
                   ? S_OK
                   : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

QVT_API int32_t qvt_unregister(const char* path) {
    if (path == nullptr || path[0] == 0) return E_INVALIDARG;
    try {
        if (!placeIsOurs(path)) return E_FAIL;
        std::string text;
        if (platform::readRegularFile(path, kRegistryLimit, text) != platform::ReadOutcome::Read ||
            !isRegistryText(text))
            return E_FAIL;
        return std::remove(path) == 0 ? S_OK : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // extern "C"
