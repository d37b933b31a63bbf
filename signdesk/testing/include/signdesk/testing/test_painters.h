#pragma once
// The text painters a frame is composed with, for the renderer's tests: the
// bitmap text painter on font files of a fresh FontFixture (blank glyphs
// until set) and the UI text painter on the system's UI font, as the
// window chooses it.
#include <memory>
#include <string>

#include "signdesk/render/bitmap_text.h"
#include "signdesk/render/ui_text.h"
#include "signdesk/testing/font_fixture.h"

namespace signdesk::testing {

struct TestPainters {
    TestPainters();

    FontFixture fonts;
    render::BitmapFontFiles files{fonts.directory()};
    render::BitmapTextPainter text{files};
    std::unique_ptr<render::UiFaces> faces;
    std::unique_ptr<render::UiTextPainter> ui;  // none when the UI font did not open
    std::string uiError;                        // why it did not
};

}  // namespace signdesk::testing
