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
    std::string installed_data;  // <prefix>/share/signworks/ of an installed program, else empty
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

// Makes the per-user directory on first start: the folder, the bitmap fonts
// of the installed data (Font/ below share/signworks/), its SysCfg.ini when
// it has one, and an empty layout. Does nothing for other choices or when
// the folder already exists. False with the reason in `error` on failure.
bool makeUserDirectory(const ProgramDirectory& directory, std::string* error = nullptr);

// Every path but the layout file, each cut to 299 characters.
Paths formPaths(std::string_view programDirectory);

// "%sledsys//CMD%s//cmd.txt", cut to 299 characters.
std::string layoutFilePath(std::string_view programDirectory, std::string_view programId);

}  // namespace signdesk
