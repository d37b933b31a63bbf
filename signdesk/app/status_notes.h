#pragma once
// What start-up found, said below the sign in the editor's words and once
// on standard error: a first start's settings, font files that are missing
// or cannot be read, a sign size the settings do not give, layout lines the
// replay did not take, pictures that were not converted; and the
// controller link's state, kept up to date from frame to frame.
#include <string>
#include <vector>

#include "signdesk/link/link_status.h"
#include "signdesk/paths.h"
#include "signdesk/render/sign_notes.h"
#include "signdesk/replay.h"
#include "signdesk/settings.h"

namespace signdesk::app {

struct StartFindings {
    std::string program_directory;
    FirstStart first_start;
    const Paths* paths = nullptr;
    const Settings* settings = nullptr;
    ReplaySummary replay;
    std::vector<std::string> pictures_not_converted;  // file names
    bool picture_plugin_missing = false;
};

struct Note {
    render::NoteKind kind = render::NoteKind::Info;
    std::string window;  // UTF-8, the editor's words
    std::string error;   // the same for standard error, without "signdesk: "
};

// The notes of start-up, in the order they are shown.
std::vector<Note> startNotes(const StartFindings& found);

// The window's lines: the start-up notes, then the link's state.
class StatusNotes {
public:
    // Writes each note to standard error once.
    explicit StatusNotes(std::vector<Note> notes);
    // The link's line (changes only when its text does).
    void setLink(const link::LinkStatus& status);
    const render::SignNotes& lines() const { return lines_; }

private:
    void rebuild();
    std::vector<Note> notes_;
    std::string link_;
    render::SignNotes lines_;
};

}  // namespace signdesk::app
