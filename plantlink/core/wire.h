// Little-endian field access for protocol payloads and fixed-size text
// fields. Every read is bounds-checked: a Reader that runs past its end
// stays failed and yields zeros.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace plantlink {

static_assert(std::endian::native == std::endian::little, "the wire format is little-endian");

using Bytes = std::span<const uint8_t>;

template <typename T>
T loadLe(const uint8_t* p) {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void storeLe(uint8_t* p, T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(p, &v, sizeof v);
}

// Reads fields in order from a byte span.
class Reader {
public:
    explicit Reader(Bytes bytes) : bytes_(bytes) {}

    template <typename T>
    T get() {
        T v{};
        if (!need(sizeof(T))) return v;
        std::memcpy(&v, bytes_.data() + pos_, sizeof v);
        pos_ += sizeof v;
        return v;
    }
    // A packed wire struct or record copied as it is.
    template <typename T>
    bool read(T& out) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!need(sizeof(T))) return false;
        std::memcpy(&out, bytes_.data() + pos_, sizeof out);
        pos_ += sizeof out;
        return true;
    }
    Bytes take(size_t n) {
        if (!need(n)) return {};
        Bytes out = bytes_.subspan(pos_, n);
        pos_ += n;
        return out;
    }
    bool skip(size_t n) {
        if (!need(n)) return false;
        pos_ += n;
        return true;
    }

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
    Bytes rest() const { return ok_ ? bytes_.subspan(pos_) : Bytes{}; }

private:
    bool need(size_t n) {
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }
    Bytes bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Copies text into a fixed field: at most N - 1 bytes, the rest zero.
template <size_t N>
void setField(char (&field)[N], std::string_view text) {
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    if (n > 0) std::memcpy(field, text.data(), n);  // an empty view may have no data at all
    std::memset(field + n, 0, N - n);
}

// The text of a fixed field: up to its first NUL or its end.
template <size_t N>
std::string_view fieldText(const char (&field)[N]) {
    const void* nul = std::memchr(field, 0, N);
    return {field, nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : N};
}

// The text of raw field bytes (not necessarily terminated).
inline std::string_view fieldText(Bytes field) {
    const auto* p = reinterpret_cast<const char*>(field.data());
    const void* nul = std::memchr(p, 0, field.size());
    return {p, nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : field.size()};
}

// A text cut to at most n bytes.
inline std::string_view cutText(std::string_view text, size_t n) { return text.substr(0, n); }

}  // namespace plantlink
