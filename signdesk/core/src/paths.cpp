#include <cstdlib>

#include "platform/program_dir.h"
#include "signdesk/startup.h"
#include "signdesk/text_metrics.h"

namespace signdesk {
namespace {

std::string cutPath(std::string path) {
    path.resize(gbkCutLength(path, kPathLimit));
    return path;
}

std::string join(std::string_view directory, std::string_view rest) {
    std::string path(directory);
    path += rest;
    return cutPath(std::move(path));
}

}  // namespace

ProgramDirectory chooseProgramDirectory(const std::optional<std::string>& given) {
    const auto asDirectory = [](std::string dir) {
        if (dir.empty() || dir.back() != '/') dir += '/';
        return dir;
    };
    if (given) return {asDirectory(*given), "given with --home"};
    if (const char* home = std::getenv(kHomeVariable); home != nullptr && home[0] != '\0')
        return {asDirectory(home), std::string("named by ") + kHomeVariable};
    return {platform::programDirectory(), "the program's own directory"};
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
    p.plugin = join(programDirectory, "libphotomill.so");
    return p;
}

std::string layoutFilePath(std::string_view programDirectory, std::string_view programId) {
    std::string path(programDirectory);
    path += "ledsys//CMD";
    path += programId;
    path += "//cmd.txt";
    return cutPath(std::move(path));
}

}  // namespace signdesk
