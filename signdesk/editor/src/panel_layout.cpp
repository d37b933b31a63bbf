// Which buttons the two property panels hold, where, and which they show.
#include <algorithm>
#include <string_view>

#include "platform/code_page.h"
#include "signdesk/editor/panels.h"
#include "signdesk/derived_fields.h"

namespace signdesk::editor {
namespace {

struct Colour {
    float r, g, b;
};

struct ButtonSpec {
    const char* label;  // UTF-8
    Colour fill;
};

// Order carries meaning: even slots are "+", the next odd slot its "-", and shownTextButtons cuts
// the list to a prefix, so a pair moved forward would show for more kinds of text. Too few entries
// would still compile, but leave null labels that setLabel cannot turn into a string_view.
constexpr ButtonSpec kTextButtons[kTextPanelButtons] = {
    {"字体+", {0.2f, 0.3f, 0.1f}}, {"字体-", {0.2f, 0.3f, 0.1f}}, {"颜色+", {0.1f, 0.2f, 0.3f}},
    {"颜色-", {0.1f, 0.2f, 0.3f}}, {"类型+", {0.3f, 0.1f, 0.2f}}, {"类型-", {0.3f, 0.1f, 0.2f}},
    {"地址+", {0.3f, 0.1f, 0.2f}}, {"地址-", {0.3f, 0.1f, 0.2f}}, {"宽度+", {0.3f, 0.2f, 0.2f}},
    {"宽度-", {0.3f, 0.2f, 0.2f}}, {"高度+", {0.3f, 0.2f, 0.2f}}, {"高度-", {0.3f, 0.2f, 0.2f}},
    {"速度+", {0.3f, 0.2f, 0.2f}}, {"速度-", {0.3f, 0.2f, 0.2f}}, {"方向+", {0.3f, 0.2f, 0.2f}},
    {"方向-", {0.3f, 0.2f, 0.2f}},
};

constexpr ButtonSpec kElementButtons[kElementPanelButtons] = {
    {"大小+", {0.4f, 0.5f, 0.1f}}, {"大小-", {0.4f, 0.5f, 0.1f}},  {"颜色+", {0.5f, 0.4f, 0.1f}},
    {"颜色-", {0.5f, 0.4f, 0.1f}}, {"粗细+", {0.2f, 0.1f, 0.3f}},  {"粗细-", {0.2f, 0.1f, 0.3f}},
    {"位数+", {0.3f, 0.1f, 0.3f}}, {"位数-", {0.3f, 0.1f, 0.3f}},  {"类型+", {0.3f, 0.1f, 0.4f}},
    {"类型-", {0.3f, 0.1f, 0.4f}}, {"地址+", {0.3f, 0.1f, 0.45f}}, {"地址-", {0.3f, 0.1f, 0.45f}},
    {"小数+", {0.3f, 0.1f, 0.45f}}, {"小数-", {0.3f, 0.1f, 0.45f}},
};

constexpr const char* kMoveLabels[kMoveButtons] = {"X+", "X-", "Y+", "Y-"};
constexpr Colour kTextMoveFills[kMoveButtons] = {
    {0.1f, 0.4f, 0.2f}, {0.1f, 0.4f, 0.2f}, {0.2f, 0.5f, 0.4f}, {0.2f, 0.5f, 0.4f}};
constexpr Colour kElementMoveFills[kMoveButtons] = {
    {0.5f, 0.2f, 0.3f}, {0.5f, 0.2f, 0.3f}, {0.3f, 0.5f, 0.3f}, {0.3f, 0.5f, 0.3f}};

constexpr const char* kRectangleLabels[] = {"宽度+", "宽度-", "高度+", "高度-"};  // buttons 4-7
// The width pair sits in slots 8-9 for a table but in 4-5 for a rectangle, so a slot number tells
// the property only together with the element's type.
constexpr const char* kTableLabels[] = {"行数+", "行数-", "列数+", "列数-",
                                        "宽度+", "宽度-", "高度+", "高度-"};  // buttons 4-11
constexpr int kFirstRelabelled = 4;

constexpr int kPropertyWidth = 28;
constexpr int kMoveWidth = 24;
constexpr int kButtonHeight = 15;
constexpr int kLabelSize = 36;
// "颜色-" asks for face 30; the sized painter draws it with the 36 face.
constexpr int kColourDownIndex = 3;
constexpr int kColourDownLabelSize = 30;

// The label is stored as GBK bytes in the button's fixed buffer. Text that cannot be converted is
// written as an empty label.
void setLabel(menu_unit& button, std::string_view utf8) {
    const std::string gbk = platform::utf8ToGbk(utf8).value_or("");
    platform::copyTerminated(gbk, button.label, sizeof button.label);
}

void place(menu_unit& button, int x, int y, int width, const char* label, Colour fill, int labelSize) {
    button.x = x;
    button.y = y;
    button.width = width;
    button.height = kButtonHeight;
    button.label_size = labelSize;
    setLabel(button, label);
    button.fill_colour[0] = fill.r;
    button.fill_colour[1] = fill.g;
    button.fill_colour[2] = fill.b;
}

// Property buttons come in pairs: "+" on the upper row (panel Y - 45), "-"
// on the lower one (panel Y - 5), pairs 58 pixels apart from panel X + 50.
template <size_t N>
void placePropertyButtons(menu_unit* buttons, const ButtonSpec (&specs)[N], int panelX, int panelY) {
    for (size_t i = 0; i < N; ++i) {
        // Integer division puts both halves of a pair in one column: i = 5 gives pair 2, so x is
        // panelX + 166 and y is panelY - 5.
        const int pair = static_cast<int>(i / 2);
        const int y = panelY + (i % 2 == 0 ? -45 : -5);
        // Slot 3 is the colour "-" button in both tables, which lets one index serve both panels;
        // reordering either table must keep it there.
        const int labelSize = i == kColourDownIndex ? kColourDownLabelSize : kLabelSize;
        place(buttons[i], panelX + 50 + 58 * pair, y, kPropertyWidth, specs[i].label, specs[i].fill, labelSize);
    }
}

// "X+"/"X-" at panel X - 80, "Y+"/"Y-" at panel X - 30.
void placeMoveButtons(menu_unit* buttons, const Colour (&fills)[kMoveButtons], int panelX, int panelY) {
    for (int i = 0; i < kMoveButtons; ++i) {
        // Here the column comes from the half of the list and the row from odd or even: i = 2,
        // "Y+", lands at panelX - 30, panelY - 45.
        const int x = panelX + (i < 2 ? -80 : -30);
        const int y = panelY + (i % 2 == 0 ? -45 : -5);
        place(buttons[i], x, y, kMoveWidth, kMoveLabels[i], fills[i], kLabelSize);
    }
}

}  // namespace

void buildTextPanel(string_draw& text) {
    placePropertyButtons(text.property_buttons, kTextButtons, text.panel_x, text.panel_y);
    placeMoveButtons(text.move_buttons, kTextMoveFills, text.panel_x, text.panel_y);
}

// Writes the general labels into every slot, so a later call undoes what relabelElementPanel wrote
// for a rectangle or table. It leaves buttons_shown alone.
void buildElementPanel(Digit_unit& element) {
    placePropertyButtons(element.property_buttons, kElementButtons, element.panel_x, element.panel_y);
    placeMoveButtons(element.move_buttons, kElementMoveFills, element.panel_x, element.panel_y);
}

// restoreLayout runs this on its fresh model before copying it over the live one, because button
// positions are worked out from panel_x and panel_y at the time of the call.
void buildPanels(ScreenModel& model) {
    for (auto& text : model.texts) buildTextPanel(text);
    for (auto& element : model.elements) buildElementPanel(element);
}

// The result is a count from slot 0: 6 ends after the type pair, 8 adds the address pair, and
// other kinds get the whole table.
int shownTextButtons(const string_draw& text) {
    switch (text.text_kind) {
        case kStaticConstant: return 6;
        case kStaticControllable: return 8;
        default: return kTextPanelButtons;
    }
}

int shownElementButtons(const Digit_unit& element) {
    if (element.type == kDataElement) {
        if (isWordElement(element)) return 4;
        // Only kinds from kRegisterFirst upward reach slots 12-13, the decimals pair; other data
        // elements stop after the address pair.
        return element.kind >= kind::kRegisterFirst ? 14 : 12;
    }
    // For a table, 12 is the four common buttons plus the eight in kTableLabels.
    if (element.type == kRectangle || element.type == kTable) return 12;
    return 4;
}

// Changes label text and the shown count only; place and fill must already have been set by
// buildElementPanel. Repeating the call gives the same result.
void relabelElementPanel(Digit_unit& element) {
    if (element.type == kRectangle) {
        for (size_t i = 0; i < std::size(kRectangleLabels); ++i)
            setLabel(element.property_buttons[kFirstRelabelled + i], kRectangleLabels[i]);
    } else if (element.type == kTable) {
        for (size_t i = 0; i < std::size(kTableLabels); ++i)
            setLabel(element.property_buttons[kFirstRelabelled + i], kTableLabels[i]);
    }
    element.buttons_shown = shownElementButtons(element);
}

// Elements that are hidden or fail elementSelectedForm keep their earlier labels and count. Texts
// are not touched here.
void prepareSelectedPanels(ScreenModel& model) {
    for (int i = 0; i < kElementCount; ++i) {
        Digit_unit& element = model.elements[static_cast<size_t>(i)];
        if (element.visible && elementSelectedForm(model, i)) relabelElementPanel(element);
    }
}

}  // namespace signdesk::editor
