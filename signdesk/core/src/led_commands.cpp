// The `led` command: texts, live values, shapes and tables.
#include <algorithm>
#include <cstring>
#include <string>

#include "signdesk/core/src/fill.h"
#include "signdesk/geometry.h"
#include "signdesk/text_metrics.h"

namespace signdesk {
namespace {

using detail::scaled;
using detail::scaledDifference;
using detail::Words;

// Font size of "64t" ... "12t" (static) or "64st" ... "12st" (scrolling); 0 when not one.
int textSubcommandSize(std::string_view sub, bool scrolling) {
    static constexpr std::string_view kStatic[] = {"64t", "48t", "32t", "24t", "16t", "12t"};
    static constexpr std::string_view kScrolling[] = {"64st", "48st", "32st", "24st", "16st", "12st"};
    static constexpr int kSizes[] = {64, 48, 32, 24, 16, 12};
    // The name lists and the sizes run in parallel, so an entry must be added at the same place in
    // all three. The match is exact, and 0 serves as "not a text" for the tests in run().
    const auto& names = scrolling ? kScrolling : kStatic;
    for (size_t i = 0; i < std::size(kSizes); ++i)
        if (sub == names[i]) return kSizes[i];
    return 0;
}

// Carries out one `led` line. An object is built for a single line and run once; what has to last
// between lines, such as an open table or the next free slot of each group, is kept in the model.
class LedCommand {
public:
    LedCommand(CommandInterpreter& interpreter, const Words& words)
        : in_(interpreter), model_(interpreter.model()), w_(words), scale_(model_.dot_scale) {}

    // Picks the method for the subcommand in word 0. Paths that return without calling applied()
    // or refused() report no result for the line.
    void run() {
        const std::string_view sub = w_.text(0);
        // Only the result is noted; the model is not touched here.
        if (sub == "clearall") return applied();
        if (sub == "dtm") return liveValue();
        if (sub == "hj212") return hj212Value();
        // The limit is checked before the method starts, so a refused line has not yet claimed or
        // altered a slot. The list names the words that hold places and sizes, and for scrolling
        // texts the speed too.
        if (const int size = textSubcommandSize(sub, false)) return withinSign({2, 3}) ? staticText(size) : void();
        if (const int size = textSubcommandSize(sub, true))
            return withinSign({2, 3, 4, 5, 6}) ? scrollingText(size) : void();
        if (sub == "lt") return withinSign({2, 3}) ? plainText() : void();
        if (sub == "p_mutle") return withinSign({2, 3, 4}) ? dotBlock() : void();
        if (sub == "s") return;
        if (sub == "l") return withinSign({2, 3, 4, 5}) ? line() : void();
        if (sub == "c") return withinSign({2, 3, 4}) ? circle() : void();
        if (sub == "begin") return beginTable();
        if (sub == "end") return endTable();
        if (sub == "r") return withinSign({2, 3, 4, 5}) ? rectangle() : void();
        // Any other subcommand: nothing.
    }

private:
    void applied() { in_.noteResult(Outcome::Applied); }
    void refused(const char* reason) { in_.noteResult(Outcome::Refused, reason); }
    // The one limit on places and sizes (fill.h): a line beyond it changes nothing.
    bool withinSign(std::initializer_list<int> words) {
        if (w_.allAtMost(words, detail::kLargestSignNumber)) return true;
        refused(detail::kBeyondTheSign);
        return false;
    }

    int32_t pixelX(int word) const { return dotToPixelX(w_.number(word), scale_); }
    int32_t pixelY(int word) const { return dotToPixelY(w_.number(word), scale_); }

    // ---- live values --------------------------------------------------------
    void liveValue() {
        if (w_.text(1) != "data") return;
        // The number on the line is one more than the item's id: 3 addresses id 2. The 64-bit
        // subtraction keeps 0 at -1, where 32 bits would wrap to a large number.
        const int64_t wanted = static_cast<int64_t>(w_.number(2)) - 1;  // n = 0 never matches
        const std::string_view value = w_.text(3);
        // An overlong value is refused before the search, so the value shown until then stays.
        if (value.size() > static_cast<size_t>(kMaxDtmValue)) return refused("dtm value of 50 characters or more");
        for (string_draw& t : model_.texts) {
            // Only the first match takes the value. When no item matches, the line ends without a
            // result.
            if (t.data_id == wanted && t.enabled && takesLiveText(t)) {
                storeLiveText(t, value);
                return applied();
            }
        }
    }

