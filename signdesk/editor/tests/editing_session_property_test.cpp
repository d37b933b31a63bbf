// Property: a random editing session through the Editor (toolbox drags,
// presses, moves, keys, panel buttons, copy and paste, delete, undo and
// redo), saved and replayed into a fresh model, gives back every item on
// the sign with what the user can see or edit, and a second save writes
// the same bytes. SIGNDESK_SESSIONS=10000 runs more sessions by hand.
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "signdesk/editor/tests/editor_fixture.h"
#include "signdesk/editor/panels.h"
#include "signdesk/geometry.h"
#include "signdesk/interpreter.h"
#include "signdesk/layout_writer.h"

namespace signdesk::editor::testing {
namespace {

// The replay model is started with these. They must equal the 200 x 100 the fixture gives the
// edited model, or the two signs would not be comparable.
constexpr int kSignWidth = 200, kSignHeight = 100;

// Where the toolbox shows each group's prototype at the start (dot scale 2).
constexpr std::pair<int, int> kPrototypes[] = {
    {150, 378},  // text
    {90, 172},   // solar year
    {130, 272},  // weekday
    {95, 322},   // hour
    {125, 622},  // counter
    {145, 522},  // safety-production counter
    {145, 422},  // register
    {113, 718},  // dot block
    {150, 718},  // horizontal line
    {100, 669},  // circle
    {192, 725},  // vertical line
    {185, 665},  // rectangle
    {115, 458},  // table
};

// One random session, fixed by its seed. The property test constructs it directly, not through a
// gtest fixture macro, so the using declarations make the protected members of EditorTest
// reachable from outside.
class Session : public EditorTest {
public:
    explicit Session(uint32_t seed) : rng_(seed) {}
    // gtest's Test leaves this pure virtual. It is defined only so that a Session can be
    // constructed; the steps come from the test's loop.
    void TestBody() override {}
    using EditorTest::editor;
    using EditorTest::model;
    using EditorTest::storage;

    // Both ends are included, and low must not exceed high. The standard leaves the distribution's
    // algorithm open, so a seed repeats its session only with the same standard library.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    // A braced list is evaluated left to right, so x is drawn before y and a seed gives the same
    // point each time.
    std::pair<int, int> onSign() { return {between(280, 640), between(165, 330)}; }

    // A visible item lying on the sign, by its corner: text (true) or element.
    std::optional<std::pair<int, int>> anItemOnTheSign() {
        std::vector<std::pair<int, int>> corners;
        for (const auto& t : model->texts)
            if (t.visible && liesOnModule(model->modules[0], t.x, t.y, model->dot_scale)) corners.push_back({t.x, t.y});
        // Circles are passed over, so the click and drag steps never aim at one on purpose.
        for (const auto& e : model->elements)
            if (e.visible && e.type != kCircle && liesOnModule(model->modules[0], e.x, e.y, model->dot_scale))
                corners.push_back({e.x, e.y});
        // Without this, an empty sign would ask between() for the range 0 to -1, which the
        // distribution does not allow. The step then does nothing.
        if (corners.empty()) return std::nullopt;
        return corners[static_cast<size_t>(between(0, static_cast<int>(corners.size()) - 1))];
    }

    // Presses a random button among those shown for the focused item. A focus index counts only
    // from 0 up to below kNoFocus, and a focused text is taken before an element.
    void pressPanelButton() {
        const menu_unit* buttons = nullptr;
        int count = 0;
        if (model->focused_text >= 0 && model->focused_text < kNoFocus) {
            const string_draw& t = text(model->focused_text);
            buttons = t.property_buttons;
            count = shownTextButtons(t);
        } else if (model->focused_element >= 0 && model->focused_element < kNoFocus) {
            const Digit_unit& e = element(model->focused_element);
            buttons = e.property_buttons;
            count = shownElementButtons(e);
        }
        // With nothing focused or no button shown there is no valid range to draw from, so the
        // step passes without an event.
        if (!buttons || count <= 0) return;
        const menu_unit& b = buttons[between(0, count - 1)];
        // The aim is at a smaller y than the button's own, unlike items, which are pressed at plus
        // 3 on both axes.
        press(b.x + 2, b.y - 2);
        release(b.x + 2, b.y - 2);
    }

