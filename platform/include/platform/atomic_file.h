#pragma once
// Saving a file whole or not at all: the content goes into a temporary file
// beside the target, is flushed to the disk, and is then renamed over the
// target. A crash, a full disk or a refused rename leaves the old file as it
// was (and no temporary file behind); a reader never sees half a file.
#include <string>
#include <string_view>

namespace platform {

// What a save does with a symbolic link at the target's path.
enum class AtLink {
    Follow,   // the file it names is replaced; the link stays
    Replace,  // the link itself is replaced by the file (rename never follows it)
};

// Makes every missing folder above `path` (as `mkdir -p` of its parent
// does, with the usual mode less the umask). False with the folder that
// could not be made and the reason in `error`.
bool makeParentDirectories(const std::string& path, std::string* error = nullptr);

// Replaces `path` by `content`. An existing target keeps its permission bits
// (not set-user-id, set-group-id or sticky).
// The temporary file gets a name nobody can guess, is created exclusively and
// never through a link. Returns false with the failed step and its reason in
// `error` (when given).
bool replaceFileWhole(const std::string& path, std::string_view content, std::string* error = nullptr,
                      AtLink atLink = AtLink::Follow);

}  // namespace platform
