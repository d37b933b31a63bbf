// CSerializeStream: a growable byte stream with read and write modes.
// Writes append at the end and move the position there; reads copy from
// the position. CRPCStream adds the handle whose connection carries its
// calls (see rpc_call.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class CQvtApi;

namespace plantlink {

class CSerializeStream {
public:
    static constexpr uint32_t kReadable = 1;
    static constexpr uint32_t kWritable = 2;
    static constexpr size_t kGrowthStep = 4096;

    CSerializeStream() = default;
    virtual ~CSerializeStream();
    CSerializeStream(const CSerializeStream&) = delete;
    CSerializeStream& operator=(const CSerializeStream&) = delete;

    // False when the stream is not writable or cannot grow.
    bool write(const void* bytes, size_t length);
    // Bytes copied (0 at the end); -1 when the stream is not readable.
    long read(void* buffer, size_t length);
    // origin 0: from the start, 1: from the position, 2: from the end (a
    // positive offset leaves the position alone). The position stays within
    // 0..size. False for another origin.
    bool seek(int64_t offset, int origin);
    // Size and position 0; storage released when it grew beyond one step.
    void clear();

    uint32_t mode() const { return mode_; }
    void setMode(uint32_t mode) { mode_ = mode; }
    size_t size() const { return size_; }
    size_t position() const { return position_; }
    std::span<const uint8_t> bytes() const { return {data_, size_}; }

private:
    uint32_t mode_ = kReadable | kWritable;
    uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
    size_t size_ = 0;
    size_t position_ = 0;
};

}  // namespace plantlink

// The stream of the generic call: write-only after creation and after
// qvt_rpc_clear, read-only after a call that brought back a result.
class CRPCStream : public plantlink::CSerializeStream {
public:
    explicit CRPCStream(CQvtApi* handle);
    ~CRPCStream() override;

    CQvtApi* handle() const { return handle_; }
    // The handle is closing: the stream stays but can make no more calls.
    void detach() { handle_ = nullptr; }

private:
    CQvtApi* handle_;
};
