#pragma once
// Small font files for tests: all eight raw files at their full size with
// blank glyphs, and chosen glyphs given dots, each written by the byte
// layout of its file (independently of the painter's own decoding).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace signdesk::testing {

enum class FixtureFile { Asc12, Asc16, Asc24, Asc32, Hzk12, Hzk16, Hzk24, Hzk32 };

using Dots = std::vector<std::pair<int, int>>;  // (column, row)

class FontFixture {
public:
    // Creates a fresh program directory under the temp directory with every
    // font file present; `omit` lists files left out.
    explicit FontFixture(std::vector<FixtureFile> omit = {});
    ~FontFixture();

    // Lights the dots of a single-byte (second = 0) or double-byte glyph.
    void set(FixtureFile file, int first, int second, const Dots& dots);
    // The program directory, ending with '/'.
    std::string directory() const { return dir_.string() + "/"; }

private:
    std::filesystem::path fileOf(FixtureFile file) const;
    std::filesystem::path dir_;
};

}  // namespace signdesk::testing
