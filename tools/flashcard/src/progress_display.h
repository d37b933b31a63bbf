#pragma once
#include <cstdio>
#include <string>

namespace flashcard {

// Shows a download's progress and the library's messages.
// On a terminal: one line redrawn in place, "[#####-----]  50%  message".
// Otherwise (a pipe, a log): every message on its own line, and the bar as
// a line of its own at 0 %, at each further tenth and at 100 %.
class ProgressDisplay {
public:
    ProgressDisplay(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

    void progress(int percent);
    // A message already in the terminal's encoding; line ends are trimmed.
    void message(std::string text);
    // Ends the redrawn line (terminal) before other output follows.
    void finish();

    static constexpr int kBarWidth = 30;
    static std::string bar(int percent);

private:
    void redraw();

    std::FILE* out_;
    bool terminal_;
    int percent_ = 0;
    int lastTenth_ = -1;
    bool drawn_ = false;
    std::string message_;
};

}  // namespace flashcard
