/*
 * Makes a directory with mkdtemp, writes files below it and removes the tree at the end. path_ is
 * set only once mkdtemp has succeeded, and while it is empty the destructor does nothing.
 */
#include "platform/testing/temp_dir.h"

#include <stdlib.h>

#include <fstream>

namespace platform::testing {

TempDir::TempDir(std::string_view prefix) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / prefix).string() + "-XXXXXX";
    if (ec) pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern holds the real name only after the call.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(std::string_view name, std::string_view content) const {
    const std::filesystem::path path = path_ / name;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the buffer, so a late write error such as a full disk still shows in the
    // state tested next.
    out.close();
    return out ? path.string() : std::string();
}

}  // namespace platform::testing
