#pragma once
// The replay of the saved layout at start-up: the layout command file read
// and split into lines, each line run through the command interpreter.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "signdesk/interpreter.h"

namespace signdesk {

inline constexpr size_t kReplayLineLimit = 299;      // a replayed line (300-byte buffer)
inline constexpr size_t kLineRecordLimit = 1023;     // a stored line record (1024 bytes)
inline constexpr size_t kLayoutFileLimit = 4u << 20; // bytes of the layout file read at most

struct LayoutLine {
    int number = 0;     // line number in the file, from 1
    std::string text;   // at most 1023 bytes
    bool cut = false;   // longer in the file
};

struct LayoutFile {
    std::string path;           // as read (empty for a text split in memory)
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
    // The line numbers of the first lines not taken (unknown or refused),
    // at most kListedLines of them.
    std::vector<int> first_not_taken;
};

inline constexpr size_t kListedLines = 5;

// Replays a layout into the model through the interpreter, line by line
// with caller tag 0; `observe` (when given) sees every line's result. The
// error text of an unknown line goes where the interpreter's would, with
// the file and line in front: "<file>:<n>: Error command! Help with 'H/h'".
ReplaySummary replayLayout(CommandInterpreter& interpreter, const LayoutFile& file,
                           const std::function<void(const ReplayedLine&)>& observe = {});
ReplaySummary replayLayoutFile(CommandInterpreter& interpreter, const std::string& path,
                               const std::function<void(const ReplayedLine&)>& observe = {});

}  // namespace signdesk
