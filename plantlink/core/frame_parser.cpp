#include "plantlink/core/frame_parser.h"

#include <cstring>
#include <utility>

namespace plantlink {

namespace {
const uint8_t kSyncBytes[4] = {0x5A, 0xA5, 0x5A, 0xA5};
}

void CFrameParser::resetFrame() {
    frame_.clear();
    expected_ = 0;
    collecting_ = false;
    complete_ = false;
}

void CFrameParser::reset() {
    resetFrame();
    pending_.clear();
    pendingStart_ = 0;
}

CFrameParser::Status CFrameParser::fail() {
    reset();
    return Status::Failed;
}

void CFrameParser::takeFrame(CByteBuffer& out) {
    std::swap(out, frame_);
    resetFrame();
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

CFrameParser::Status CFrameParser::feed(std::span<const uint8_t> chunk) {
    if (complete_) resetFrame();
    if (collecting_) {
        const size_t missing = expected_ - frame_.size();
        const size_t take = chunk.size() < missing ? chunk.size() : missing;
        if (!frame_.append(chunk.first(take))) return fail();
        if (frame_.size() < expected_) return Status::NeedMore;
        if (!keep(chunk.subspan(take))) return fail();
        collecting_ = false;
        complete_ = true;
        return Status::Complete;
    }
    size_t used = 0;
    if (pendingBytes() == 0) {
        // The common case: nothing kept, so the chunk is scanned where it
        // lies and only its unsettled tail is copied.
        pending_.clear();
        pendingStart_ = 0;
        const Status status = scan(chunk, used);
        if (status == Status::Failed) return status;
        if (!keep(chunk.subspan(used))) return fail();
        return status;
    }
    if (!keep(chunk)) return fail();
    const Status status = scan(pending_.bytes().subspan(pendingStart_), used);
    if (status == Status::Failed) return status;
    pendingStart_ += used;
    if (pendingStart_ == pending_.size()) {
        pending_.clear();
        pendingStart_ = 0;
    }
    return status;
}

CFrameParser::Status CFrameParser::scan(std::span<const uint8_t> bytes, size_t& used) {
    const size_t size = bytes.size();
    used = 0;
    if (size < kHeaderSize) return Status::NeedMore;
    const uint8_t* data = bytes.data();
    size_t at = 0;
    for (;;) {
        // In a clean stream the next frame starts right here; only garbage
        // needs the search.
        const void* found = std::memcmp(data + at, kSyncBytes, sizeof kSyncBytes) == 0
                                ? data + at
                                : ::memmem(data + at, size - at, kSyncBytes, sizeof kSyncBytes);
        if (found == nullptr) {
            // No sync word: only the last 3 bytes can still start one.
            used = size - 3;
            return Status::NeedMore;
        }
        at = static_cast<size_t>(static_cast<const uint8_t*>(found) - data);
        if (size - at < kHeaderSize) {
            used = at;
            return Status::NeedMore;
        }
        const auto header = decodeHeader({data + at, kHeaderSize});
        if (!header) {
            ++at;  // resume one byte further
            continue;
        }
        header_ = *header;
        const size_t length = header->length;
        if (size - at >= length) {
            if (!frame_.append(data + at, length)) return fail();
            used = at + length;
            complete_ = true;
            return Status::Complete;
        }
        if (!frame_.append(data + at, size - at)) return fail();
        used = size;
        expected_ = length;
        collecting_ = true;
        return Status::NeedMore;
    }
}

std::span<uint8_t> CFrameParser::spaceForRest() {
    if (!collecting_) return {};
    const size_t missing = expected_ - frame_.size();
    uint8_t* room = frame_.reserveTail(missing);
    return room ? std::span<uint8_t>(room, missing) : std::span<uint8_t>{};
}

CFrameParser::Status CFrameParser::collected(size_t count) {
    const size_t missing = expected_ - frame_.size();
    frame_.extend(count < missing ? count : missing);
    if (frame_.size() < expected_) return Status::NeedMore;
    collecting_ = false;
    complete_ = true;
    return Status::Complete;
}

}  // namespace plantlink
