#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/program_dir.h"
#include "signdesk/paths.h"
#include "signdesk/text_metrics.h"

namespace signdesk {
namespace {

// Bounds each formed path by kPathLimit; an overlong one is shortened without any report to the
// caller.
std::string cutPath(std::string path) {
    path.resize(gbkCutLength(path, kPathLimit));
    return path;
}

std::string join(std::string_view directory, std::string_view rest) {
    std::string path(directory);
    path += rest;
    return cutPath(std::move(path));
}

// Where an installed program keeps what it shares between users, relative
// to its prefix (given by the build: the packaging's install folders).
#ifndef SIGNDESK_INSTALL_DATADIR
#define SIGNDESK_INSTALL_DATADIR "share/signworks"
#endif
#ifndef SIGNDESK_INSTALL_LIBDIR
#define SIGNDESK_INSTALL_LIBDIR "lib"
#endif
constexpr const char* kPluginName = "libphotomill.so";
constexpr const char* kInstalledPluginName = "libphotomill.so.1";  // the runtime package has no link

}  // namespace

ProgramDirectory chooseProgramDirectory(const ProgramDirectorySources& sources) {
    const auto asDirectory = [](std::string dir) {
        if (dir.empty() || dir.back() != '/') dir += '/';
        return dir;
    };
    const std::string& own = sources.executable_directory;
    ProgramDirectory choice;
    choice.executable_directory = own;
    choice.installed_data = platform::installedFolder(own, SIGNDESK_INSTALL_DATADIR);
    if (!choice.installed_data.empty()) choice.installed_library = platform::installedFolder(own, SIGNDESK_INSTALL_LIBDIR);
    if (sources.given) {
        choice.path = asDirectory(*sources.given);
        choice.reason = "given with --home";
        return choice;
    }
    if (!sources.home_variable.empty()) {
        choice.path = asDirectory(sources.home_variable);
        choice.reason = std::string("named by ") + kHomeVariable;
        return choice;
    }
    const bool writable = !own.empty() && ::access(own.c_str(), W_OK) == 0;
    if (writable && choice.installed_data.empty()) {
        choice.path = own;
        choice.reason = "the program's own directory";
        return choice;
    }
    choice.per_user = true;
    const std::string why = !writable ? "the program's directory " + own + " cannot be written"
                                      : "the program is installed (its data in " + choice.installed_data + ")";
    // XDG: a relative XDG_DATA_HOME is invalid and is ignored.
    if (!sources.xdg_data_home.empty() && sources.xdg_data_home[0] == '/') {
        choice.path = asDirectory(sources.xdg_data_home) + "signdesk/";
        choice.reason = why + "; the per-user directory under $XDG_DATA_HOME";
    } else {
        choice.path = asDirectory(sources.user_home) + ".local/share/signdesk/";
        choice.reason = why + "; the per-user directory under ~/.local/share";
    }
    return choice;
}

ProgramDirectory chooseProgramDirectory(const std::optional<std::string>& given) {
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    ProgramDirectorySources sources;
    sources.given = given;
    sources.home_variable = variable(kHomeVariable);
    sources.executable_directory = platform::programDirectory();
    sources.xdg_data_home = variable("XDG_DATA_HOME");
    sources.user_home = variable("HOME");
    if (sources.user_home.empty())
        if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
            sources.user_home = user->pw_dir;
    return chooseProgramDirectory(sources);
}

Paths formPaths(std::string_view programDirectory) {
    Paths p;
    p.program_directory = std::string(programDirectory);
    p.font_files[kHzk16] = join(programDirectory, "Font/fonts/font_libs/HZK/16/HZK16S");
    p.font_files[kHzk12] = join(programDirectory, "Font/fonts/font_libs/HZK/12/HZK12");
    p.font_files[kHzk24] = join(programDirectory, "Font/fonts/font_libs/HZK/24/HZK24");
    p.font_files[kHzk32] = join(programDirectory, "Font/fonts/font_libs/HZK/32/HZK32");
    p.font_files[kAsc12] = join(programDirectory, "Font/fonts/font_libs/ASC/ASC12_8");
    p.font_files[kAsc16] = join(programDirectory, "Font/fonts/font_libs/ASC/ASC16_8");
    p.font_files[kAsc24] = join(programDirectory, "Font/fonts/font_libs/ASC/ASC24_12");
    p.font_files[kAsc32] = join(programDirectory, "Font/fonts/font_libs/ASC/ASC32_16");
    p.program_file = join(programDirectory, "one_pic_effect.vsn");
    p.logo_source = join(programDirectory, "logo.jpg");
    p.logo_bitmap = join(programDirectory, "logo.bmp");
    p.own_executable = join(programDirectory, "signdesk");
    // The doubled separator is part of the format.
    p.settings_file = join(programDirectory, "/SysCfg.ini");
    p.plugin = join(programDirectory, kPluginName);
    return p;
}

bool readableFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0;
}

Paths findFiles(const ProgramDirectory& directory) {
    Paths p = formPaths(directory.path);
    if (!directory.installed_data.empty()) {
        const Paths installed = formPaths(directory.installed_data);
        for (size_t i = 0; i < p.font_files.size(); ++i)
            if (!readableFile(p.font_files[i]) && readableFile(installed.font_files[i]))
                p.font_files[i] = installed.font_files[i];
    }
    if (!readableFile(p.plugin)) {
        for (const std::string& candidate :
             {join(directory.executable_directory, kPluginName),
              directory.installed_library.empty() ? std::string()
                                                  : join(directory.installed_library, kInstalledPluginName)}) {
            if (!directory.executable_directory.empty() && !candidate.empty() && readableFile(candidate)) {
                p.plugin = candidate;
                break;
            }
        }
    }
    return p;
}

// With "/opt/sign/" and id "7" this gives "/opt/sign/ledsys//CMD7//cmd.txt".
std::string layoutFilePath(std::string_view programDirectory, std::string_view programId) {
    std::string path(programDirectory);
    path += "ledsys//CMD";
    path += programId;
    path += "//cmd.txt";
    return cutPath(std::move(path));
}

}  // namespace signdesk
