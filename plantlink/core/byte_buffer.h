// CByteBuffer: the growable byte buffer of every request and reply.
// It never holds more than kMaxSize bytes; an append that would pass that
// fails and leaves the buffer as it was. Storage grows in steps of 16 KiB and
// survives clear() unless it grew beyond 64 KiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace plantlink {

class CByteBuffer {
public:
    static constexpr size_t kGrowthStep = 16384;
    static constexpr size_t kMaxSize = 0x400100;
    static constexpr size_t kKeepLimit = 65536;

    CByteBuffer() = default;
    ~CByteBuffer();
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;
    CByteBuffer(CByteBuffer&& other) noexcept;
    CByteBuffer& operator=(CByteBuffer&& other) noexcept;

    bool append(const void* bytes, size_t count);
    bool append(std::span<const uint8_t> bytes) { return append(bytes.data(), bytes.size()); }
    bool appendZeros(size_t count);
    template <typename T>
    bool appendValue(const T& v) {
        return append(&v, sizeof v);
    }
    // Room for count more bytes behind the content, left unwritten until
    // extend() counts them in; null when the buffer cannot grow so far.
    uint8_t* reserveTail(size_t count);
    // Counts in count bytes written into the room reserveTail() gave.
    void extend(size_t count) { size_ += count; }
    // Removes the first count bytes (all when count >= size).
    void consume(size_t count);
    // Shortens the content to count bytes (no effect when already shorter).
    void truncate(size_t count);
    // Empties the buffer; storage is released when the capacity passed 64 KiB.
    void clear();

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    std::span<const uint8_t> bytes() const { return {data_, size_}; }
    std::span<uint8_t> mutableBytes() { return {data_, size_}; }

private:
    bool reserveFor(size_t count);
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace plantlink
