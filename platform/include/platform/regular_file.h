#pragma once
// Reading a small file that may have been put in place by someone else: only
// a regular file, never through a symbolic link, never more than a bound, and
// never waiting on a FIFO or a device.
#include <cstddef>
#include <string>

namespace platform {

enum class ReadOutcome {
    Read,        // the whole file is in the text
    Missing,     // no such file
    NotRegular,  // a link, FIFO, device, socket or directory
    TooLarge,    // longer than the bound
    Failed,      // any other failure (errno tells)
};

// Reads the file at `path` whole into `text` when it is a regular file of at
// most `limit` bytes.
ReadOutcome readRegularFile(const std::string& path, size_t limit, std::string& text);

}  // namespace platform
