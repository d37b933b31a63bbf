/*
 * Reads a stored layout text, splits it into numbered lines and runs them one by one through a
 * command interpreter. A file that cannot be opened, or that is too long, is not an error here: a
 * flag travels with the split text into the summary. Line numbers start at 1 and are fixed while
 * splitting, so messages and the list of lines not taken point at places in the user's own file.
 * While the lines run, the interpreter's error stream is taken away; it is put back at the end.
 */
#include <cstdio>

#include "signdesk/replay.h"
#include "signdesk/text_metrics.h"

namespace signdesk {

LayoutFile splitLayoutText(std::string_view text) {
    LayoutFile file;
    file.bytes = text.size();
    int number = 1;
    size_t start = 0;
    const auto take = [&](size_t end) {
        if (end > start) {
            LayoutLine line;
            line.number = number;
            const std::string_view raw = text.substr(start, end - start);
            const size_t keep = gbkCutLength(raw, kLineRecordLimit);
            line.text.assign(raw.substr(0, keep));
            line.cut = keep < raw.size();
            file.lines.push_back(std::move(line));
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        take(i);
        // CR LF is one line end for the numbering; every CR or LF ends a line.
        if (c == '\n' || i + 1 >= text.size() || text[i + 1] != '\n') ++number;
        start = i + 1;
    }
    // The last line may have no line end. After a final line end, start equals the size and this
    // adds nothing.
    take(text.size());
    return file;
}

LayoutFile readLayoutFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        LayoutFile missing;
        missing.path = path;
        missing.missing = true;
        return missing;
    }
    std::string text;
    char buffer[65536];
    bool truncated = false;
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        if (n == 0) break;
        // The text never grows past the limit, so the subtraction below cannot wrap, and a file of
        // exactly the limit is not marked as truncated.
        if (text.size() + n > kLayoutFileLimit) {
            text.append(buffer, kLayoutFileLimit - text.size());
            truncated = true;
            break;
        }
        text.append(buffer, n);
    }
    std::fclose(f);
    if (truncated) {
        // Never replay half a line: drop what follows the last line end.
        const size_t end = text.find_last_of("\r\n");
        text.resize(end == std::string::npos ? 0 : end + 1);
    }
    LayoutFile file = splitLayoutText(text);
    file.path = path;
    file.truncated = truncated;
    return file;
}

ReplaySummary replayLayout(CommandInterpreter& interpreter, const LayoutFile& file,
                           const std::function<void(const ReplayedLine&)>& observe) {
    ReplaySummary summary;
    summary.missing = file.missing;
    summary.truncated = file.truncated;
    // The interpreter's own error text has no line number: it is written
    // here instead, with one.
    std::FILE* const errors = interpreter.setErrorOutput(nullptr);
    const std::string name = file.path.empty() ? "layout" : file.path;
    for (const LayoutLine& line : file.lines) {
        // Each line goes through a 300-byte buffer: at most 299 characters.
        char buffer[kReplayLineLimit + 1];
        const size_t n = copyText(buffer, sizeof buffer, line.text);
        if (n == 0) continue;
        ReplayedLine replayed;
        replayed.number = line.number;
        // The text points into this round's buffer: an observer that wants it after its call
        // returns must copy it.
        replayed.text = std::string_view(buffer, n);
        replayed.cut = line.cut || n < line.text.size();
        replayed.result = interpreter.interpretLine(0, replayed.text);
        ++summary.lines;
        if (replayed.cut || replayed.result.cut) ++summary.cut;
        switch (replayed.result.outcome) {
        case Outcome::Applied: ++summary.applied; break;
        case Outcome::NoEffect: ++summary.no_effect; break;
        case Outcome::Refused: ++summary.refused; break;
        case Outcome::UnknownCommand: ++summary.unknown; break;
        }
        const Outcome outcome = replayed.result.outcome;
        if (outcome == Outcome::UnknownCommand && errors != nullptr)
            std::fprintf(errors, "%s:%d: %s", name.c_str(), line.number, kUnknownCommandText);
        // A line without effect is counted but not listed here; refused and unknown ones are
        // listed, up to kListedLines numbers.
        if ((outcome == Outcome::UnknownCommand || outcome == Outcome::Refused) &&
            summary.first_not_taken.size() < kListedLines)
            summary.first_not_taken.push_back(line.number);
        if (observe) observe(replayed);
    }
    if (errors != nullptr) std::fflush(errors);
    // Without this the interpreter would be left without its error stream after the replay.
    interpreter.setErrorOutput(errors);
    return summary;
}

ReplaySummary replayLayoutFile(CommandInterpreter& interpreter, const std::string& path,
                               const std::function<void(const ReplayedLine&)>& observe) {
    return replayLayout(interpreter, readLayoutFile(path), observe);
}

}  // namespace signdesk
