#pragma once
// The editor's status line: one message in words (a save's result, a
// refused command, a question), drawn in the editor's own strip above the
// sign, never on it. A message stays until the user's next action; a
// question stays until it is answered with one of the prompt's buttons.
#include <string>

#include "signdesk/editor/fixed_bars.h"

namespace signdesk::editor {

enum class StatusKind { Info, Success, Failure, Question };

struct StatusLine {
    StatusKind kind = StatusKind::Info;
    std::string text;  // UTF-8; empty: nothing shown
};

// Where the line is drawn: pen start and baseline, right of the alignment
// bar and above the sign's top edge (Y 145).
inline constexpr int kStatusX = 420;
inline constexpr int kStatusBaseline = 135;

// What the prompt asks; its three buttons answer it.
enum class Prompt {
    None,
    Leaving,   // unsaved work and the window is to close: save / discard / stay
    Recovery,  // a recovery copy from an earlier run: restore / discard
};

// Prompt buttons, on the file bar's row right of the close button.
namespace prompt {
inline constexpr int kSave = 0, kDiscard = 1, kStay = 2;        // Leaving
inline constexpr int kRestore = 0, kThrowAway = 1;               // Recovery
}  // namespace prompt

// The buttons of a prompt (an empty bar for Prompt::None).
ButtonBar makePromptBar(Prompt prompt);

}  // namespace signdesk::editor
