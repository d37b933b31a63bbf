#include "signdesk/app/window_present.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstring>

namespace signdesk::app {

WindowPresenter::WindowPresenter() {
    Display* display = glXGetCurrentDisplay();
    if (!display) return;
    // Only through an extension the server names: a call the driver does
    // not know would end the program with an X error.
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) return;
    copySubBuffer_ = reinterpret_cast<CopySubBuffer>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
}

void WindowPresenter::present(std::span<const render::PixelArea> areas, int windowHeight, bool inParts) const {
    // Mesa's software GLX (Debian 12) fails a part copy that includes the
    // window's top row with an X error that ends the program: such frames
    // are swapped whole. The swap copies the back buffer there, which keeps
    // its pixels for the next frame to draw over.
    const bool topRow = std::any_of(areas.begin(), areas.end(), [](const render::PixelArea& a) { return a.top <= 0; });
    if (!inParts || !copySubBuffer_ || topRow) {
        glutSwapBuffers();
        return;
    }
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    // GL rows run up from the bottom of the window.
    for (const render::PixelArea& a : areas)
        copySubBuffer_(display, drawable, a.left, windowHeight - a.bottom, a.right - a.left, a.bottom - a.top);
}

}  // namespace signdesk::app
