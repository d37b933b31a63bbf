/*
 * Encodes RGB pixels as PNG in memory, then sends the bytes to standard output for the path "-" or
 * hands them to replaceFileWhole, so a failed encoding never touches the target.
 */
#include "signdesk/app/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/atomic_file.h"

namespace signdesk::app {

bool writePng(const std::string& path, int width, int height, std::span<const uint8_t> rgb, std::string* error) {
    const size_t row = static_cast<size_t>(width) * 3;
    // A negative width makes row huge, but the sign test comes first and ends the check. A 2 x 2
    // picture needs 12 bytes; extra ones are ignored.
    if (width <= 0 || height <= 0 || rgb.size() < row * static_cast<size_t>(height)) {
        if (error) *error = "no picture to write";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Encoded in memory first (the first call measures), then saved whole.
    png_alloc_size_t size = 0;
    // With a null buffer libpng only sets size. The row stride of 0 means rows packed without
    // padding.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        if (error) *error = std::string("cannot encode the picture: ") + image.message;
        return false;
    }
    std::string encoded(size, '\0');
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0, nullptr)) {
        if (error) *error = std::string("cannot encode the picture: ") + image.message;
        png_image_free(&image);
        return false;
    }
    encoded.resize(size);
    if (path == "-") {
        // Standard output's descriptor itself: the window's stdout stream
        // drops what a slow reader leaves (bounded_output.h), a picture must
        // arrive whole.
        std::fflush(stdout);
        // write may take only a part, so the loop goes on with the rest; a result of 0 counts as
        // failure and cannot keep it spinning.
        for (std::string_view rest = encoded; !rest.empty();) {
            const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (error) *error = std::string("cannot write to standard output: ") + std::strerror(errno);
                return false;
            }
            rest.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    return platform::replaceFileWhole(path, encoded, error);
}

}  // namespace signdesk::app
