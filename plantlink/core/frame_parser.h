// CFrameParser: finds and reassembles one frame from the received byte
// chunks. Garbage is skipped by the sync-word scan, headers with a wrong CRC
// or an impossible length are skipped one byte at a time, and bytes received
// after a complete frame are kept for the next one.
#pragma once

#include <cstdint>
#include <span>

#include "byte_buffer.h"

namespace plantlink {

class CFrameParser {
public:
    enum class Status { NeedMore, Complete, Failed };

    // Takes one received chunk. Complete: frame() holds one whole frame until
    // the next feed() or reset(). Failed: a buffer could not grow (the state
    // was reset).
    Status feed(std::span<const uint8_t> chunk);

    std::span<const uint8_t> frame() const { return frame_.bytes(); }

    // Drops a partial or delivered frame; bytes kept for the next frame stay.
    void resetFrame();
    // Drops everything (after a link failure).
    void reset();

    bool collecting() const { return collecting_; }
    size_t pendingBytes() const { return accumulation_.size(); }

private:
    Status scan();
    CByteBuffer frame_;
    CByteBuffer accumulation_;
    size_t expected_ = 0;
    bool collecting_ = false;
    bool complete_ = false;
};

}  // namespace plantlink
