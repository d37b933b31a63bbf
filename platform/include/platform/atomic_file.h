#pragma once
// Saving a file whole or not at all: the content goes into a temporary file
// beside the target, is flushed to the disk, and is then renamed over the
// target. A crash, a full disk or a refused rename leaves the old file as it
// was (and no temporary file behind); a reader never sees half a file.
#include <string>
#include <string_view>

namespace platform {

// Replaces `path` by `content`. An existing target keeps its permission bits;
// a symbolic link is followed, so the file it names is replaced. Returns
// false with the failed step and its reason in `error` (when given).
bool replaceFileWhole(const std::string& path, std::string_view content, std::string* error = nullptr);

}  // namespace platform
