/*
 * Keeps one heap block for both directions: writes add at its end, reads copy from the position. A
 * write leaves the position at the end, so a caller seeks back before reading the same bytes. The
 * mode bits gate both, and clearing leaves them unchanged.
 */
#include "plantlink/api/serialize_stream.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace plantlink {

CSerializeStream::~CSerializeStream() { std::free(data_); }

bool CSerializeStream::write(const void* bytes, size_t length) {
    if ((mode_ & kWritable) == 0) return false;
    if (length == 0) return true;
    if (bytes == nullptr) return false;
    if (length > std::numeric_limits<int32_t>::max() - size_) return false;
    // Capacity grows in whole steps: for a length of 5000, 4096 * (5000 / 4096 + 1) adds 8192
    // bytes.
    if (capacity_ - size_ < length) {
        const size_t grow = length > kGrowthStep ? kGrowthStep * (length / kGrowthStep + 1) : kGrowthStep;
        // A failed realloc leaves the old block valid, so data_ changes only after the check and
        // the contents survive.
        void* p = std::realloc(data_, capacity_ + grow);
        if (p == nullptr) return false;
        data_ = static_cast<uint8_t*>(p);
        capacity_ += grow;
    }
    std::memcpy(data_ + size_, bytes, length);
    size_ += length;
    position_ = size_;
    return true;
}

long CSerializeStream::read(void* buffer, size_t length) {
    if ((mode_ & kReadable) == 0) return -1;
    const size_t n = std::min(length, size_ - position_);
    if (n > 0) {
        std::memcpy(buffer, data_ + position_, n);
        position_ += n;
    }
    return static_cast<long>(n);
}

bool CSerializeStream::seek(int64_t offset, int origin) {
    int64_t target;
    switch (origin) {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<int64_t>(position_) + offset;
        break;
    case 2:
        target = offset <= 0 ? static_cast<int64_t>(size_) + offset : static_cast<int64_t>(position_);
        break;
    default:
        return false;
    }
    if (target < 0) target = 0;
    if (target > static_cast<int64_t>(size_)) target = static_cast<int64_t>(size_);
    position_ = static_cast<size_t>(target);
    return true;
}

void CSerializeStream::clear() {
    size_ = 0;
    position_ = 0;
    // A block of one step is kept for the next writes.
    if (capacity_ > kGrowthStep) {
        std::free(data_);
        data_ = nullptr;
        capacity_ = 0;
    }
}

}  // namespace plantlink
