#pragma once
// Shared by the panel and description tests: a UI text painter on the
// system's Chinese font, GBK literals, and the glyph quads a text leaves on
// a recording canvas.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "signdesk/editor/panels.h"
#include "signdesk/render/recording_canvas.h"
#include "signdesk/render/ui_text.h"

namespace signdesk::editor::testing {

inline std::string gbk(const char* utf8) { return platform::utf8ToGbk(utf8).value(); }

// A model whose panels are built.
inline std::unique_ptr<ScreenModel> builtModel() {
    auto model = std::make_unique<ScreenModel>();
    buildPanels(*model);
    return model;
}

// A button's label as stored (GBK).
inline std::string labelOf(const menu_unit& button) { return button.label; }

class WithUiPainter : public ::testing::Test {
protected:
    void SetUp() override {
        const auto choice = render::chooseUiFont("");
        std::string error;
        faces = render::UiFaces::open(choice.file, choice.faceIndex, &error);
        ASSERT_TRUE(faces) << error;
        ui = std::make_unique<render::UiTextPainter>(*faces);
    }

    // The glyph quads of `text` drawn alone in `colour` with the sized painter.
    std::vector<render::RecordedTexturedQuad> glyphQuads(const char* utf8, int face, int x, int y, int boxWidth,
                                                         int lineHeight, render::Rgb colour) {
        render::RecordingCanvas canvas;
        canvas.setColor(colour);
        ui->drawSized(canvas, face, platform::utf8ToUtf16(utf8).value(), x, y, boxWidth, lineHeight);
        return canvas.opsOf<render::RecordedTexturedQuad>();
    }

    std::unique_ptr<render::UiFaces> faces;
    std::unique_ptr<render::UiTextPainter> ui;
};

inline bool sameQuad(const render::RecordedTexturedQuad& a, const render::RecordedTexturedQuad& b) {
    return a.texture == b.texture && a.left == b.left && a.top == b.top && a.right == b.right &&
           a.bottom == b.bottom && a.blend == b.blend && a.colour == b.colour;
}

// Whether `expected` appears as a contiguous run inside `quads`.
inline bool containsRun(const std::vector<render::RecordedTexturedQuad>& quads,
                        const std::vector<render::RecordedTexturedQuad>& expected) {
    if (expected.empty() || expected.size() > quads.size()) return false;
    for (size_t start = 0; start + expected.size() <= quads.size(); ++start) {
        bool all = true;
        for (size_t k = 0; k < expected.size() && all; ++k) all = sameQuad(quads[start + k], expected[k]);
        if (all) return true;
    }
    return false;
}

}  // namespace signdesk::editor::testing
