// CFrameParser: finds and reassembles one frame from the received byte
// chunks. Garbage is skipped by the sync-word scan, headers with a wrong CRC
// or an impossible length are skipped one byte at a time, and bytes received
// after a complete frame are kept for the next one.
#pragma once

#include <cstdint>
#include <span>

#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/frame_header.h"

namespace plantlink {

class CFrameParser {
public:
    enum class Status { NeedMore, Complete, Failed };

    // Takes one received chunk. Complete: frame() holds one whole frame until
    // the next feed() or reset(). Failed: a buffer could not grow (the state
    // was reset).
    Status feed(std::span<const uint8_t> chunk);

    std::span<const uint8_t> frame() const { return frame_.bytes(); }
    // The header of the frame being collected or just completed, decoded
    // (and its checksum checked) once when its sync word was found.
    const FrameHeader& header() const { return header_; }
    // Hands the complete frame to out by exchanging storage, so a large reply
    // is not copied again; the parser continues with out's old storage.
    void takeFrame(CByteBuffer& out);

    // While collecting: room for exactly the rest of the frame, so that a
    // caller can receive straight into it and report the count through
    // collected(). Empty when the buffer cannot grow.
    std::span<uint8_t> spaceForRest();
    Status collected(size_t count);

    // Drops a partial or delivered frame; bytes kept for the next frame stay.
    void resetFrame();
    // Drops everything (after a link failure).
    void reset();

    bool collecting() const { return collecting_; }
    size_t pendingBytes() const { return pending_.size() - pendingStart_; }

private:
    // Scans bytes for the next frame; `used` tells how many of them are
    // settled (skipped, or taken into the frame).
    Status scan(std::span<const uint8_t> bytes, size_t& used);
    Status fail();
    bool keep(std::span<const uint8_t> bytes);

    CByteBuffer frame_;
    FrameHeader header_;
    // Received bytes not yet settled start at pendingStart_: skipping them
    // only moves the start, so a chunk holding many frames is not shifted
    // once per frame.
    CByteBuffer pending_;
    size_t pendingStart_ = 0;
    size_t expected_ = 0;
    bool collecting_ = false;
    bool complete_ = false;
};

}  // namespace plantlink