    void hj212Value() {
        // Here the id is used as written, without the offset of one that `dtm` has. The value is
        // word 5, and copyText cuts it to the buffer.
        const uint32_t wanted = w_.number(1);
        for (string_draw& t : model_.texts) {
            if (t.data_id == wanted && takesLiveText(t)) {
                storeLiveText(t, w_.text(5));
                return applied();
            }
        }
    }

    // Only the controllable kinds answer to the card; the constant kinds
    // (and the toolbox prototypes, which are constant) keep the user's text.
    static bool takesLiveText(const string_draw& t) {
        return t.text_kind == kStaticControllable || t.text_kind == kScrollingControllable;
    }

    // A live value changes only what is shown: the text stays the user's
    // design, which is what a save writes and what undo knows.
    static void storeLiveText(string_draw& t, std::string_view value) {
        copyText(t.live_text, value);
        // The flag makes displayedText() choose the live value, so a later refresh does not bring
        // the design text back. Writing shown_text as well makes the value appear without waiting
        // for that refresh.
        t.has_live_text = 1;
        copyText(t.shown_text, value);
    }

    // ---- text items ---------------------------------------------------------
    string_draw* nextText() {
        // Checked before any field is written, so a full table leaves the model unchanged. The
        // slot is not claimed until finishText moves next_text on; until then another call returns
        // the same one.
        if (model_.next_text < 0 || model_.next_text >= kTextCount) {
            refused("text table full");
            return nullptr;
        }
        return &model_.texts[static_cast<size_t>(model_.next_text)];
    }

    void finishText(string_draw& t) {
        // Must come after setText, since it copies the finished text into what is shown. A live
        // value left from the slot's earlier use is switched off.
        copyText(t.shown_text, textOf(t.text));
        t.has_live_text = 0;
        const int index = model_.next_text++;
        t.enabled = 1;
        t.visible = 1;
        // The following slot becomes visible but is not enabled here. The last slot has no
        // follower, hence the test.
        if (index + 1 < kTextCount) model_.texts[static_cast<size_t>(index + 1)].visible = 1;
        applied();
    }

    // A new text replaces whatever the slot held: its metrics start afresh.
    static void measureNew(string_draw& t) {
        // Measuring never lowers the widest line, so without the reset a short text would inherit
        // the width of a longer one held here before.
        t.widest_line = 0;
        measureTextItem(t);
    }

    void setText(string_draw& t, std::string_view text) {
        // Clears the whole buffer so that no bytes of a longer earlier text remain behind the new
        // NUL.
        std::memset(t.text, 0, sizeof t.text);
        const size_t n = copyText(t.text, text);
        // The copy stops at a character boundary, so the cut is recognised by comparing lengths.
        // text_length is the number of bytes kept, not of those given.
        if (n < text.size()) in_.noteCut();
        t.text_length = static_cast<int32_t>(n);
    }

    void staticText(int fontSize) {
        string_draw* t = nextText();
        if (t == nullptr) return;
        t->font_size = static_cast<uint8_t>(fontSize);
        t->box_height = fontSize * scale_;
        t->colour = w_.signedNumber(1);
        t->x = pixelX(2);
        t->y = pixelY(3);
        // The word count alone separates the two forms. Size, colour, x, y and text make five
        // words; a sixth means that an id stands before the text and the item can take live
        // values.
        if (w_.count() == 6) {
            t->data_id = static_cast<uint8_t>(w_.number(4));
            setText(*t, w_.text(5));
            t->text_kind = kStaticControllable;
        } else {
            t->data_id = 50;
            setText(*t, w_.text(4));
            t->text_kind = kStaticConstant;
        }
        measureNew(*t);
        finishText(*t);
    }

