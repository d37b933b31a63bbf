/*
 * Draws decimal numbers as seven-segment digits in three stroke weights. drawNumber splits the
 * value into digits, works out their size and spacing, and calls one painter from a table built at
 * compile time for each digit. The painter looks up the digit's segments and plots them dot by dot
 * through Box, in the style its template argument names. The decimal point is drawn separately,
 * from unwrapped sizes.
 */
#include "signdesk/render/digits.h"

namespace signdesk::render {
namespace {

// A is the top bar, then clockwise: B upper right, C lower right, D bottom, E lower left, F upper
// left; G is the middle bar.
enum Segment : uint8_t { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

constexpr uint8_t kSegmentsOfDigit[10] = {
    A | B | C | D | E | F,      // 0
    B | C,                      // 1
    A | B | G | E | D,          // 2
    A | B | G | C | D,          // 3
    F | G | B | C,              // 4
    A | F | G | C | D,          // 5
    A | F | G | E | C | D,      // 6
    A | B | C,                  // 7
    A | B | C | D | E | F | G,  // 8
    A | B | C | D | F | G,      // 9
};

// Both ends of a run are included, so the digit spans columns 0 to w and rows 0 to h, with the
// middle bar on row m. Positions step by one pixel whatever the dot scale; a run whose end lies
// before its start plots nothing.
struct Box {
    const Surface& s;
    uint8_t code;
    int x, y, w, h, m;

