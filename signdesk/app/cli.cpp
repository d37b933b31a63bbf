/*
 * Runs the command-line modes that need no window, each on a CoreSession for the chosen program
 * directory, and answers with printed text and an exit status. Checking and normalising share one
 * path: prepare sets the start values, replay feeds the file's lines to the interpreter, and the
 * resulting model is then summarised or written out as a layout. The start values must stand
 * before the first line is replayed. Showing paths needs only the configuration and looks at which
 * files exist.
 */
#include "signdesk/app/cli.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signdesk/app/options.h"
#include "signdesk/interpreter.h"
#include "signdesk/layout_writer.h"
#include "signdesk/model.h"
#include "signdesk/paths.h"
#include "signdesk/replay.h"
#include "signdesk/session.h"
#include "signdesk/settings.h"
#include "signdesk/start_values.h"

namespace signdesk::app {
namespace {

// A model with the editor's start layout for the sign size of the settings
// (or the options). Fails when no sign size is known: nothing would lie on
// the sign and a normalised file would lose everything.
bool prepare(CoreSession& session, const Options& o, const char* file) {
    session.readConfiguration();
    // Each option overrides its own setting, so --width 128 alone still needs a positive HEIGHT
    // from the settings. An option of 0 or less is refused like a missing size.
    const int32_t width = o.width.value_or(session.settings().width);
    const int32_t height = o.height.value_or(session.settings().height);
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr,
                     "signdesk: %s: the sign size is unknown (no WIDTH/HEIGHT in %s); give --width and --height\n",
                     file, session.paths().settings_file.c_str());
        return false;
    }
    applyEditorStartValues(session.model(), width, height);
    return true;
}

const char* outcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Applied: return "applied";
    case Outcome::NoEffect: return "no effect";
    case Outcome::Refused: return "refused";
    case Outcome::UnknownCommand: return "unknown command";
    }
    return "?";
}

