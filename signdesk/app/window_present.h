#pragma once
// Bringing the window up to date from the back buffer. Where the server
// offers GLX_MESA_copy_sub_buffer, only the changed areas are copied and
// the back buffer keeps the whole frame for the next one to draw over;
// elsewhere the buffers are swapped, after which the back buffer holds
// nothing known and the next frame is drawn whole.
#include <span>

#include "signdesk/render/block_output.h"

namespace signdesk::app {

class WindowPresenter {
public:
    // Looks for the extension on the current context.
    WindowPresenter();
    bool copiesParts() const { return copySubBuffer_ != nullptr; }
    // Copies `areas` (window pixels) of the back buffer into a window of
    // `windowHeight` rows when `inParts`, or swaps the buffers.
    void present(std::span<const render::PixelArea> areas, int windowHeight, bool inParts) const;

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    CopySubBuffer copySubBuffer_ = nullptr;
};

}  // namespace signdesk::app
