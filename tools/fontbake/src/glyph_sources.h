#pragma once
// Where fontbake takes its dots from: GNU Unifont's hex file, and any font
// FreeType opens (bitmap strikes such as the WenQuanYi bitmap fonts, or an
// outline font rendered monochrome).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fontbake {

// A glyph cell of columns x rows dots, row-major, top row first.
struct Cell {
    int columns = 0, rows = 0;
    std::vector<uint8_t> dots;
    Cell(int c, int r) : columns(c), rows(r), dots(static_cast<size_t>(c * r), 0) {}
    void set(int column, int row) {
        if (column >= 0 && column < columns && row >= 0 && row < rows)
            dots[static_cast<size_t>(row * columns + column)] = 1;
    }
    bool lit(int column, int row) const { return dots[static_cast<size_t>(row * columns + column)] != 0; }
    bool empty() const {
        for (auto d : dots)
            if (d) return false;
        return true;
    }
};

// How a glyph is placed in its cell.
struct Placement {
    int width;           // columns the glyph is centred in (from column 0)
    int baselineShift;   // rows the baseline moves down (descenders of 12-dot Latin)
    int baseline = -1;   // row just below the glyph body; -1: the source's own
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // Draws the glyph of `codePoint` into the cell; false when the source
    // has no glyph for it.
    virtual bool render(char32_t codePoint, Cell& cell, const Placement& placement) = 0;
    virtual std::string describe() const = 0;
};

// Unifont's hex format: "XXXX:hex" lines, 8 or 16 dots wide, 16 rows.
class HexSource final : public GlyphSource {
public:
    static std::unique_ptr<HexSource> load(const std::string& path);
    bool render(char32_t codePoint, Cell& cell, const Placement& placement) override;
    std::string describe() const override { return "unifont hex " + path_; }

private:
    std::string path_;
    std::map<char32_t, std::vector<uint8_t>> glyphs_;  // 16 rows of up to 16 bits, 2 bytes a row
    std::map<char32_t, int> widths_;
};

// A FreeType face at one pixel height: a bitmap strike of exactly that
// height when the face has one (`requireStrike`), else the outline scaled
// as large as fits the cell and rendered monochrome.
class FreeTypeSource final : public GlyphSource {
public:
    static std::unique_ptr<FreeTypeSource> open(const std::string& path, long faceIndex, int columns, int rows,
                                                 bool requireStrike, char32_t widthProbe, std::string* error);
    ~FreeTypeSource() override;
    bool render(char32_t codePoint, Cell& cell, const Placement& placement) override;
    std::string describe() const override;

private:
    FreeTypeSource() = default;
    void* library_ = nullptr;
    void* face_ = nullptr;
    std::string path_;
    bool strike_ = false;
    int pixelSize_ = 0;
    int baseline_ = 0;
};

}  // namespace fontbake
