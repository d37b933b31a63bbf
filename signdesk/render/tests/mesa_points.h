#pragma once
// Which window pixels a square GL point covers on Mesa's software renderer,
// measured once under Xvfb with this program's projection (one unit per
// pixel, Y downward): a point of size s at integer (x, y) covers columns
// x - floor(s/2) .. x + ceil(s/2) - 1 and rows y - ceil(s/2) .. y + floor(s/2) - 1.
// Size 2: (x-1..x, y-1..y); size 3: (x-1..x+1, y-2..y); size 4: (x-2..x+1, y-2..y+1).
namespace signdesk::testing {

struct PixelSpan {
    int firstColumn, lastColumn, firstRow, lastRow;
};

inline PixelSpan mesaPointCoverage(int x, int y, int size) {
    const int down = size / 2, up = (size + 1) / 2;
    return {x - down, x + up - 1, y - up, y + down - 1};
}

}  // namespace signdesk::testing