    // Makes one of 14 equally likely moves. Doubled labels are weights: toolbox drags and panel
    // buttons each come up 2 times in 14, the others once. Many moves can find nothing to act on,
    // which is part of a random session.
    void step() {
        switch (between(0, 13)) {
            case 0:
            case 1: {
                const auto [px, py] = kPrototypes[between(0, static_cast<int>(std::size(kPrototypes)) - 1)];
                const auto [tx, ty] = onSign();
                pressDragRelease(px, py, tx, ty);
                break;
            }
            case 2:
                if (const auto at = anItemOnTheSign()) {
                    press(at->first + 3, at->second + 3);
                    release(at->first + 3, at->second + 3);
                }
                break;
            case 3:
                // The press may land on another item that overlaps this one. That does no harm, as
                // the comparison takes whatever state the session ends in.
                if (const auto at = anItemOnTheSign()) {
                    const auto [tx, ty] = onSign();
                    pressDragRelease(at->first + 3, at->second + 3, tx, ty);
                }
                break;
            // Adding 0 to 3 needs the arrow key codes to be consecutive from kLeft.
            case 4: special(special::kLeft + between(0, 3)); break;
            case 5: special(between(0, 1) ? special::kPageUp : special::kPageDown); break;
            case 6: {
                // 13 is Enter and 8 is Backspace, listed twice so that it is drawn 2 times in 7.
                static const char kKeys[] = {'A', 'z', '7', ' ', 13, 8, 8};
                editor.key(static_cast<unsigned char>(kKeys[between(0, 6)]), 0, 0);
                break;
            }
            case 7: {
                // A control code is the letter's place in the alphabet: 11 is Ctrl+K, 2 Ctrl+B, 7
                // Ctrl+G and 14 Ctrl+N.
                static const unsigned char kControl[] = {11, 2, 7, 14};
                editor.key(kControl[between(0, 3)], 0, 0);
                break;
            }
            case 8: editor.key(127, 0, 0); break;
            case 9:
                // Ctrl+C and Ctrl+V go out as a pair, so a paste directly follows a copy attempt.
                editor.key(3, 0, 0);
                editor.key(22, 0, 0);
                break;
            case 10:
            case 11: pressPanelButton(); break;
            // 26 is Ctrl+Z and the 25 below is Ctrl+Y.
            case 12: editor.key(26, 0, 0); break;
            default: editor.key(25, 0, 0); break;
        }
    }

