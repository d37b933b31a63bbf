/*
 * Turns a JPEG file into a 24-bit BMP file. JpgToBmp has decode fill one RGB buffer with the whole
 * picture, then writes the header and the rows in reverse order to a partial file, which is
 * renamed at the end. Errors inside libjpeg come back by longjmp to the setjmp in decode, so that
 * function must hold no objects with destructors.
 */
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "photomill.h"
#include "platform/result_codes.h"

namespace {

// Pictures larger than this many pixels are refused (one image pixel is one LED dot).
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

// base has to stay the first member: libjpeg passes back a pointer to it, and onError casts that
// to the whole structure.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

// libjpeg requires that error_exit does not return, hence the jump.
void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1); }
void quiet(j_common_ptr, int) {}

// Stores the low byte first whatever the machine's byte order, as BMP requires.
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

// Decodes the whole JPEG into RGB rows, top row first. Returns 0 or an error code.
int decode(std::FILE* in, std::vector<uint8_t>& rgb, uint32_t& width, uint32_t& height) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = quiet;
    // Nothing with a destructor lives across the jump below: `rgb` belongs to the caller.
    if (setjmp(errors.escape)) {
        // Also reached when creating the decompressor fails; info was zeroed above, so there is
        // then nothing to release.
        jpeg_destroy_decompress(&info);
        return platform::kInvalidData;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    // Has to be set after the header is read, which picks a default, and before decompression
    // starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    // The product is taken in 64 bits so that it cannot wrap before the comparison. 8192 x 8192 is
    // exactly the limit and passes.
    if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > kMaxPixels) {
        jpeg_destroy_decompress(&info);
        return platform::kInvalidData;
    }
    rgb.resize(static_cast<size_t>(width) * height * 3);
    while (info.output_scanline < info.output_height) {
        // Reading a scanline advances output_scanline, which moves the target row and ends the
        // loop.
        JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int JpgToBmp(const char* source, const char* bitmap) {
    if (!source || !bitmap) return platform::kInvalidParameter;
    std::FILE* in = std::fopen(source, "rb");
    if (!in) return platform::kFileNotFound;
    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
    int result = 0;
    try {
        result = decode(in, rgb, width, height);
    } catch (const std::bad_alloc&) {
        result = platform::kOutOfMemory;
    }
    std::fclose(in);
    if (result != 0) return result;

    // Rounds up to a multiple of 4: a width of 5 gives 15 + 3 = 18, and clearing the low two bits
    // leaves 16. The pixel limit keeps stride * height within 32 bits.
    const uint32_t stride = (width * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * height;
    uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, 54 + imageSize);
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, width);
    put32(header + 22, height);  // positive: bottom row first
    put16(header + 26, 1);
    put16(header + 28, 24);
    put32(header + 34, imageSize);
    put32(header + 38, 2835);  // 72 dpi
    put32(header + 42, 2835);
    // Written beside and renamed: a reader never sees half a bitmap.
    const std::string partial = std::string(bitmap) + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) return platform::kAccessDenied;
    bool ok = std::fwrite(header, 1, sizeof header, out) == sizeof header;
    // Bytes beyond width * 3 are never assigned in the loop, so the padding stays zero.
    std::vector<uint8_t> row(stride, 0);
    // Comparing before the decrement lets the unsigned y run from height - 1 down to 0 without
    // wrapping.
    for (uint32_t y = height; ok && y-- > 0;) {
        const uint8_t* src = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (uint32_t x = 0; x < width; ++x) {
            row[3 * x] = src[3 * x + 2];  // BGR
            row[3 * x + 1] = src[3 * x + 1];
            row[3 * x + 2] = src[3 * x];
        }
        ok = std::fwrite(row.data(), 1, stride, out) == stride;
    }
    // fclose stands first so that it runs even after a failed write; buffered data may fail to
    // reach the disk only here.
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(partial.c_str(), bitmap) != 0) {
        std::remove(partial.c_str());
        return platform::kAccessDenied;
    }
    return 0;
}
