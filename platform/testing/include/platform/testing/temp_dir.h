// A fresh directory for the files of one test, below the system's temporary
// directory, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::testing {

class TempDir {
public:
    // The directory's name starts with `prefix` and ends in a unique part.
    explicit TempDir(std::string_view prefix = "signworks-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // False when the directory could not be made (path() is empty then).
    bool created() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    // The directory as a program directory: its path ending with '/'.
    std::string dir() const { return path_.string() + "/"; }
    // The path of a file in the directory.
    std::string file(std::string_view name) const { return (path_ / name).string(); }
    // Writes a file in the directory (its folders made as needed) and
    // returns its path; an empty path when it could not be written.
    std::string write(std::string_view name, std::string_view content) const;

private:
    std::filesystem::path path_;
};

}  // namespace platform::testing
