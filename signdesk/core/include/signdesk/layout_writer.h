#pragma once
// The layout writer: turns the screen model into lines of the command
// language and stores them in the layout command file, the other half of the
// format that the interpreter replays at start-up. It also copies the
// current picture positions into the program file's region records.
#include <array>
#include <cstdint>
#include <string>

#include "signdesk/model.h"
#include "signdesk/program_file.h"

namespace signdesk {

inline constexpr const char* kClearAllLine = "led clearall \n";
inline constexpr size_t kLayoutPathLimit = 499;

class cmd_unit {
public:
    // `regions` may be null when there is no program file to update.
    cmd_unit(const ScreenModel& model, std::array<RegionRecord, kRegionCount>* regions);

    // Writes the whole layout file (replacing it whole: a failed save leaves
    // the old file as it was): "led clearall \n" twice, the body, "\n\n".
    // Returns false, with the reason in `error` when given, when the file
    // could not be written; the model is never changed.
    bool saveLayout(const std::string& path, std::string* error = nullptr);

    // The whole file's text, as saveLayout writes it.
    std::string layoutText();

    // The body: one group of lines per visited sign module.
    void writeBody(std::string& out);

    // One module line; X and Y are pixels relative to the module and are
    // converted to dots by dividing by the dot scale.
    void writeDataElementLine(std::string& out, int n, int slot, int kind, int colour, int64_t x, int64_t y,
                              int digits, int size, int stroke, int numericType, int point);

private:
    void writeModule(std::string& out, int row, int column);
    void updatePictures();

    const ScreenModel& model_;
    std::array<RegionRecord, kRegionCount>* regions_;
};

}  // namespace signdesk
