#pragma once
// The program file "one_pic_effect.vsn": a JSON document (UTF-8) of
// programs, pages and regions. The screen tool reads its pictures and text
// regions into a table of region records and writes moved picture positions
// back, leaving every other member as it was read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace signdesk {

inline constexpr int kRegionCount = 30;
inline constexpr size_t kProgramFileReadLimit = 20480;   // bytes read at most
inline constexpr size_t kProgramFileWriteLimit = 19999;  // bytes written at most

enum RegionType : uint8_t { kRegionNone = 0, kRegionPicture = 2, kRegionText = 4 };

// One region of Pages[0].Regions. Text fields hold NUL-terminated GBK text.
struct RegionRecord {
    uint8_t type = kRegionNone;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t changed = 0;  // set by the layout writer
    char image_path[400] = {};
    char x_text[25] = {};
    char y_text[25] = {};
    char width_text[25] = {};
    char height_text[25] = {};
    char text[55] = {};
};

enum class ProgramFileStatus {
    Ok,
    Missing,        // no such file (load: no records; store: a fresh document is written)
    Unreadable,     // exists but cannot be read, or is larger than the read limit
    Invalid,        // not JSON, or its structure cannot hold the regions
    NotWritten,     // store: the file could not be created or written
    TooLarge,       // store: the document would exceed the write limit
};

const char* describe(ProgramFileStatus status);

struct ProgramFileLoad {
    ProgramFileStatus status = ProgramFileStatus::Ok;
    int regions = 0;          // elements of Regions
    int records_filled = 0;   // records set from them
    int skipped = 0;          // regions skipped: X "0", missing or non-string members, bad text
    int beyond_table = 0;     // regions past the 30 records (kept in the file, not read)
    int cut = 0;              // text fields cut to their size
};

class ProgramFile {
public:
    std::array<RegionRecord, kRegionCount> regions{};

    // Fills the region records from the file (records of skipped regions stay as they were).
    ProgramFileLoad load(const std::string& path);

    // Writes the rectangles of changed picture records back into the file,
    // re-read first so that other changes to it survive. The file is written
    // as one line of compact JSON and a line feed. An existing file that
    // cannot be read or parsed is left alone rather than replaced.
    // The file is replaced whole: when it cannot be written (NotWritten, with
    // the reason in `error` when given) the old file stays as it was.
    ProgramFileStatus store(const std::string& path, std::string* error = nullptr) const;
};

}  // namespace signdesk
