/*
 * Creates a temporary directory of blank bitmap font files, in which tests light single dots so
 * that they know exactly what a glyph draws. The constructor writes full-size files of zeros,
 * set() changes bits in place and the destructor removes the directory. Both the writing and the
 * patching take paths and glyph sizes from one table, while a second function maps a dot to its
 * byte and bit.
 */
#include "signdesk/testing/font_fixture.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace signdesk::testing {
namespace {

struct FileInfo {
    const char* path;
    size_t glyphBytes;
    size_t glyphCount;
};

FileInfo infoOf(FixtureFile file) {
    switch (file) {
        case FixtureFile::Asc12: return {"Font/fonts/font_libs/ASC/ASC12_8", 12, 96};
        case FixtureFile::Asc16: return {"Font/fonts/font_libs/ASC/ASC16_8", 16, 96};
        case FixtureFile::Asc24: return {"Font/fonts/font_libs/ASC/ASC24_12", 36, 96};
        case FixtureFile::Asc32: return {"Font/fonts/font_libs/ASC/ASC32_16", 64, 96};
        case FixtureFile::Hzk12: return {"Font/fonts/font_libs/HZK/12/HZK12", 24, 94 * 94};
        case FixtureFile::Hzk16: return {"Font/fonts/font_libs/HZK/16/HZK16S", 32, 94 * 94};
        case FixtureFile::Hzk24: return {"Font/fonts/font_libs/HZK/24/HZK24", 72, 94 * 94};
        case FixtureFile::Hzk32: return {"Font/fonts/font_libs/HZK/32/HZK32", 128, 94 * 94};
    }
    throw std::logic_error("file");
}

// Byte index and mask of a dot, straight from the file layouts.
std::pair<size_t, uint8_t> dotByte(FixtureFile file, int column, int row) {
    // Some files store a glyph by rows, others by columns, with the highest bit first. Hzk16 at
    // column 9, row 3 is byte 2 * 3 + 1 = 7, mask 0x40; Asc24 at column 2, row 10 is byte 3 * 2 +
    // 1 = 7, mask 0x20. Dots are not range-checked, so they must lie inside the glyph.
    const auto c = static_cast<size_t>(column), r = static_cast<size_t>(row);
    switch (file) {
        case FixtureFile::Asc12: return {r, static_cast<uint8_t>(0x80 >> column)};
        case FixtureFile::Asc16: return {2 * c + r / 8, static_cast<uint8_t>(0x80 >> (row % 8))};
        case FixtureFile::Asc24:
        case FixtureFile::Hzk24: return {3 * c + r / 8, static_cast<uint8_t>(0x80 >> (row % 8))};
        case FixtureFile::Asc32:
        case FixtureFile::Hzk32: return {4 * c + r / 8, static_cast<uint8_t>(0x80 >> (row % 8))};
        case FixtureFile::Hzk12:
        case FixtureFile::Hzk16: return {2 * r + c / 8, static_cast<uint8_t>(0x80 >> (column % 8))};
    }
    throw std::logic_error("file");
}

}  // namespace

FontFixture::FontFixture(std::vector<FixtureFile> omit) {
    // Process id and counter together keep fixtures apart, both within one process and between
    // test programs running at once.
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("signdesk-fonts-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // A process id can be reused, so a directory left by an earlier run is cleared first.
    std::filesystem::remove_all(dir_);
    for (auto file : {FixtureFile::Asc12, FixtureFile::Asc16, FixtureFile::Asc24, FixtureFile::Asc32,
                      FixtureFile::Hzk12, FixtureFile::Hzk16, FixtureFile::Hzk24, FixtureFile::Hzk32}) {
        bool skip = false;
        for (auto o : omit) skip |= o == file;
        if (skip) continue;
        const auto path = fileOf(file);
        std::filesystem::create_directories(path.parent_path());
        const auto info = infoOf(file);
        std::ofstream out(path, std::ios::binary);
        const std::string zeros(info.glyphBytes * info.glyphCount, '\0');
        out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
}

FontFixture::~FontFixture() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::filesystem::path FontFixture::fileOf(FixtureFile file) const { return dir_ / infoOf(file).path; }

void FontFixture::set(FixtureFile file, int first, int second, const Dots& dots) {
    const auto info = infoOf(file);
    // Relies on the enum listing every double-byte file from Hzk12 onwards.
    const bool doubleByte = file >= FixtureFile::Hzk12;
    // Bytes D6 D0 give 53 * 94 + 47 = glyph 5029, at offset 160928 in Hzk16. For single-byte files
    // second is ignored, and 'T' is glyph 84 - 32 = 52.
    const size_t glyph = doubleByte ? static_cast<size_t>((first - 0xA1) * 94 + (second - 0xA1))
                                    : static_cast<size_t>(first - 32);
    // Opening for both reading and writing keeps the existing content and does not create a file
    // left out by omit.
    std::fstream io(fileOf(file), std::ios::binary | std::ios::in | std::ios::out);
    for (const auto& [column, row] : dots) {
        const auto [index, mask] = dotByte(file, column, row);
        const auto at = static_cast<std::streamoff>(glyph * info.glyphBytes + index);
        io.seekg(at);
        char byte = 0;
        io.read(&byte, 1);
        // Adds the bit to the byte just read, so dots lit earlier in the same byte stay lit.
        byte = static_cast<char>(static_cast<uint8_t>(byte) | mask);
        io.seekp(at);
        io.write(&byte, 1);
    }
}

}  // namespace signdesk::testing