    void row(int r, int from, int to) const {
        for (int c = from; c <= to; ++c) plotDot(s, code, x + c, y + r);
    }
    void column(int c, int from, int to) const {
        for (int r = from; r <= to; ++r) plotDot(s, code, x + c, y + r);
    }
};

void thinSegments(const Box& b, uint8_t segments) {
    const int w = b.w, h = b.h, m = b.m;
    if (segments & A && w > 1) b.row(0, 1, w - 1);
    if (segments & B && h >= 4) b.column(w, 1, m - 1);
    if (segments & C) b.column(w, m + 1, h - 1);
    if (segments & D && w > 1) b.row(h, 1, w - 1);
    if (segments & E) b.column(0, m + 1, h - 1);
    if (segments & F && h >= 4) b.column(0, 1, m - 1);
    if (segments & G && w > 1) b.row(m, 1, w - 1);
}

// Strokes are two dots thick and grow outwards: the top bar also uses row -1, the left side column
// -1 and the right side column w + 1.
void mediumSegments(const Box& b, uint8_t segments) {
    const int w = b.w, h = b.h, m = b.m;
    auto horizontal = [&](int lower) {
        if (w > 1) {
            b.row(lower - 1, 1, w - 1);
            b.row(lower, 1, w - 1);
        }
    };
    auto vertical = [&](int left, int from, int to) {
        b.column(left, from, to);
        b.column(left + 1, from, to);
    };
    if (segments & A) horizontal(0);
    if (segments & B && h > 5) vertical(w, 1, m - 2);
    if (segments & C) vertical(w, m + 1, h - 2);
    if (segments & D) horizontal(h);
    if (segments & E) vertical(-1, m + 1, h - 2);
    if (segments & F && h > 5) vertical(-1, 1, m - 2);
    if (segments & G) horizontal(m);
}

// Strokes are three dots thick, with the outer two a dot shorter at each end. At w = 8 the centre
// of a bar covers columns 1 to 7 and its neighbours 2 to 6.
void thickSegments(const Box& b, uint8_t segments) {
    const int w = b.w, h = b.h, m = b.m;
    auto horizontal = [&](int r) {
        if (w > 1) b.row(r, 1, w - 1);
        if (w > 3) {
            b.row(r - 1, 2, w - 2);
            b.row(r + 1, 2, w - 2);
        }
    };
    auto upper = [&](int c) {
        b.column(c, 0, m - 1);
        if (h > 5) {
            b.column(c - 1, 1, m - 2);
            b.column(c + 1, 1, m - 2);
        }
    };
    auto lower = [&](int c) {
        b.column(c, m + 1, h);
        if (m + 1 < h - 1) {
            b.column(c - 1, m + 2, h - 1);
            b.column(c + 1, m + 2, h - 1);
        }
    };
    if (segments & A) horizontal(0);
    if (segments & B) upper(w);
    if (segments & C) lower(w);
    if (segments & D) horizontal(h);
    if (segments & E) lower(0);
    if (segments & F) upper(0);
    if (segments & G) horizontal(m);
}

template <int Style, int Digit>
void paintDigit(const Surface& s, uint8_t code, int x, int y, uint8_t width, uint8_t height) {
    const Box box{s, code, x, y, width, height, height / 2};
    if constexpr (Style == 1) thinSegments(box, kSegmentsOfDigit[Digit]);
    if constexpr (Style == 2) mediumSegments(box, kSegmentsOfDigit[Digit]);
    if constexpr (Style == 3) thickSegments(box, kSegmentsOfDigit[Digit]);
}

template <int Style, int... Digits>
constexpr std::array<DigitPainter, 10> styleRow(std::integer_sequence<int, Digits...>) {
    return {&paintDigit<Style, Digits>...};
}

// Ten entries for each stroke, thin first: entry 17 is the medium 7. The index that drawNumber
// uses must follow this order.
constexpr DigitGlyphTable buildTable() {
    DigitGlyphTable table{};
    const auto seq = std::make_integer_sequence<int, 10>{};
    const auto thin = styleRow<1>(seq), medium = styleRow<2>(seq), thick = styleRow<3>(seq);
    for (int d = 0; d < 10; ++d) {
        table[d] = thin[d];
        table[10 + d] = medium[d];
        table[20 + d] = thick[d];
    }
    return table;
}

constexpr DigitGlyphTable kTable = buildTable();

}  // namespace

const DigitGlyphTable& digitGlyphTable() { return kTable; }

// r2 is the bottom row of a digit, 2 * size * q below y. With q = 2, size 8, y = 0 and referenceX
// = 100, the column is 100 - 4 - 2 = 94 and the rows are 28, 30 and 32.
void drawDecimalPoint(const Surface& s, uint8_t code, int referenceX, int y, uint8_t size, uint8_t stroke) {
    const int q = s.dotScale;
    const int px = referenceX - (q * size) / 4 - q;
    const int r0 = y + q * (2 * size - 2), r1 = y + q * (2 * size - 1), r2 = y + q * 2 * size;
    switch (stroke) {
        case 1:
            plotDot(s, code, px, r1);
            plotDot(s, code, px, r2);
            break;
        case 2:
            plotDot(s, code, px, r1);
            plotDot(s, code, px, r2);
            plotDot(s, code, px - q, r1);
            plotDot(s, code, px - q, r2);
            break;
        case 3:
            for (int row : {r0, r1, r2})
                for (int col : {px - q, px, px + q}) plotDot(s, code, col, row);
            break;
        default:
            break;
    }
}

void drawNumber(const Surface& s, uint8_t code, int x, int y, uint32_t value, uint8_t digits, uint8_t size,
                uint8_t stroke, uint8_t point) {
    // place has room for six digits.
    if (digits < 1 || digits > 6) return;
    const uint8_t q = s.dotScale;
    // The widths are 8-bit on the sign: big sizes wrap, as the card shows them.
    const auto width = static_cast<uint8_t>(q * size);
    const auto height = static_cast<uint8_t>(2 * size * q);
    // At size 8 and dot scale 2 this is (4 + 8 + 2) * 2 = 28 for a digit 16 wide. At size 64 the
    // height, 256, wraps to 0.
    const auto advance = static_cast<uint8_t>(static_cast<uint8_t>(size / 2 + size + 2) * q);
    // `point` counts the digits before the point: 2 in a four-digit number puts it left of the
    // third digit, as in 12.34.
    if (point != 0 && digits >= 2) drawDecimalPoint(s, code, x + point * advance, y, size, stroke);
    int place[6];
    uint32_t rest = value;
    // Filled from the right: 7 in three digits shows as 007, and 12345 in four loses its top digit
    // and shows as 2345.
    for (int k = digits - 1; k >= 0; --k) {
        place[k] = static_cast<int>(rest % 10);
        rest /= 10;
    }
    const auto& table = digitGlyphTable();
    for (int k = 0; k < digits; ++k) table[digitGlyphIndex(place[k], stroke)](s, code, x + k * advance, y, width, height);
}

}  // namespace signdesk::render
