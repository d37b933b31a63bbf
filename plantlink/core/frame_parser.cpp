#include "plantlink/core/frame_parser.h"

#include <utility>

#include "plantlink/core/wire.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plantlink {

namespace {

// Offset of the first sync word wholly inside bytes, or size when there is
// none. Between frames of a damaged stream this runs over every byte, so it
// looks at 16 starting offsets at a time where the processor allows.
size_t findSyncWord(const uint8_t* data, size_t size) {
    if (size < 4) return size;
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i lowByte = _mm_set1_epi8(0x5A);
    const __m128i highByte = _mm_set1_epi8(static_cast<char>(0xA5));
    auto load = [&](size_t offset) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset)); };
    for (; at + 19 <= size; at += 16) {
        const __m128i both = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(load(at), lowByte),
                                                         _mm_cmpeq_epi8(load(at + 1), highByte)),
                                           _mm_and_si128(_mm_cmpeq_epi8(load(at + 2), lowByte),
                                                         _mm_cmpeq_epi8(load(at + 3), highByte)));
        if (const int mask = _mm_movemask_epi8(both)) return at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; at + 4 <= size; ++at)
        if (loadLe<uint32_t>(data + at) == kSyncWord) return at;
    return size;
}

}  // namespace

void CFrameParser::resetFrame() {
    frame_ = {};
    if (!assembly_.empty()) assembly_.clear();
    expected_ = 0;
    collecting_ = false;
    complete_ = false;
}

void CFrameParser::reset() {
    resetFrame();
    pending_.clear();
    pendingStart_ = 0;
    unread_ = {};
}

CFrameParser::Status CFrameParser::fail() {
    reset();
    return Status::Failed;
}

bool CFrameParser::takeFrame(CByteBuffer& out) {
    bool ok = true;
    if (!frame_.empty() && frame_.data() == assembly_.data()) {
        std::swap(out, assembly_);
    } else {
        out.clear();
        ok = out.append(frame_);
    }
    ok = ok && keepUnread();
    resetFrame();
    if (!ok) {
        out.clear();
        reset();
    }
    return ok;
}

// Adds bytes behind the unsettled ones, first dropping the settled prefix.
bool CFrameParser::keep(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return true;
    if (pendingStart_ > 0) {
        pending_.consume(pendingStart_);
        pendingStart_ = 0;
    }
    return pending_.append(bytes);
}

bool CFrameParser::keepUnread() {
    const auto bytes = std::exchange(unread_, {});
    return keep(bytes);
}

// The scan runs once per delivered frame: inlined into its callers, it
// costs no call and register saving per frame.
[[gnu::always_inline]] inline CFrameParser::Status CFrameParser::scan(std::span<const uint8_t> bytes, size_t& used) {
    const size_t size = bytes.size();
    used = 0;
    if (size < kHeaderSize) return Status::NeedMore;
    const uint8_t* data = bytes.data();
    size_t at = 0;
    for (;;) {
        // In a clean stream the next frame starts right here; only garbage
        // needs the search.
        if (loadLe<uint32_t>(data + at) != kSyncWord) at += findSyncWord(data + at, size - at);
        if (at == size) {
            // No sync word: only the last 3 bytes can still start one.
            used = size - 3;
            return Status::NeedMore;
        }
        if (size - at < kHeaderSize) {
            used = at;
            return Status::NeedMore;
        }
        if (!decodeHeaderBehindSync(data + at, header_)) {
            ++at;  // resume one byte further
            continue;
        }
        const size_t length = header_.length;
        if (size - at >= length) {
            frame_ = bytes.subspan(at, length);
            used = at + length;
            complete_ = true;
            return Status::Complete;
        }
        // The frame goes on in a later chunk: reassemble it in own storage.
        assembly_.clear();
        if (!assembly_.append(data + at, size - at)) return fail();
        used = size;
        expected_ = length;
        collecting_ = true;
        return Status::NeedMore;
    }
}

// Scans bytes of the caller's chunk where they lie; only an unsettled tail
// is copied, and only when no complete frame was found in front of it.
[[gnu::always_inline]] inline CFrameParser::Status CFrameParser::scanInPlace(std::span<const uint8_t> bytes) {
    size_t used = 0;
    const Status status = scan(bytes, used);
    if (status == Status::Failed) return status;
    if (status == Status::Complete) {
        unread_ = bytes.subspan(used);
        return status;
    }
    unread_ = {};
    if (!keep(bytes.subspan(used))) return fail();
    return status;
}

CFrameParser::Status CFrameParser::feed(std::span<const uint8_t> chunk) {
    if (complete_) resetFrame();
    if (collecting_) {
        const size_t missing = expected_ - assembly_.size();
        const size_t take = chunk.size() < missing ? chunk.size() : missing;
        if (!assembly_.append(chunk.first(take))) return fail();
        if (assembly_.size() < expected_) return Status::NeedMore;
        unread_ = chunk.subspan(take);
        frame_ = assembly_.bytes();
        collecting_ = false;
        complete_ = true;
        return Status::Complete;
    }
    if (!chunk.empty()) {
        // The bytes of the previous chunk come first; the caller may be about
        // to reuse its storage.
        if (!keepUnread()) return fail();
        if (pendingBytes() == 0) {
            pending_.clear();
            pendingStart_ = 0;
            return scanInPlace(chunk);
        }
        if (!keep(chunk)) return fail();
        return scanKept();
    }
    if (!unread_.empty()) return scanInPlace(unread_);
    return scanKept();
}

CFrameParser::Status CFrameParser::scanKept() {
    if (pendingBytes() == 0) return Status::NeedMore;
    size_t used = 0;
    const Status status = scan(pending_.bytes().subspan(pendingStart_), used);
    if (status == Status::Failed) return status;
    pendingStart_ += used;
    // A complete frame is viewed in the kept bytes: they stay until the next
    // feed() even when all of them are settled.
    if (status == Status::NeedMore && pendingStart_ == pending_.size()) {
        pending_.clear();
        pendingStart_ = 0;
    }
    return status;
}

std::span<uint8_t> CFrameParser::spaceForRest() {
    if (!collecting_) return {};
    const size_t missing = expected_ - assembly_.size();
    uint8_t* room = assembly_.reserveTail(missing);
    return room ? std::span<uint8_t>(room, missing) : std::span<uint8_t>{};
}

CFrameParser::Status CFrameParser::collected(size_t count) {
    const size_t missing = expected_ - assembly_.size();
    assembly_.extend(count < missing ? count : missing);
    if (assembly_.size() < expected_) return Status::NeedMore;
    frame_ = assembly_.bytes();
    collecting_ = false;
    complete_ = true;
    return Status::Complete;
}

}  // namespace plantlink