    void scrollingText(int fontSize) {
        string_draw* t = nextText();
        if (t == nullptr) return;
        t->font_size = static_cast<uint8_t>(fontSize);
        t->colour = w_.signedNumber(1);
        t->x = pixelX(2);
        t->y = pixelY(3);
        t->box_width = scaled(w_.number(4), scale_);
        t->box_height = scaled(w_.number(5), scale_);
        // The inverse of what the writer does: 25 gives a term of 5. A speed above 30 wraps in
        // unsigned arithmetic and the cast makes it negative, so 40 gives -10.
        t->speed_term = static_cast<int32_t>(30u - w_.number(6));
        // Only the low byte is kept, and the test on 50 further down works on that byte.
        t->data_id = static_cast<uint8_t>(w_.number(7));
        t->direction = static_cast<uint8_t>(w_.number(8));
        // The writer splits long texts into 64-byte pieces; they join again without blanks.
        std::string joined(w_.text(9));
        joined += w_.text(10);
        joined += w_.text(11);
        setText(*t, joined);
        measureNew(*t);
        // The id also carries the kind. Values 0 to 49 are controllable and stay as they are; from
        // 50 on the text is constant and 50 is taken off, so 7 stays 7 while 60 becomes a constant
        // text with id 10.
        if (t->data_id < 50) {
            t->text_kind = kScrollingControllable;
        } else {
            t->data_id = static_cast<uint8_t>(t->data_id - 50);
            t->text_kind = kScrollingConstant;
        }
        finishText(*t);
    }

    void plainText() {
        string_draw* t = nextText();
        if (t == nullptr) return;
        // Sets a fixed font size of 16. The kind, id and line metrics are not set here, so the
        // slot's existing values stay.
        t->font_size = 16;
        t->colour = w_.signedNumber(1);
        t->x = pixelX(2);
        t->y = pixelY(3);
        setText(*t, w_.text(4));
        finishText(*t);
    }

    // ---- shapes -------------------------------------------------------------
    // The next slot of a group, or null (refused) when the group is full.
    Digit_unit* nextSlot(ElementGroup group, int32_t counter, int& index) {
        // The counter is relative to the group: counter 2 in a group that starts at element 30
        // gives index 32. On refusal `index` is left alone. The caller moves the counter on itself
        // once the slot is filled.
        if (counter < 0 || counter >= group.size()) {
            refused("element group full");
            return nullptr;
        }
        index = group.first + counter;
        return &model_.elements[static_cast<size_t>(index)];
    }

    void dotBlock() {
        int index = 0;
        Digit_unit* e = nextSlot(group::kDotBlocks, model_.next_dot_block, index);
        if (e == nullptr) return;
        e->type = kDotBlock;
        e->colour = static_cast<uint8_t>(w_.number(1));
        e->x = pixelX(2);
        e->y = pixelY(3);
        // One number gives both sides, and the writer stores the height as that number.
        e->width = e->height = scaled(w_.number(4), scale_);
        e->digit_size = 1;
        ++model_.next_dot_block;
        detail::showFilledSlot(model_, group::kDotBlocks, index);
        applied();
    }

    void line() {
        const uint32_t x1 = w_.number(2), y1 = w_.number(3), x2 = w_.number(4), y2 = w_.number(5);
        // An open table comes first: its `l` lines are erase lines and must not take a slot in a
        // line group. Of the rest, equal x with different y means vertical; a line whose two ends
        // coincide stays horizontal with length 0.
        if (model_.table_build.in_table) return tableEraseLine();
        if (x1 == x2 && y1 != y2) return verticalLine();
        int index = 0;
        Digit_unit* e = nextSlot(group::kHorizontalLines, model_.next_line, index);
        if (e == nullptr) return;
        e->type = kHorizontalLine;
        e->colour = static_cast<uint8_t>(w_.number(1));
        e->x = pixelX(2);
        e->y = pixelY(3);
        // From dot 5 to dot 15 at scale 4 this is 40 pixels, while the height below receives the
        // plain 10. An end left of the start gives a negative width.
        e->width = scaledDifference(x2, x1, scale_);
        e->height = static_cast<int32_t>(x2 - x1);  // not scaled
        e->digit_size = e->width;
        ++model_.next_line;
        detail::showFilledSlot(model_, group::kHorizontalLines, index);
        applied();
    }

    // The writer stores a vertical line as an `l` line with x1 = x2; it
    // comes back as a vertical line rather than a horizontal one of length 0.
    void verticalLine() {
        int index = 0;
        Digit_unit* e = nextSlot(group::kVerticalLines, model_.next_vertical_line, index);
        if (e == nullptr) return;
        e->type = kVerticalLine;
        e->colour = static_cast<uint8_t>(w_.number(1));
        e->x = pixelX(2);
        e->y = pixelY(3);
        e->height = scaledDifference(w_.number(5), w_.number(3), scale_);
        e->digit_size = e->height;
        ++model_.next_vertical_line;
        detail::showFilledSlot(model_, group::kVerticalLines, index);
        applied();
    }