    // Every choice draws from this one generator in turn, so adding, removing or reordering a draw
    // changes what the existing seeds do.
    std::mt19937 rng_;
};

// Positions are compared in dots, as the layout stores them, and each model converts with its own
// dot_scale.
int32_t dotX(const ScreenModel& m, int32_t x) { return pixelToDotX(x, m.dot_scale); }
int32_t dotY(const ScreenModel& m, int32_t y) { return pixelToDotY(y, m.dot_scale); }
bool onTheSign(const ScreenModel& m, int32_t x, int32_t y) { return liesOnModule(m.modules[0], x, y, m.dot_scale); }

// Texts off the sign are not expected back, and the rest close up in order: if texts 0, 2 and 5
// lie on the sign, they must return as 0, 1 and 2. Here k counts the slots in b.
void expectSameTexts(const ScreenModel& a, const ScreenModel& b) {
    int k = 0;
    for (int i = 0; i < kTextCount; ++i) {
        const string_draw& t = a.texts[static_cast<size_t>(i)];
        // Position alone decides; the visible flag is not read.
        if (!onTheSign(a, t.x, t.y)) continue;
        SCOPED_TRACE("text " + std::to_string(i) + " -> " + std::to_string(k));
        const string_draw& r = b.texts[static_cast<size_t>(k++)];
        EXPECT_EQ(dotX(b, r.x), dotX(a, t.x));
        EXPECT_EQ(dotY(b, r.y), dotY(a, t.y));
        EXPECT_EQ(r.font_size, t.font_size);
        // Only the low byte of the colour has to survive.
        EXPECT_EQ(r.colour & 0xFF, t.colour & 0xFF);
        EXPECT_EQ(r.text_kind, t.text_kind);
        EXPECT_STREQ(r.text, t.text);
        if (t.text_kind != kStaticConstant) {
            EXPECT_EQ(r.data_id, t.data_id);
        }
        if (t.text_kind == kScrollingConstant || t.text_kind == kScrollingControllable) {
            EXPECT_EQ(r.box_width / b.dot_scale, t.box_width / a.dot_scale);
            EXPECT_EQ(r.box_height / b.dot_scale, t.box_height / a.dot_scale);
            EXPECT_EQ(r.speed_term, t.speed_term);
            EXPECT_EQ(r.direction, t.direction);
        }
    }
}

// Sizes come back as the writer writes them: as the difference of the two
// ends, each converted to dots.
int32_t spanX(const ScreenModel& m, int64_t from, int64_t size) {
    // The start matters because of rounding: at 2 pixels a dot, 5 pixels from 0 reach from dot 0
    // to 2, but from 1 they reach from dot 0 to 3. The sum is made in 64 bits and must fit 32 when
    // converted.
    return dotX(m, static_cast<int32_t>(from + size)) - dotX(m, static_cast<int32_t>(from));
}
int32_t spanY(const ScreenModel& m, int64_t from, int64_t size) {
    return dotY(m, static_cast<int32_t>(from + size)) - dotY(m, static_cast<int32_t>(from));
}

// Compares the common fields, then those that matter for the type of e, the edited element; r is
// its replayed counterpart. The checks are not fatal, so one run reports all differences.
void expectSameElement(const ScreenModel& a, const Digit_unit& e, const ScreenModel& b, const Digit_unit& r) {
    EXPECT_EQ(r.type, e.type);
    EXPECT_EQ(r.colour, e.colour);
    EXPECT_EQ(dotX(b, r.x), dotX(a, e.x));
    EXPECT_EQ(dotY(b, r.y), dotY(a, e.y));
    switch (e.type) {
        case kDataElement:
            EXPECT_EQ(r.kind, e.kind);
            EXPECT_EQ(r.digits, e.digits);
            // These two kinds are sized by label_size, the others by digit_size.
            if (e.kind == kind::kWeekday || e.kind == kind::kWindDirection) {
                EXPECT_EQ(r.label_size, e.label_size);
            } else {
                EXPECT_EQ(r.digit_size, e.digit_size);
            }
            EXPECT_EQ(r.stroke, e.stroke);
            EXPECT_EQ(r.numeric_type, e.numeric_type);
            EXPECT_EQ(r.point_position, e.point_position);
            break;
        case kHorizontalLine: EXPECT_EQ(spanX(b, r.x, r.width), spanX(a, e.x, e.width)); break;
        case kVerticalLine: EXPECT_EQ(spanY(b, r.y, r.height), spanY(a, e.y, e.height)); break;
        case kCircle:
        case kDotBlock: EXPECT_EQ(r.height / b.dot_scale, e.height / a.dot_scale); break;
        case kRectangle:
            EXPECT_EQ(spanX(b, r.x, r.width), spanX(a, e.x, e.width));
            EXPECT_EQ(spanY(b, r.y, r.height), spanY(a, e.y, e.height));
            break;
        case kTable: {
            EXPECT_EQ(r.table_columns, e.table_columns);
            EXPECT_EQ(r.table_rows, e.table_rows);
            // Running edges, one per model, because spanX needs each column's real start. Rows do
            // the same below with ey and ry.
            int64_t ex = e.x, rx = r.x;
            for (int c = 0; c < std::min<int>(e.table_columns, kTableLines); ++c) {
                EXPECT_EQ(spanX(b, rx, r.column_widths[c]), spanX(a, ex, e.column_widths[c])) << c;
                ex += e.column_widths[c];
                rx += r.column_widths[c];
            }
            int64_t ey = e.y, ry = r.y;
            for (int w = 0; w < std::min<int>(e.table_rows, kTableLines); ++w) {
                EXPECT_EQ(spanY(b, ry, r.row_heights[w]), spanY(a, ey, e.row_heights[w])) << w;
                ey += e.row_heights[w];
                ry += r.row_heights[w];
            }
            EXPECT_EQ(r.erase_line_count, e.erase_line_count);
            break;
        }
        default: break;
    }
}

// Drawn shapes close up within their own group, so circles in the group's first and third slots
// return in its first and second. Data elements are checked apart because they keep their slots.
void expectSameElements(const ScreenModel& a, const ScreenModel& b) {
    for (const ElementGroup g : {group::kDotBlocks, group::kHorizontalLines, group::kCircles, group::kVerticalLines,
                                 group::kRectangles, group::kTables}) {
        int k = g.first;
        for (int i = g.first; i <= g.last; ++i) {
            const Digit_unit& e = a.elements[static_cast<size_t>(i)];
            // Data elements are left to the second loop and must not advance k.
            if (!onTheSign(a, e.x, e.y) || e.type == kDataElement) continue;
            SCOPED_TRACE("element " + std::to_string(i) + " -> " + std::to_string(k));
            expectSameElement(a, e, b, b.elements[static_cast<size_t>(k++)]);
        }
    }
    for (int i = 0; i < kElementCount; ++i) {
        const Digit_unit& e = a.elements[static_cast<size_t>(i)];
        if (e.type != kDataElement || !onTheSign(a, e.x, e.y)) continue;
        // Every data element comes back into its own slot.
        SCOPED_TRACE("data element " + std::to_string(i));
        expectSameElement(a, e, b, b.elements[static_cast<size_t>(i)]);
    }
}

TEST(SigndeskEditingSessionProperty, SavedSessionsComeBackAsTheUserLeftThem) {
    const char* wanted = std::getenv("SIGNDESK_SESSIONS");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr uint32_t kInTheSuite = 40;  // each session copies and compares the 3.6 MiB model many times
#else
    constexpr uint32_t kInTheSuite = 200;
#endif
    // Seeds count up from 1, so a larger number repeats the suite's sessions before adding new
    // ones.
    const uint32_t sessions = wanted ? static_cast<uint32_t>(std::strtoul(wanted, nullptr, 10)) : kInTheSuite;
    for (uint32_t seed = 1; seed <= sessions; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Session s(seed);
        const int steps = s.between(5, 40);
        for (int i = 0; i < steps; ++i) s.step();
        s.editor.save();
        // Fatal, since without a successful save there is no layout to replay.
        ASSERT_EQ(s.editor.state().status.kind, StatusKind::Success);
        const std::string file = s.storage.layoutFile;

        // On the heap because the model takes several MiB, a lot for a stack.
        auto b = std::make_unique<ScreenModel>();
        // Must come before the replay, which builds on the same start values the edited model had.
        applyEditorStartValues(*b, kSignWidth, kSignHeight);
        CommandInterpreter interpreter(*b, nullptr);
        const ReplaySummary summary = replayLayout(interpreter, splitLayoutText(file));
        EXPECT_EQ(summary.unknown, 0);
        EXPECT_EQ(summary.refused, 0);
        expectSameTexts(*s.model, *b);
        expectSameElements(*s.model, *b);
        // Saves the replayed model again, which also covers what the field checks leave out, such
        // as the order of lines.
        EXPECT_EQ(cmd_unit(*b, nullptr).layoutText(), file);
        // Stops at the first failing seed, after all its differences are reported, and prints the
        // layout needed to study it.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "seed " << seed << ", layout:\n" << file;
            break;
        }
    }
}

}  // namespace
}  // namespace signdesk::editor::testing
