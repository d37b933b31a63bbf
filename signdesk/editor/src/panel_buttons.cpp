// Drawing and hitting one button.
#include <string_view>

#include "signdesk/editor/panels.h"

namespace signdesk::editor {
namespace {

// Draws a single panel button and decides whether a point lies on it. drawButton fills the quad
// that buttonFace computes and then writes the label over it, while hitsPanelButton tests a box of
// its own worked out from the same button fields. Positions are taken as they are, but widths and
// heights are multiplied by the dot scale. firstPanelButtonHit turns the single test into an index
// for a whole row of buttons.
constexpr render::Rgb kOutlineGrey{0.8f, 0.8f, 0.8f};
constexpr render::Rgb kPressedFace{0.2f, 0.2f, 0.2f};
constexpr render::Rgb kPressedLabel{0.9f, 0.9f, 0.9f};
constexpr render::Rgb kHoveredFace{0.5f, 0.5f, 0.5f};
constexpr render::Rgb kWhite{1.f, 1.f, 1.f};
// Labels never wrap inside a button: the box is far wider than any label.
constexpr int kLabelBoxWidth = 500;
constexpr int kLabelLineHeight = 300;

std::string_view labelOf(const menu_unit& button) {
    return {button.label, std::char_traits<char>::length(button.label)};
}

void drawLabel(render::Canvas& canvas, render::UiTextPainter* ui, const menu_unit& button, render::Rgb colour) {
    // Without a text painter only the label is skipped; the face and outline are still drawn.
    if (!ui) return;
    canvas.setColor(colour);
    ui->drawSized(canvas, button.label_size, render::toUtf16(labelOf(button)), button.x, button.y, kLabelBoxWidth,
                  kLabelLineHeight);
}

void fillFace(render::Canvas& canvas, const menu_unit& button, int dotScale, render::Rgb colour) {
    canvas.setColor(colour);
    canvas.fillQuad(buttonFace(button, dotScale));
}

}  // namespace

// The button's y is not the top of the face: the face reaches height dots above it and height / 4
// + 2 dots below, with integer division. A 28 by 15 button at (100, 100) with scale 1 spans x 99
// to 127 and y 85 to 105.
std::array<render::PointF, 4> buttonFace(const menu_unit& button, int dotScale) {
    const int q = dotScale;
    const auto left = static_cast<float>(button.x - q);
    const auto right = static_cast<float>(button.x + q * (button.width - 1));
    const auto top = static_cast<float>(button.y - q * button.height);
    const auto bottom = static_cast<float>(button.y + q * (button.height / 4 + 2));
    return {render::PointF{left, bottom}, render::PointF{left, top}, render::PointF{right, top},
            render::PointF{right, bottom}};
}

void drawButton(render::Canvas& canvas, render::UiTextPainter* ui, const menu_unit& button, int dotScale,
                bool pressed, bool hovered) {
    canvas.setLineWidth(1);
    if (pressed) {
        fillFace(canvas, button, dotScale, kPressedFace);
        drawLabel(canvas, ui, button, kPressedLabel);
    } else {
        const auto face = buttonFace(button, dotScale);
        canvas.setColor(kOutlineGrey);
        canvas.lineLoop(face);
        fillFace(canvas, button, dotScale,
                 {button.fill_colour[0], button.fill_colour[1], button.fill_colour[2]});
        drawLabel(canvas, ui, button, kWhite);
    }
    // Hover is painted last, over either state, so a button both pressed and hovered ends up with
    // the hover face and a white label.
    if (hovered) {
        fillFace(canvas, button, dotScale, kHoveredFace);
        drawLabel(canvas, ui, button, kWhite);
    }
}

// All four comparisons are strict, so points on the border miss. The 28 by 15 button at (100, 100)
// with scale 1 is hit for x 101 to 127 and y 86 to 99.
bool hitsPanelButton(const menu_unit& button, int dotScale, int x, int y) {
    const int q = dotScale;
    return button.x < x && x < button.x + q * button.width && button.y - q * button.height < y && y < button.y;
}

// Where buttons overlap the lowest index wins, and an empty span gives kNotHovered.
int firstPanelButtonHit(std::span<const menu_unit> buttons, int dotScale, int x, int y) {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (hitsPanelButton(buttons[i], dotScale, x, y)) return static_cast<int>(i);
    return kNotHovered;
}

}  // namespace signdesk::editor
