#pragma once
// Text items in their plain and selected forms, and the picture routine.
#include <string>

#include "signdesk/model.h"
#include "signdesk/render/render_cache.h"
#include "signdesk/render/render_kit.h"

namespace signdesk::render {

// The bytes a boxed (scrolling) text shows in its box: as many as fit,
// never half of a double-byte character.
std::string boxedShownText(const string_draw& item, uint8_t dotScale);

// The painters only read the item: plain texts show the text (at most 500
// bytes), boxed ones what fits their box; the selected form's frame uses the
// box derived from the stored line values (derived_fields.h).
void drawTextPlain(const Surface& s, const RenderKit& kit, const string_draw& item);
void drawTextSelected(const Surface& s, const RenderKit& kit, const string_draw& item, int index, bool focusedOnly);

// A picture record: a dashed outline without image, else its bitmap as a
// texture, loaded into `cache` under `slot` on its first draw (a failed load
// is not retried). The rubber band is RenderCache::kRubberBandSlot.
void drawPicture(const Surface& s, RenderCache& cache, int slot, const graph_draw& picture);

}  // namespace signdesk::render
