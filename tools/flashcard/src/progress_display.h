#pragma once
#include <cstdio>
#include <string>

namespace flashcard {

// Shows a download's progress and the library's messages.
// On a terminal: one line redrawn in place, "[#####-----]  50%  message".
// Otherwise (a pipe, a log): no bar, and each message on its own line but
// those that tell the percentage just reported (the library's text of each
// step, "DownLoad：38%"), so that a log gets what happened, not every step.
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
    bool drawn_ = false;
    std::string message_;
};

}  // namespace flashcard