    void circle() {
        int index = 0;
        Digit_unit* e = nextSlot(group::kCircles, model_.next_circle, index);
        if (e == nullptr) return;
        e->type = kCircle;
        e->kind = kind::kCircleKind;
        e->colour = static_cast<uint8_t>(w_.number(1));
        e->x = pixelX(2);
        e->y = pixelY(3);
        e->width = e->height = scaled(w_.number(4), scale_);
        e->digit_size = e->height;
        ++model_.next_circle;
        detail::showFilledSlot(model_, group::kCircles, index);
        applied();
    }

    void rectangle() {
        // Between `begin` and `end` an `r` line describes a cell of the table and not a rectangle
        // of its own.
        if (model_.table_build.in_table) return tableCell();
        int index = 0;
        Digit_unit* e = nextSlot(group::kRectangles, model_.next_rectangle, index);
        if (e == nullptr) return;
        e->type = kRectangle;
        e->colour = static_cast<uint8_t>(w_.number(1));
        e->x = pixelX(2);
        e->y = pixelY(3);
        e->width = scaledDifference(w_.number(4), w_.number(2), scale_);
        e->height = scaledDifference(w_.number(5), w_.number(3), scale_);
        e->digit_size = e->width;
        ++model_.next_rectangle;
        detail::showFilledSlot(model_, group::kRectangles, index);
        applied();
    }

    // ---- tables -------------------------------------------------------------
    Digit_unit* openTable() {
        if (model_.next_table < 0 || model_.next_table >= group::kTables.size()) {
            refused("table group full");
            return nullptr;
        }
        // Returns the same element for every line of a table, because next_table moves on only in
        // endTable.
        return &model_.elements[static_cast<size_t>(group::kTables.first + model_.next_table)];
    }

    void beginTable() {
        TableBuild& tb = model_.table_build;
        // Only the build state is set; the element itself is first touched by the first cell. A
        // second `begin` before `end` starts counting again on the same element.
        tb.in_table = 1;
        tb.cell_counter = 0;
        tb.column_cursor = 0;
        tb.row_cursor = 0;
        tb.declared_columns = w_.signedNumber(2);
        tb.declared_rows = w_.signedNumber(3);
        // The unsigned numbers are compared, so a count that turns negative as a signed value is
        // also noted as cut.
        if (w_.number(2) > kTableLines || w_.number(3) > kTableLines) in_.noteCut();  // only 50 fit
        applied();
    }

    void tableCell() {
        TableBuild& tb = model_.table_build;
        Digit_unit* table = openTable();
        if (table == nullptr) return;
        // This also protects the remainder taken below from a division by zero.
        if (tb.declared_rows <= 0) return;  // a table of 0 rows takes no cells
        const bool fits = tb.column_cursor >= 0 && tb.column_cursor < kTableLines && tb.row_cursor >= 0 &&
                          tb.row_cursor < kTableLines;
        table->type = kTable;
        // Each cell rewrites the width of its column and the height of its row, so the last cell
        // read decides. Cells past the arrays are not stored, but the cursors still advance and
        // later cells keep their places.
        if (fits) {
            table->column_widths[tb.column_cursor] = scaledDifference(w_.number(4), w_.number(2), scale_);
            table->row_heights[tb.row_cursor] = scaledDifference(w_.number(5), w_.number(3), scale_);
        } else {
            in_.noteCut();
        }
        // The first cell's corner is the corner of the table, and all erase lines are measured
        // from it. Erase lines left from an earlier use of the element are removed here.
        if (tb.cell_counter == 0) {
            table->colour = static_cast<uint8_t>(w_.number(1));
            table->x = pixelX(2);
            table->y = pixelY(3);
            table->digit_size = scaledDifference(w_.number(4), w_.number(2), scale_);
            table->table_columns = static_cast<uint8_t>(std::clamp(tb.declared_columns, 0, kTableLines));
            table->table_rows = static_cast<uint8_t>(std::clamp(tb.declared_rows, 0, kTableLines));
            table->erase_line_count = 0;
            for (erase_line& line : table->erase_lines) line = erase_line{};
        }
        ++tb.cell_counter;
        // Cells arrive column by column. With 3 declared rows the first two cells step down, and
        // the third gives 3 % 3 = 0 and moves to the top of the next column.
        if (tb.cell_counter % tb.declared_rows == 0) {
            ++tb.column_cursor;
            tb.row_cursor = 0;
        } else {
            ++tb.row_cursor;
        }
        applied();
    }

