#pragma once
// One item's painter output kept between frames: the blocks its points
// covered, under the key of everything the painter read (the item's record,
// the dot scale, the clock reading it shows, and the canvas colour and point
// size it started from where its points took them). A frame whose key for
// the item is byte for byte the same draws the kept blocks instead of
// running the painter.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "signdesk/render/block_output.h"
#include "signdesk/render/canvas.h"

namespace signdesk::render {

struct KeptDots {
    std::vector<uint8_t> key;  // the record's bytes; empty: nothing kept yet
    uint32_t reading = 0;      // the clock reading shown
    uint8_t dotScale = 0;
    // False when the painter's output for this key cannot be kept as blocks
    // (it is drawn live each frame until the key changes).
    bool keepable = false;
    std::vector<PixelRect> rects;  // in drawing order
    PixelArea bounds;              // of all rects
    Rgb colourAfter;               // canvas state the painter left behind
    float pointSizeAfter = 1.f;
    uint64_t version = 0;  // changes whenever rects change

    // The canvas state the painter started from, where its points used it.
    bool usesColourIn = false, usesPointSizeIn = false;
    Rgb colourIn;
    float pointSizeIn = 1.f;

    bool matches(std::span<const uint8_t> record, uint32_t clockReading, uint8_t scale, Rgb colour,
                 float pointSize) const {
        return !key.empty() && reading == clockReading && dotScale == scale && key.size() == record.size() &&
               std::equal(record.begin(), record.end(), key.begin()) && (!usesColourIn || colour == colourIn) &&
               (!usesPointSizeIn || pointSize == pointSizeIn);
    }
};

}  // namespace signdesk::render
