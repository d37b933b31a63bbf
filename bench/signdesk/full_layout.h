#pragma once
// Command lines of a layout that fills every table of the screen model: 430
// texts (a quarter of them scrolling 64-character texts), every element
// group, ten tables with erase lines. The replay benchmark and the frame
// benchmark (as one card reply) both use it.
#include <string>

#include "signdesk/model.h"

namespace bench {

using signdesk::kTextCount;
namespace group = signdesk::group;

inline constexpr int kWidth = 512;
inline constexpr int kHeight = 192;

inline std::string dots(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Command lines that fill every table of the model.
inline std::string fullLayoutCommands() {
    std::string out = "led clearall \nled clearall \n";
    const std::string chinese = "\xd6\xd0\xce\xc4\xcf\xd4\xca\xbe";  // four GBK characters
    for (int i = 0; i < kTextCount; ++i) {
        const int x = (i * 37) % (kWidth - 40), y = (i * 11) % (kHeight - 20);
        switch (i % 4) {
        case 0: out += "led 16t 1 " + dots(x, y) + " Temp\\C2" + chinese + "\n"; break;
        case 1: out += "led 24t 2 " + dots(x, y) + " " + std::to_string(i % 200) + " " + chinese + "25.5\n"; break;
        case 2: out += "led 16st 0 " + dots(x, y) + " 128 16 10 " + std::to_string(50 + i % 50) + " 1 " +
                       std::string(64, 'S') + " " + chinese + chinese + "\n"; break;
        default: out += "led 32st 3 " + dots(x, y) + " 96 32 20 " + std::to_string(i % 50) + " 0 Live\\C4" + chinese + "\n"; break;
        }
    }
    for (int i = 0; i < group::kDotBlocks.size(); ++i) out += "led p_mutle 1 " + dots(i * 3, 5) + " 2\n";
    for (int i = 0; i < group::kHorizontalLines.size(); ++i) out += "led l 2 " + dots(i, 10) + " " + dots(i + 30, 10) + "\n";
    for (int i = 0; i < group::kVerticalLines.size(); ++i) out += "led l 3 " + dots(i * 2, 20) + " " + dots(i * 2, 40) + "\n";
    for (int i = 0; i < group::kCircles.size(); ++i) out += "led c 4 " + dots(20 + i * 4, 60) + " 6\n";
    for (int i = 0; i < group::kRectangles.size(); ++i) out += "led r 5 " + dots(i, 80) + " " + dots(i + 20, 95) + "\n";
    for (int t = 0; t < group::kTables.size(); ++t) {
        const int x0 = t * 40, y0 = 100;
        out += "led begin r 8 5\n";
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 5; ++r)
                out += "led r 6 " + dots(x0 + c * 4, y0 + r * 3) + " " + dots(x0 + c * 4 + 4, y0 + r * 3 + 3) + "\n";
        for (int k = 0; k < 6; ++k) out += "led l 255 " + dots(x0 + 4 + (k % 7) * 4, y0 + 1) + " " + dots(x0 + 4 + (k % 7) * 4, y0 + 2) + "\n";
        out += "led end r\n";
    }
    for (int slot = 20; slot <= 40; ++slot)  // the fixed data elements
        out += "insmod " + std::to_string(slot) + " 800 led key 1 " + dots(slot * 6, 150) + " 5 4 4 1 0 0\n";
    for (int slot = 53; slot <= 72; ++slot)  // safety-production counters
        out += "insmod " + std::to_string(slot) + " 800 led key 2 " + dots(slot * 4, 160) + " 25 4 5 2 0 0\n";
    for (int kind = 41; kind <= 190; ++kind)  // one element per register
        out += "insmod 0 800 led key 3 " + dots((kind * 3) % kWidth, 170) + " " + std::to_string(kind) + " 5 4 1 1 1\n";
    return out;
}

}  // namespace bench