// Replays the file; reports unknown, refused and cut lines. Returns the summary.
std::optional<ReplaySummary> replay(CoreSession& session, const std::string& file, bool report) {
    const LayoutFile layout = readLayoutFile(file == "-" ? "/dev/stdin" : file);
    if (layout.missing) {
        std::fprintf(stderr, "signdesk: cannot read %s: %s\n", file.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    if (layout.truncated && report)
        std::printf("%s: larger than %zu bytes: the rest was not read\n", file.c_str(), kLayoutFileLimit);
    // The callback only prints; the counts come from the returned summary. With report off it
    // stays silent, which normalize needs because its standard output may be the layout itself.
    return replayLayout(session.interpreter(), layout, [&](const ReplayedLine& line) {
        if (!report) return;
        // At most 60 characters are quoted: a line of 75 shows its first 60 and three dots, one of
        // exactly 60 appears whole.
        const std::string text(line.text.substr(0, 60));
        const char* more = line.text.size() > 60 ? "..." : "";
        if (line.result.outcome == Outcome::UnknownCommand || line.result.outcome == Outcome::Refused) {
            std::printf("%s:%d: %s%s%s: %s%s\n", file.c_str(), line.number, outcomeText(line.result.outcome),
                        line.result.reason[0] ? " - " : "", line.result.reason, text.c_str(), more);
        }
        // A line cut for its length gets only this message, even if its words were cut too. A
        // refused line can still get one of the two after its refusal.
        if (line.cut) std::printf("%s:%d: line longer than %zu characters was cut\n", file.c_str(), line.number,
                                  kReplayLineLimit);
        else if (line.result.cut)
            std::printf("%s:%d: words or text beyond the buffers were cut\n", file.c_str(), line.number);
    });
}

void printModelSummary(const ScreenModel& m) {
    int kinds[4] = {};
    int texts = 0;
    for (int i = 0; i < m.next_text && i < kTextCount; ++i) {
        ++texts;
        // A kind of 4 or more counts towards the total but in none of the four groups, so the
        // groups can add up to less than the total.
        const uint8_t k = m.texts[static_cast<size_t>(i)].text_kind;
        if (k < 4) ++kinds[k];
    }
    std::printf("texts: %d of %d (static %d, scrolling %d, static controllable %d, scrolling controllable %d)\n",
                texts, kTextCount, kinds[0], kinds[1], kinds[2], kinds[3]);
    int cells = 0, eraseLines = 0;
    for (int t = 0; t < m.next_table && t < group::kTables.size(); ++t) {
        // Table t is the element at kTables.first + t in the array shared with the other shapes. A
        // table of 3 columns and 4 rows adds 12 cells.
        const Digit_unit& e = m.elements[static_cast<size_t>(group::kTables.first + t)];
        cells += e.table_columns * e.table_rows;
        eraseLines += e.erase_line_count;
    }
    std::printf("shapes: dot blocks %d/%d, horizontal lines %d/%d, vertical lines %d/%d, circles %d/%d, "
                "rectangles %d/%d, tables %d/%d (%d cells, %d erase lines)\n",
                m.next_dot_block, group::kDotBlocks.size(), m.next_line, group::kHorizontalLines.size(),
                m.next_vertical_line, group::kVerticalLines.size(), m.next_circle, group::kCircles.size(),
                m.next_rectangle, group::kRectangles.size(), m.next_table, group::kTables.size(), cells, eraseLines);
    int data = 0;
    int registers = 0;
    const led_unit& sign = m.modules[0];
    // Both edges are excluded, and the far one is the origin plus dots times scale: with origin_x
    // 10, width 64 and dot_scale 5, x counts from 11 to 329. The 64-bit product keeps a large size
    // from overflowing.
    const auto onSign = [&](int32_t x, int32_t y) {
        return sign.origin_x < x && x < sign.origin_x + int64_t{sign.width} * m.dot_scale && sign.origin_y < y &&
               y < sign.origin_y + int64_t{sign.height} * m.dot_scale;
    };
    for (int i = 0; i < kElementCount; ++i) {
        const Digit_unit& e = m.elements[static_cast<size_t>(i)];
        if (e.type != kDataElement || !onSign(e.x, e.y)) continue;
        (group::kRegisters.contains(i) ? registers : data)++;
    }
    std::printf("data elements on the sign: %d, register elements on the sign: %d\n", data, registers);
    std::printf("sign: %d x %d dots\n", sign.width, sign.height);
}

int checkLayout(const Options& o) {
    const std::string& file = o.files.at(0);
    CoreSession session(chooseProgramDirectory(o.home).path, stdout);
    // Status 2 means that the check could not be made, for want of a sign size or of the file; 1
    // means that it was made and found something.
    if (!prepare(session, o, file.c_str())) return 2;
    const auto summary = replay(session, file, true);
    if (!summary) return 2;
    std::printf("%s: %d lines: %d applied, %d without effect, %d refused, %d unknown; %d cut\n", file.c_str(),
                summary->lines, summary->applied, summary->no_effect, summary->refused, summary->unknown,
                summary->cut);
    printModelSummary(session.model());
    std::fflush(stdout);
    // Lines without effect leave the status at 0.
    return (summary->refused || summary->unknown || summary->cut || summary->truncated) ? 1 : 0;
}

int normalize(const Options& o) {
    const std::string& file = o.files.at(0);
    // With one name the file is rewritten in place. If that name is a dash, the text goes from
    // standard input to standard output.
    const std::string out = o.files.size() == 2 ? o.files[1] : file;
    // The session gets stderr here, where checkLayout hands it stdout, because standard output may
    // carry the layout.
    CoreSession session(chooseProgramDirectory(o.home).path, stderr);
    if (!prepare(session, o, file.c_str())) return 2;
    const auto summary = replay(session, file, false);
    if (!summary) return 2;
    // The output is made from the model and not from the input's lines, so what the interpreter
    // did not take is absent from it. This only warns; the exit status depends on the writing.
    if (summary->unknown || summary->refused)
        std::fprintf(stderr, "signdesk: %s: %d unknown and %d refused lines are not carried over\n", file.c_str(),
                     summary->unknown, summary->refused);
    cmd_unit writer(session.model(), nullptr);
    if (out == "-") {
        const std::string text = writer.layoutText();
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Flushing here lets a failure to write out the buffered text become status 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::string error;
    if (!writer.saveLayout(out, &error)) {
        std::fprintf(stderr, "signdesk: %s was not written (it stays as it was): %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

// " (missing)" or " (cannot be read)" after a file the program needs.
std::string mark(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return " (missing)";
    if (!readableFile(path)) return " (cannot be read)";
    return "";
}

int showPaths(const Options& o) {
    const ProgramDirectory directory = chooseProgramDirectory(o.home);
    CoreSession session(directory, stdout);
    // The configuration is read without prepare, so the paths can be shown even when the sign size
    // is unknown.
    session.readConfiguration();
    const Paths& p = session.paths();
    const Settings& s = session.settings();
    std::printf("program directory: %s (%s)\n", p.program_directory.c_str(), directory.reason.c_str());
    if (access(p.program_directory.c_str(), F_OK) != 0)
        std::printf("                   not made yet: the window makes it on its first start\n");
    if (!directory.installed_data.empty())
        std::printf("installed data:    %s (fonts the program directory lacks come from here)\n",
                    directory.installed_data.c_str());
    // An absent settings file has its own wording below, so mark is asked only about one that was
    // there and normally adds just the unreadable case.
    const bool noSettings = access(p.settings_file.c_str(), F_OK) != 0;
    std::printf("settings file:     %s%s\n", p.settings_file.c_str(),
                noSettings ? " (missing: the window writes the defaults on its first start)" : mark(p.settings_file).c_str());
    std::printf("layout file:       %s%s\n", p.layout_file.c_str(),
                access(p.layout_file.c_str(), F_OK) != 0 ? " (missing: an empty layout until the first save)" : "");
    std::printf("program file:      %s%s\n", p.program_file.c_str(),
                access(p.program_file.c_str(), F_OK) != 0 ? " (missing: no pictures)" : "");
    std::printf("picture plug-in:   %s%s\n", p.plugin.c_str(), mark(p.plugin).c_str());
    for (const std::string& f : p.font_files) std::printf("font file:         %s%s\n", f.c_str(), mark(f).c_str());
    // Nobody here to ask about it: the copy stays, and this says where.
    if (const std::string copy = recoveryFilePath(p.layout_file); access(copy.c_str(), F_OK) == 0)
        std::printf("recovery copy:     %s (unsaved work of an earlier run; the window offers it)\n", copy.c_str());
    std::printf("WIDTH=%s HEIGHT=%s PROGRAMID=%s RemotIP=%s RemotPort=%s Syc_Enable=%s\n", s.width_text.c_str(),
                s.height_text.c_str(), s.program_id.c_str(), s.remote_ip.c_str(), s.remote_port_text.c_str(),
                s.sync_enable_text.c_str());
    std::printf("window: %d x %d at %d, %d\n", session.window().width, session.window().height,
                session.window().origin_x, session.window().origin_y);
    return 0;
}

}  // namespace

int runDisplayFree(const Options& options) {
    switch (options.mode) {
    case Mode::CheckLayout: return checkLayout(options);
    case Mode::Normalize: return normalize(options);
    case Mode::Paths: return showPaths(options);
    default: return 2;
    }
}

}  // namespace signdesk::app
