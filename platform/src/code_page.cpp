/*
 * Converts text between encodings with iconv and copies results into fixed buffers. The named
 * conversions all run through convertBytes, which opens a Converter for one call and gives nullopt
 * when the pair of encodings is unknown or the input does not convert. UTF-16 travels as plain
 * bytes inside, so toU16 and the casts to const char* translate between char16_t units and bytes.
 */
#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// "CP936" in glibc is GBK; its Euro sign extension (0x80) is accepted too.
constexpr const char* kGbk = "CP936";
// Naming the byte order keeps iconv from putting a byte order mark in front of the output.
constexpr const char* kUtf16 = "UTF-16LE";

// Owns one iconv descriptor. Copying is deleted because two owners would close it twice, and
// valid() must be checked before run().
class Converter {
public:
    // iconv_open takes the target encoding first, the reverse of this constructor's order.
    Converter(const char* from, const char* to) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> run(const char* data, size_t size) {
        std::string out;
        // A first guess that spares most growth, e.g. 24 bytes for 4 of input; the 16 keeps the
        // buffer from being empty, which doubling could never enlarge.
        out.resize(size * 2 + 16);
        char* in = const_cast<char*>(data);
        size_t inLeft = size;
        size_t used = 0;
        while (true) {
            // Worked out anew in each round, because the resize below may move the buffer.
            char* outPtr = out.data() + used;
            size_t outLeft = out.size() - used;
            // Without input, a null source makes iconv only reset its state, so an empty text
            // converts to an empty string.
            const size_t rc = ::iconv(cd_, inLeft > 0 ? &in : nullptr, &inLeft, &outPtr, &outLeft);
            used = out.size() - outLeft;
            if (rc != static_cast<size_t>(-1)) {
                if (inLeft == 0) break;
                continue;
            }
            if (errno == E2BIG) {
                // iconv has already moved in and inLeft past what it converted, and used counts
                // the output kept, so the next round carries on from there.
                out.resize(out.size() * 2);
                continue;
            }
            return std::nullopt;  // EILSEQ or EINVAL: invalid or truncated input
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

std::optional<std::string> convertBytes(const char* data, size_t size, const char* from, const char* to) {
    Converter converter(from, to);
    if (!converter.valid()) return std::nullopt;
    return converter.run(data, size);
}

std::optional<std::u16string> toU16(std::optional<std::string> bytes) {
    if (!bytes) return std::nullopt;
    // Two bytes make one unit, so 6 bytes give 3; a character outside the basic plane takes two
    // units.
    std::u16string out(bytes->size() / 2, u'\0');
    std::memcpy(out.data(), bytes->data(), out.size() * 2);
    return out;
}

}  // namespace

std::optional<std::string> convertEncoding(std::string_view input, const char* from, const char* to) {
    return convertBytes(input.data(), input.size(), from, to);
}

std::optional<std::string> gbkToUtf8(std::string_view gbk) { return convertBytes(gbk.data(), gbk.size(), kGbk, "UTF-8"); }

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
    return convertBytes(utf8.data(), utf8.size(), "UTF-8", kGbk);
}

std::optional<std::u16string> gbkToUtf16(std::string_view gbk) {
    return toU16(convertBytes(gbk.data(), gbk.size(), kGbk, kUtf16));
}

std::optional<std::string> utf16ToGbk(std::u16string_view utf16) {
    // The view counts 16-bit units while iconv counts bytes, hence the doubling.
    return convertBytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, kUtf16, kGbk);
}

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8) {
    return toU16(convertBytes(utf8.data(), utf8.size(), "UTF-8", kUtf16));
}

std::optional<std::string> utf16ToUtf8(std::u16string_view utf16) {
    return convertBytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, kUtf16, "UTF-8");
}

bool copyTerminated(std::string_view text, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return false;
    // The terminator needs a byte of its own: a text of 4 bytes fits in a size of 5 but not of 4.
    // A text that is too long is refused, not cut, since a cut could split a multibyte character.
    if (text.size() + 1 > size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

}  // namespace platform
