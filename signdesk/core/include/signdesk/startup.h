#pragma once
// Start-up of the screen tool without its window: where it finds its files,
// the settings of "SysCfg.ini", the window geometry those settings imply,
// the pictures of the program file, and the replay of the saved layout.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signdesk/interpreter.h"
#include "signdesk/model.h"
#include "signdesk/program_file.h"

namespace signdesk {

inline constexpr size_t kPathLimit = 299;            // every formatted path
inline constexpr size_t kSettingLimit = 259;         // every settings value
inline constexpr size_t kReplayLineLimit = 299;      // a replayed line (300-byte buffer)
inline constexpr size_t kLineRecordLimit = 1023;     // a stored line record (1024 bytes)
inline constexpr size_t kLayoutFileLimit = 4u << 20; // bytes of the layout file read at most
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
    std::string path;           // ends with '/'
    std::string reason;         // why this one (shown by --paths)
    bool perUser = false;       // the per-user data directory, made on first start
    std::string installedData;  // <prefix>/share/signworks/ of an installed program, else empty
};

// What the choice of the program directory depends on.
struct ProgramDirectorySources {
    std::optional<std::string> given;  // --home DIR
    std::string homeVariable;          // $SIGNDESK_HOME
    std::string executableDirectory;   // ends with '/'
    std::string xdgDataHome;           // $XDG_DATA_HOME
    std::string userHome;              // $HOME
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

struct Settings {
    // As read (defaults when missing), each at most 259 characters.
    std::string width_text = "Error";
    std::string height_text = "Error";
    std::string program_id = "1";
    std::string remote_ip = "Error";
    std::string remote_port_text = "8005";
    std::string sync_enable_text = "Error";
    // Their decimal values (a non-numeric value counts as 0).
    int32_t width = 0;
    int32_t height = 0;
    int32_t remote_port = 8005;
    int32_t sync_enabled = 0;  // non-zero: the controller link is enabled
};

// Standard decimal string-to-integer conversion: leading blanks, a sign,
// digits; anything else ends the number; no digits give 0; out-of-range
// values are clamped.
int32_t decimalSetting(std::string_view text);

Settings readSettings(const std::string& settingsFile);

struct WindowGeometry {
    int32_t width = 2900;
    int32_t height = 1790;
    int32_t outer_width = 2900 + 16;
    int32_t outer_height = 1790 + 40;
    int32_t origin_x = -257;
    int32_t origin_y = -113;
};

// A sign 512 dots wide or more widens the window to WIDTH * 2 + 300.
WindowGeometry windowGeometry(const Settings& settings);

// ---- Pictures of the program file ---------------------------------------
// Converts a JPEG file into a BMP file (the photomill plug-in's JpgToBmp).
using PictureConverter = std::function<void(const std::string& source, const std::string& bitmap)>;

// Registers the picture regions 0-9 in the model's picture slots and asks the
// converter (when given) for each picture's bitmap next to the program.
void registerPictures(ScreenModel& model, const std::array<RegionRecord, kRegionCount>& regions,
                      std::string_view programDirectory, const PictureConverter& convert);

// ---- Layout replay --------------------------------------------------------
struct LayoutLine {
    int number = 0;     // line number in the file, from 1
    std::string text;   // at most 1023 bytes
    bool cut = false;   // longer in the file
};

struct LayoutFile {
    bool missing = false;       // could not be opened
    bool truncated = false;     // larger than the read limit: the rest was not read
    size_t bytes = 0;
    std::vector<LayoutLine> lines;  // non-empty lines in file order
};

// Reads the layout file and splits it: every CR or LF ends a line, empty
// lines are dropped.
LayoutFile readLayoutFile(const std::string& path);
LayoutFile splitLayoutText(std::string_view text);

struct ReplayedLine {
    int number = 0;
    std::string_view text;  // as replayed (at most 299 characters)
    bool cut = false;       // the line was longer than 299 characters
    LineResult result;
};

struct ReplaySummary {
    bool missing = false;
    bool truncated = false;
    int lines = 0;
    int applied = 0;
    int no_effect = 0;
    int refused = 0;
    int unknown = 0;
    int cut = 0;
};

// Replays a layout into the model through the interpreter, line by line
// with caller tag 0; `observe` (when given) sees every line's result.
ReplaySummary replayLayout(CommandInterpreter& interpreter, const LayoutFile& file,
                           const std::function<void(const ReplayedLine&)>& observe = {});
ReplaySummary replayLayoutFile(CommandInterpreter& interpreter, const std::string& path,
                               const std::function<void(const ReplayedLine&)>& observe = {});

}  // namespace signdesk
