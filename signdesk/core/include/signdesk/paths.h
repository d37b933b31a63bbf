#pragma once
// Where the screen tool keeps its files: the choice of the program
// directory (and the per-user one of an installed program), and every path
// formed from it.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace signdesk {

inline constexpr size_t kPathLimit = 299;  // every formatted path
inline constexpr const char* kHomeVariable = "SIGNDESK_HOME";

// Font file order: HZK16S, HZK12, HZK24, HZK32, ASC12_8, ASC16_8, ASC24_12, ASC32_16.
enum FontFile { kHzk16, kHzk12, kHzk24, kHzk32, kAsc12, kAsc16, kAsc24, kAsc32, kFontFileCount };

struct Paths {
    std::string program_directory;  // ends with '/'
    std::array<std::string, kFontFileCount> font_files;
    std::string program_file;
    std::string logo_source;
    std::string logo_bitmap;
    std::string own_executable;
    std::string settings_file;
    std::string layout_file;  // formed once PROGRAMID is known
    std::string plugin;
};

struct ProgramDirectory {
    std::string path;            // ends with '/'
    std::string reason;          // why this one (shown by --paths)
    bool per_user = false;       // the per-user data directory, made on first start
    // Of an installed program (an executable in <prefix>/bin/ with its data
    // in <prefix>/share/signworks/), whatever the directory chosen:
    std::string installed_data;     // <prefix>/share/signworks/, else empty
    std::string installed_library;  // <prefix>/<libdir>/ (the plug-in), else empty
    std::string executable_directory;  // ends with '/'; empty when unknown
};

// What the choice of the program directory depends on.
struct ProgramDirectorySources {
    std::optional<std::string> given;   // --home DIR
    std::string home_variable;          // $SIGNDESK_HOME
    std::string executable_directory;   // ends with '/'
    std::string xdg_data_home;          // $XDG_DATA_HOME
    std::string user_home;              // $HOME
};

// The directory the program keeps its files in, with a '/' added when
// missing: the one given (--home); else SIGNDESK_HOME when set and not
// empty; else the executable's directory, unless that cannot be written or
// the program is installed (its data in ../share/signworks/ beside bin/):
// then the per-user directory $XDG_DATA_HOME/signdesk/ (an absolute
// XDG_DATA_HOME only; else ~/.local/share/signdesk/).
ProgramDirectory chooseProgramDirectory(const ProgramDirectorySources& sources);
// The same from this process's options and environment.
ProgramDirectory chooseProgramDirectory(const std::optional<std::string>& given = std::nullopt);

// Prepares the program directory for the window's first start: makes the
// folder (the per-user one complete under a name of its own, then renamed
// into place), writes SysCfg.ini when there is none (the installed one,
// else kDefaultSettingsText) and makes the folder of the layout file.
// Nothing is copied per user: fonts and the plug-in are found where the
// program is installed (findFiles()). False with the reason in `error`.
struct FirstStart {
    bool made_directory = false;
    std::string settings_written_from;  // "the built-in defaults" or the installed file; empty: none written
};
bool prepareProgramDirectory(const ProgramDirectory& directory, FirstStart* done = nullptr,
                             std::string* error = nullptr);

// Every path but the layout file, each cut to 299 characters.
Paths formPaths(std::string_view programDirectory);

// formPaths() with what is not in the program directory taken from where
// the program lies: a font file of the installed data (share/signworks/Font/
// ...) and the plug-in beside the executable or in the installed library
// folder (libphotomill.so.1). What the program directory holds always wins.
Paths findFiles(const ProgramDirectory& directory);

// Whether a file exists and can be read.
bool readableFile(const std::string& path);

// "%sledsys//CMD%s//cmd.txt", cut to 299 characters.
std::string layoutFilePath(std::string_view programDirectory, std::string_view programId);

}  // namespace signdesk
