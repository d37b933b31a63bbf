/*
 * Keeps bytes in one realloc'd block, of which the first size_ bytes are content and the rest is
 * spare room. The appending methods and reserveTail() go through reserveFor(), which enforces the
 * size limit and may move the block, so pointers taken earlier must not be used after it.
 * Shrinking moves or recounts content and leaves the capacity alone, except for clear().
 */
#include "plantlink/core/byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace plantlink {

CByteBuffer::~CByteBuffer() { std::free(data_); }

CByteBuffer::CByteBuffer(CByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

CByteBuffer& CByteBuffer::operator=(CByteBuffer&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

bool CByteBuffer::reserveFor(size_t count) {
    // Subtracting avoids the overflow that size_ + count could have.
    if (count > kMaxSize - size_) return false;
    if (capacity_ - size_ >= count) return true;
    // Whole steps: 16384 bytes add one step, 20000 add two (32768).
    size_t grow = count > kGrowthStep ? kGrowthStep * (count / kGrowthStep + 1) : kGrowthStep;
    size_t wanted = capacity_ + grow;
    // Capping still leaves enough room, as the first check bounded size_ + count.
    if (wanted > kMaxSize) wanted = kMaxSize;
    // On failure realloc leaves the old block intact, so the content survives.
    void* p = std::realloc(data_, wanted);
    if (p == nullptr) return false;
    data_ = static_cast<uint8_t*>(p);
    capacity_ = wanted;
    return true;
}

bool CByteBuffer::append(const void* bytes, size_t count) {
    if (count == 0) return true;
    if (bytes == nullptr || !reserveFor(count)) return false;
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
    return true;
}

uint8_t* CByteBuffer::reserveTail(size_t count) {
    if (count > 0 && !reserveFor(count)) return nullptr;
    return data_ + size_;
}

bool CByteBuffer::appendZeros(size_t count) {
    if (count == 0) return true;
    if (!reserveFor(count)) return false;
    std::memset(data_ + size_, 0, count);
    size_ += count;
    return true;
}

void CByteBuffer::consume(size_t count) {
    if (count >= size_) {
        size_ = 0;
        return;
    }
    // Source and target can overlap, which memcpy does not allow.
    std::memmove(data_, data_ + count, size_ - count);
    size_ -= count;
}

void CByteBuffer::truncate(size_t count) {
    if (count < size_) size_ = count;
}

void CByteBuffer::clear() {
    size_ = 0;
    if (capacity_ > kKeepLimit) {
        std::free(data_);
        data_ = nullptr;
        capacity_ = 0;
    }
}

}  // namespace plantlink
