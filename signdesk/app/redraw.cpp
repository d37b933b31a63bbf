#include "signdesk/app/redraw.h"

#include <utility>

namespace signdesk::app {
namespace {

// The toolkit's thread only; the first frame is drawn and presented whole.
bool requested = true;
bool whole = true;

}  // namespace

void requestRedraw() { requested = true; }

void requestWholeRedraw() { requested = whole = true; }

bool takeRedrawRequest() { return std::exchange(requested, false); }

bool takeWholeRedrawRequest() { return std::exchange(whole, false); }

}  // namespace signdesk::app