    // Inside a table, an `l` line in the eraser colour is one of its erase
    // lines (as the writer stores them); other lines have no effect there.
    void tableEraseLine() {
        // Compares the low byte only, the same part of the colour number that the shapes store.
        if ((w_.number(1) & 0xFF) != kEraser) return;
        Digit_unit* table = openTable();
        if (table == nullptr) return;
        // The ends are stored relative to the table's corner, which is not known before the first
        // cell.
        if (model_.table_build.cell_counter == 0) return;  // no table corner yet
        if (table->erase_line_count >= kTableLines) return refused("table erase lines full");
        // Takes the first free entry and not the one at the count, as entries in use need not be
        // contiguous.
        erase_line* slot = nullptr;
        for (erase_line& l : table->erase_lines) {
            if (!l.in_use) {
                slot = &l;
                break;
            }
        }
        if (slot == nullptr) return refused("table erase lines full");
        const int32_t px1 = pixelX(2), py1 = pixelY(3), px2 = pixelX(4), py2 = pixelY(5);
        slot->in_use = 1;
        // Stored as corner minus point: a table at 1 and an end at 41 give -40, and the writer's 1
        // - (-40) returns 41. The unsigned detour makes an overflow wrap instead of being
        // undefined.
        slot->x1 = static_cast<int32_t>(static_cast<uint32_t>(table->x) - static_cast<uint32_t>(px1));
        slot->y1 = static_cast<int32_t>(static_cast<uint32_t>(table->y) - static_cast<uint32_t>(py1));
        slot->x2 = static_cast<int32_t>(static_cast<uint32_t>(table->x) - static_cast<uint32_t>(px2));
        slot->y2 = static_cast<int32_t>(static_cast<uint32_t>(table->y) - static_cast<uint32_t>(py2));
        // The cell it belongs to: the one just left of the line's start (a
        // merge line lies on the right border of its cell) in the row of its start.
        slot->column = cellIndex(table->column_widths, table->table_columns, int64_t{px1} - 1 - table->x);
        slot->row = cellIndex(table->row_heights, table->table_rows, int64_t{py1} - table->y);
        ++table->erase_line_count;
        applied();
    }

    // Adds up the sizes until the offset lies before the running edge, so a cell owns its start
    // but not its end. Offsets past the last edge give the last cell, and a count of 0 gives index
    // 0.
    static int32_t cellIndex(const int32_t (&sizes)[kTableLines], int count, int64_t offset) {
        int64_t edge = 0;
        const int n = std::clamp(count, 0, kTableLines);
        for (int i = 0; i < n; ++i) {
            edge += sizes[i];
            if (offset < edge) return i;
        }
        return n > 0 ? n - 1 : 0;
    }

    void endTable() {
        TableBuild& tb = model_.table_build;
        if (!tb.in_table) return;  // no table open: nothing to close
        // The build state is reset below even when the group is full. Otherwise in_table would
        // stay set and later `l` and `r` lines would still be taken as parts of a table.
        const bool filled = model_.next_table >= 0 && model_.next_table < group::kTables.size();
        if (filled) {
            const int index = group::kTables.first + model_.next_table;
            ++model_.next_table;
            detail::showFilledSlot(model_, group::kTables, index);
        }
        tb.in_table = 0;
        tb.declared_columns = 0;
        tb.declared_rows = 0;
        if (filled) applied();
        else refused("table group full");
    }

    CommandInterpreter& in_;
    ScreenModel& model_;
    // Held by reference, so the words must outlive the command.
    const Words& w_;
    const uint8_t scale_;
};

}  // namespace

int ledHandler(CommandInterpreter& interpreter, int /*callerTag*/, int wordCount, const char (*words)[kWordBytes],
               int /*reserved*/) {
    // A named local, because LedCommand keeps a reference to it while it runs. The return value is
    // 0 in every case; the outcome of a line travels through noteResult.
    const Words w(wordCount, words);
    LedCommand(interpreter, w).run();
    return 0;
}

}  // namespace signdesk
