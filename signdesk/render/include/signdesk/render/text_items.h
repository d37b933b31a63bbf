#pragma once
// Text items in their plain and selected forms, and the picture routine.
#include <string>

#include "signdesk/model.h"
#include "signdesk/render/render_kit.h"

namespace signdesk::render {

// The bytes a boxed (scrolling) text shows in its box: as many as fit,
// never half of a double-byte character.
std::string boxedShownText(const string_draw& item, uint8_t dotScale);

void drawTextPlain(const Surface& s, const RenderKit& kit, string_draw& item);
void drawTextSelected(const Surface& s, const RenderKit& kit, string_draw& item, int index, bool focusedOnly);

// A picture record: a dashed outline without image, else its bitmap as a
// texture (loaded on its first draw; a failed load is not retried).
void drawPicture(const Surface& s, graph_draw& picture);

}  // namespace signdesk::render
