#include "frame_parser.h"

#include <cstring>

#include "frame_header.h"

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
    accumulation_.clear();
}

CFrameParser::Status CFrameParser::feed(std::span<const uint8_t> chunk) {
    if (complete_) resetFrame();
    if (collecting_) {
        const size_t missing = expected_ - frame_.size();
        const size_t take = chunk.size() < missing ? chunk.size() : missing;
        if (!frame_.append(chunk.first(take))) {
            reset();
            return Status::Failed;
        }
        if (frame_.size() < expected_) return Status::NeedMore;
        if (!accumulation_.append(chunk.subspan(take))) {
            reset();
            return Status::Failed;
        }
        collecting_ = false;
        complete_ = true;
        return Status::Complete;
    }
    if (!accumulation_.append(chunk)) {
        reset();
        return Status::Failed;
    }
    return scan();
}

CFrameParser::Status CFrameParser::scan() {
    const size_t size = accumulation_.size();
    if (size < kHeaderSize) return Status::NeedMore;
    const uint8_t* data = accumulation_.data();
    for (size_t at = 0; at + 4 <= size; ++at) {
        if (std::memcmp(data + at, kSyncBytes, 4) != 0) continue;
        if (size - at < kHeaderSize) {
            accumulation_.consume(at);
            return Status::NeedMore;
        }
        const auto header = decodeHeader({data + at, kHeaderSize});
        if (!header) continue;  // resume one byte further
        const size_t length = header->length;
        if (size - at >= length) {
            if (!frame_.append(data + at, length)) {
                reset();
                return Status::Failed;
            }
            accumulation_.consume(at + length);
            complete_ = true;
            return Status::Complete;
        }
        if (!frame_.append(data + at, size - at)) {
            reset();
            return Status::Failed;
        }
        accumulation_.clear();
        expected_ = length;
        collecting_ = true;
        return Status::NeedMore;
    }
    // No sync word: only the last 3 bytes can still start one.
    accumulation_.consume(size - 3);
    return Status::NeedMore;
}

}  // namespace plantlink
