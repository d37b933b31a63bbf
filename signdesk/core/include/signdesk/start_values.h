#pragma once
// The start layout of the model that every saved layout builds on: sign
// module geometry, the toolbox positions and defaults of every element group
// and of the text items. Applied once at start-up, after the model is built
// and before the program file is loaded and the layout replayed.
#include <cstdint>

#include "signdesk/model.h"

namespace signdesk {

// Sets the module grid (module 0 gets the sign's size in dots from the
// settings), the fixed data elements, every element group's type, default
// size and toolbox position, and the text items' toolbox defaults.
void applyEditorStartValues(ScreenModel& model, int32_t signWidth, int32_t signHeight);

}  // namespace signdesk
