/*
 * Builds the class registry text from the class table and writes it to, or removes it from, a path
 * given by the caller. qvt_register settles the library path, checks what is already at the
 * target, renders the text with registryText and puts it in place; qvt_unregister makes the same
 * isRegistryText check before deleting. Writer and check share the header and the type library id,
 * so changing either makes files written earlier unrecognised by both calls.
 */
#include "plantlink/automation/abi/registration.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "plantlink/automation/classes/class_table.h"
#include "plantlink/automation/runtime/status.h"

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

bool readWhole(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

extern "C" {

QVT_API int32_t qvt_register(const char* path, const char* library) {
    if (path == nullptr || path[0] == 0) return E_INVALIDARG;
    try {
        const std::string libraryPath = library && library[0] ? std::string(library) : ownPath();
        // The path is written as a one-line value, so a newline in it would start a line of its
        // own in the registry. It is empty when none was given and ownPath found nothing.
        if (libraryPath.empty() || libraryPath.find('\n') != std::string::npos) return E_INVALIDARG;
        // A file of another kind is never overwritten.
        std::string existing;
        // A missing or empty target passes this test and is simply written.
        if (readWhole(path, existing) && !existing.empty() && !isRegistryText(existing)) return E_FAIL;
        const std::string text = registryText(libraryPath);
        // Written beside the target and renamed over it: readers see the old
        // or the new file, never half of one.
        const std::string temporary = std::string(path) + ".tmp" + std::to_string(getpid());
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            // The flush is tested too, because a full disk may show only when buffered data is
            // written out. The inner scope closes the stream before the rename.
            if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
                std::remove(temporary.c_str());
                return E_FAIL;
            }
        }
        if (std::rename(temporary.c_str(), path) != 0) {
            std::remove(temporary.c_str());
            return E_FAIL;
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

QVT_API int32_t qvt_unregister(const char* path) {
    if (path == nullptr || path[0] == 0) return E_INVALIDARG;
    try {
        std::string text;
        // A file that is missing or cannot be opened also gives E_FAIL, so unregistering twice
        // fails the second time.
        if (!readWhole(path, text) || !isRegistryText(text)) return E_FAIL;
        return std::remove(path) == 0 ? S_OK : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // extern "C"
