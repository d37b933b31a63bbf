// CFrameParser: finds and reassembles one frame from the received byte
// chunks. Garbage is skipped by the sync-word scan, headers with a wrong CRC
// or an impossible length are skipped one byte at a time, and bytes received
// after a complete frame are kept for the next one.
//
// A frame that lies wholly inside a received chunk is handed out as a view
// into that chunk, and the bytes behind it are read from the chunk where
// they lie; only a frame that straddles two chunks (and the unsettled tail
// of a chunk) is copied into the parser's own storage.
#pragma once

#include <cstdint>
#include <span>

#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/frame_header.h"

namespace plantlink {

class CFrameParser {
public:
    enum class Status { NeedMore, Complete, Failed };

    // Takes one received chunk (or an empty one, to look for a further frame
    // in what is kept). Complete: frame() holds one whole frame until the
    // next feed(), takeFrame(), resetFrame() or reset(). Failed: a buffer
    // could not grow (the state was reset).
    //
    // The chunk is read in place: after Complete the parser still reads the
    // bytes behind the frame from it, so the caller keeps the chunk unchanged
    // until feed() returns NeedMore or Failed, or until takeFrame() or
    // reset(). Feeding a new chunk earlier first copies what is left of the
    // previous one, which must still be readable then.
    Status feed(std::span<const uint8_t> chunk);

    std::span<const uint8_t> frame() const { return frame_; }
    // The header of the frame being collected or just completed, decoded
    // (and its checksum checked) once when its sync word was found.
    const FrameHeader& header() const { return header_; }
    // Hands the complete frame to out: a frame reassembled in the parser's
    // own storage changes hands by exchanging storage (a large reply is not
    // copied again), a frame viewed in the caller's chunk is copied. Bytes
    // left in that chunk are copied too, so the caller may reuse the chunk.
    // False (out emptied, state reset) when out could not hold the frame.
    bool takeFrame(CByteBuffer& out);

    // After Complete: true when the frame is viewed in the caller's chunk and
    // nothing of the chunk lies behind it. The caller may then read the frame
    // where it lies for as long as it keeps the chunk unchanged, and release
    // it with resetFrame(): the parser keeps nothing of that chunk.
    bool frameEndsChunk() const {
        // Neither reassembled nor viewed in the kept bytes (which stay until
        // the next feed()), and nothing behind it still to be read.
        return complete_ && unread_.empty() && pending_.empty() && frame_.data() != assembly_.data();
    }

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
    // Received bytes not yet settled: kept by the parser or still to be read
    // from the caller's last chunk.
    size_t pendingBytes() const { return pending_.size() - pendingStart_ + unread_.size(); }

private:
    // Scans bytes for the next frame; `used` tells how many of them are
    // settled (skipped, or belonging to the frame). On Complete the frame is
    // viewed in bytes; on NeedMore a started frame has been copied into
    // assembly_.
    Status scan(std::span<const uint8_t> bytes, size_t& used);
    Status fail();
    bool keep(std::span<const uint8_t> bytes);
    // Copies the unread rest of the caller's chunk into the parser's storage.
    bool keepUnread();
    Status scanKept();
    Status scanInPlace(std::span<const uint8_t> bytes);

    std::span<const uint8_t> frame_;
    // A frame that straddles chunks is reassembled here.
    CByteBuffer assembly_;
    FrameHeader header_;
    // Received bytes the parser keeps, not yet settled from pendingStart_ on:
    // skipping them only moves the start, so kept bytes holding many frames
    // are not shifted once per frame.
    CByteBuffer pending_;
    size_t pendingStart_ = 0;
    // The part of the caller's last chunk behind the delivered frame.
    std::span<const uint8_t> unread_;
    size_t expected_ = 0;
    bool collecting_ = false;
    bool complete_ = false;
};

}  // namespace plantlink
