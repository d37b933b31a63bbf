// Hand-built byte strings for tests: little-endian fields appended in order.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "plantlink/core/crc32.h"

namespace plantlink::testing {

// Builds a byte sequence at the end of one vector, `bytes`, which callers read directly. The
// appenders return *this, so calls chain and the order of the calls is the order of the bytes.
// Integers go through le(), which copies the value's memory as it stands: the width comes from the
// parameter type, the byte order from the host.
class ByteString {
public:
    ByteString& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    ByteString& raw(std::initializer_list<uint8_t> v) {
        bytes.insert(bytes.end(), v);
        return *this;
    }
    ByteString& u16(uint16_t v) { return le(v); }
    ByteString& i16(int16_t v) { return le(v); }
    ByteString& i32(int32_t v) { return le(v); }
    ByteString& u32(uint32_t v) { return le(v); }
    ByteString& text(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // A text in a zero-filled field of n bytes.
    ByteString& field(std::string_view s, size_t n) {
        const size_t start = bytes.size();
        // The whole field is zeroed first, so a short text ends up padded: field("abc", 5) adds 61
        // 62 63 00 00. A text of n bytes or more is cut to n and gets no terminator.
        bytes.resize(start + n, 0);
        std::memcpy(bytes.data() + start, s.data(), s.size() < n ? s.size() : n);
        return *this;
    }
    ByteString& zeros(size_t n) {
        bytes.resize(bytes.size() + n, 0);
        return *this;
    }
    ByteString& append(const std::vector<uint8_t>& other) {
        bytes.insert(bytes.end(), other.begin(), other.end());
        return *this;
    }
    // A frame header computed independently of the library's encoder (the
    // CRC is zlib's).
    ByteString& header(uint32_t length, uint8_t command, uint8_t flag2 = 0, uint8_t result = 0, bool badCrc = false) {
        const size_t start = bytes.size();
        u32(0xA55AA55Au).u32(length).u8(command).u8(0).u8(flag2).u8(result);
        // The CRC covers the 12 bytes just added (4 + 4 + 1 + 1 + 1 + 1), taken from start so that
        // earlier contents stay out of it.
        uint32_t crc = crc32Of({bytes.data() + start, 12});
        if (badCrc) crc ^= 0x1u;
        return u32(crc);
    }
    std::vector<uint8_t> bytes;

private:
    template <typename T>
    ByteString& le(T v) {
        uint8_t b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        bytes.insert(bytes.end(), b, b + sizeof v);
        return *this;
    }
};

}  // namespace plantlink::testing
