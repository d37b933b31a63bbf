#pragma once
// What the window says around the sign, never on it: a thin outline just
// outside the sign's edge (so that an empty black sign on a black window
// can be seen), the status notes below the sign (start-up findings and the
// controller link's state), and a newcomer's help while the layout is empty.
#include <string>
#include <vector>

#include "signdesk/model.h"
#include "signdesk/render/canvas.h"
#include "signdesk/render/ui_text.h"

namespace signdesk::render {

enum class NoteKind { Info, Warning };

struct NoteLine {
    NoteKind kind = NoteKind::Info;
    std::u16string text;
};

struct SignNotes {
    std::vector<NoteLine> lines;  // top to bottom
};

// Grey, and never an LED colour; 0.4 gives 102 of 255 on every path (0.5
// would lie half-way between two values and round either way).
inline constexpr Rgb kSignEdgeColour{0.4f, 0.4f, 0.4f}; 

// The sign's pixels are [X0, X1) x [Y0, Y1) with X0 = origin X, X1 = X0 +
// WIDTH * dot scale (likewise Y): the outline takes the one-pixel ring
// around them.
void drawSignEdge(Canvas& canvas, const ScreenModel& model);

// The first baseline below the sign, and the distance between lines.
int firstNoteBaseline(const ScreenModel& model);
inline constexpr int kNoteLineHeight = 26;

// True while no text item and no element unit lies on the sign.
bool layoutEmpty(const ScreenModel& model);

// The help lines shown while the layout is empty (UTF-16).
const std::vector<std::u16string>& newcomerHelp();

// The notes, then (while the layout is empty) the help, one line each from
// firstNoteBaseline() down, left-aligned with the sign.
void drawSignNotes(Canvas& canvas, UiTextPainter* ui, const ScreenModel& model, const SignNotes& notes);

}  // namespace signdesk::render
