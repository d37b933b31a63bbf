/*
 * Opens the UI faces first, because the UI painter is built on them and needs them open.
 */
#include "signdesk/testing/test_painters.h"

namespace signdesk::testing {

TestPainters::TestPainters() {
    const auto choice = render::chooseUiFont("");
    faces = render::UiFaces::open(choice.file, choice.faceIndex, &uiError);
    if (faces) ui = std::make_unique<render::UiTextPainter>(*faces);
}

}  // namespace signdesk::testing
