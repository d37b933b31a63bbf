// The program under a virtual X server of the test's own: a known layout,
// a screenshot, and the colours at known window pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/child_program.h"
#include "signdesk/render/tests/mesa_points.h"
#include "signdesk/testing/font_fixture.h"
#include "signdesk/testing/screen_test.h"

namespace signdesk::render {
namespace {

using namespace std::chrono_literals;
using platform::testing::RunningProgram;

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Pixels lie row by row, three bytes each, with no padding: in a picture 3000 wide, (286, 156)
    // starts at (156 * 3000 + 286) * 3 = 1404858. Coordinates are not checked, so the caller must
    // stay inside the picture.
    std::array<int, 3> at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Accepts only binary PPM with 8-bit channels. A missing, foreign or truncated file gives nullopt,
// which lets the screenshot loop simply try again.
std::optional<Image> readPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Image image;
    if (!(in >> magic >> image.width >> image.height >> maxValue) || magic != "P6" || maxValue != 255) return std::nullopt;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would
    // swallow a first pixel byte that happens to equal a blank or a newline.
    in.get();
    image.rgb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    if (!in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size())))
        return std::nullopt;
    return image;
}

class WindowE2e : public testing::ScreenTest<3000, 1900> {
protected:
    // The program on the suite's display; `pointsMode` is its SIGNDESK_GL_POINTS.
    std::unique_ptr<RunningProgram> startSigndesk(const std::vector<std::string>& arguments,
                                                  const std::string& pointsMode = {}) {
        std::vector<std::string> argv = {SW_PROGRAMS_DIR "signdesk"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const std::string points = pointsMode.empty() ? "SIGNDESK_GL_POINTS" : "SIGNDESK_GL_POINTS=" + pointsMode;
        return std::make_unique<RunningProgram>(argv,
                                                platform::testing::environmentWith({screen.displayVariable(), points}));
    }
    // Starts the program and waits for its end (up to a minute): the exit code, or -1.
    int runToEnd(const std::vector<std::string>& arguments, const std::string& pointsMode = {}) {
        return startSigndesk(arguments, pointsMode)->waitForExit(60000);
    }
    void TearDown() override {
        if (program) program->stop(SIGTERM);
    }

    std::unique_ptr<RunningProgram> program;
};

TEST_F(WindowE2e, SignDotsAndToolboxAtKnownPixels) {
    testing::FontFixture fonts;
    fonts.set(testing::FixtureFile::Asc16, 'T', 0, {{0, 0}, {1, 0}, {2, 0}, {1, 1}});
    const std::string home = fonts.directory();
    std::ofstream(home + "SysCfg.ini") << "[LEDPARA]\nWIDTH=100\nHEIGHT=50\n";
    std::filesystem::create_directories(home + "ledsys/CMD1");
    std::ofstream(home + "ledsys/CMD1/cmd.txt") << "led 16t 0 10 5 T\n"
                                                    "insmod 20 800 led key 1 40 5 41 1 4 1 0 0\n"
                                                    "led begin r 2 1\n"
                                                    "led r 6 10 30 20 40\n"
                                                    "led r 6 20 30 30 40\n"
                                                    "led end r\n";
    program = startSigndesk({"--home", home});

    std::vector<std::string> windows;
    for (auto until = std::chrono::steady_clock::now() + 30s; windows.empty() && std::chrono::steady_clock::now() < until;) {
        windows = screen.windowsNamed("^signdesk$");
        if (windows.empty()) std::this_thread::sleep_for(200ms);
    }
    ASSERT_FALSE(windows.empty()) << "no signdesk window";
    const std::string window = windows.front();
    // The program places its window at (-257, -113) once it has started;
    // bring it fully on screen (again, until it stays there).

    const std::string shot = home + "shot.ppm";
    const auto red = std::array<int, 3>{255, 0, 0};
    const int textX = 10 * 2 + 266, textY = 5 * 2 + 146;  // dot (10, 5) at dot scale 2
    std::optional<Image> image;
    for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
        screen.moveWindow(window, 0, 0);
        std::this_thread::sleep_for(300ms);
        if (screen.windowPosition(window) != "0,0") continue;
        screen.screenshot(shot);
        image = readPpm(shot);
        if (image && image->at(textX, textY) == red) break;
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_TRUE(image);
    const auto black = std::array<int, 3>{0, 0, 0};
    const auto green = std::array<int, 3>{0, 255, 0};
    const auto white = std::array<int, 3>{255, 255, 255};

    // The red static text: the dots of 'T', each covering its Mesa pixel block.
    for (auto [column, row] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {1, 1}}) {
        const auto span = testing::mesaPointCoverage(textX + column * 2, textY + row * 2, 2);
        for (int px = span.firstColumn; px <= span.lastColumn; ++px)
            for (int py = span.firstRow; py <= span.lastRow; ++py) EXPECT_EQ(image->at(px, py), red) << px << "," << py;
    }
    EXPECT_EQ(image->at(textX, textY + 5), black);

    // The green seven-segment 8 of the register element at dot (40, 5): segment
    // A on the top row, G on row 8, dark between them.
    const int digitX = 40 * 2 + 266, digitY = 5 * 2 + 146;
    EXPECT_EQ(image->at(digitX + 4, digitY), green);
    EXPECT_EQ(image->at(digitX + 4, digitY + 8), green);
    EXPECT_EQ(image->at(digitX + 4, digitY + 4), black);
    EXPECT_EQ(image->at(digitX - 1, digitY + 4), green);  // segment F, column 0 covers one to the left

    // The white table grid at dot (10, 30): two 20-pixel cells.
    const int tableX = 10 * 2 + 266, tableY = 30 * 2 + 146;
    EXPECT_EQ(image->at(tableX, tableY), white);
    EXPECT_EQ(image->at(tableX + 20, tableY + 10), white);  // the border between the cells
    EXPECT_EQ(image->at(tableX + 10, tableY + 10), black);  // inside a cell
    EXPECT_EQ(image->at(tableX + 10, tableY + 20), white);  // the bottom border

    // The black canvas over the grey-free background and the toolbox: its
    // white grid line at X 25 and the label in the first cell.
    const int gridColumn = image->at(25, 400) == white ? 25 : 24;
    EXPECT_EQ(image->at(gridColumn, 400), white);
    EXPECT_EQ(image->at(55, 400), black);
    int labelPixels = 0;
    for (int px = 35; px < 80; ++px)
        for (int py = 160; py < 182; ++py) labelPixels += image->at(px, py)[0] > 128;
    EXPECT_GT(labelPixels, 10) << "toolbox label";
}

TEST_F(WindowE2e, SnapshotWritesOneFrameAndEnds) {
    testing::FontFixture fonts;
    const std::string home = fonts.directory();
    std::ofstream(home + "SysCfg.ini") << "[LEDPARA]\nWIDTH=64\nHEIGHT=32\n";
    const std::string png = home + "preview.png";
    const int code = startSigndesk({"--home", home, "--snapshot", png})->waitForExit(30000);
    ASSERT_NE(code, -1) << "signdesk --snapshot did not end";
    EXPECT_EQ(code, 0);
    std::ifstream in(png, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_EQ(screen.run({"identify", "-format", "%wx%h", png}), "2900x1791");
}

TEST_F(WindowE2e, KeptDotsAndPointRunsDrawTheSamePixelsAsPoints) {
    // A dense sign with baked fonts, all sizes, colours, shapes and digits
    // (no clock fields: they change between the two pictures).
    const auto home = std::filesystem::temp_directory_path() / ("signdesk-runs-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / "ledsys/CMD1");
    ASSERT_EQ(platform::testing::runProgram(SW_PROGRAMS_DIR "fontbake", {home.string()}, 120000).exitCode, 0);
    std::ofstream(home / "SysCfg.ini") << "[LEDPARA]\nWIDTH=300\nHEIGHT=120\n";
    std::ofstream(home / "ledsys/CMD1/cmd.txt")
        << "led 32t 0 2 2 Wg\xD6\xD0\xB9\xFA\\C2A\nled 12t 1 2 40 gyp\xD6\xD0\\C4xy\nled 16t 2 2 70 A\\C3b\xB9\xFA\n"
           "led 24t 3 100 40 K\xD6\xD0\nled 48t 4 150 2 Q\xB9\xFA\nled 64t 5 100 70 \xD6\xD0\nled 16t 255 60 70 ab\n"
           "insmod 81 800 led key 1 200 60 41 4 6 3 0 2\ninsmod 82 800 led key 6 200 90 42 3 5 2 0 0\n"
           "led p_mutle 2 280 10 3\nled l 6 10 110 290 110\nled c 0 260 40 9\nled r 5 240 80 290 100\n"
           "led begin r 2 2\nled r 6 150 60 160 70\nled r 6 150 70 160 80\nled r 6 160 60 175 70\n"
           "led r 6 160 70 175 80\nled end r\n";
    // The default (kept dots as one picture) and runs painted as quads, each
    // against every dot drawn as a GL point.
    const std::string pointsPng = (home / "points.png").string();
    EXPECT_EQ(runToEnd({"--home", home.string(), "--snapshot", pointsPng}, "plain"), 0);
    // The sign's part of a picture, as a PPM file.
    const auto cropSign = [](const std::string& png, const std::string& ppm) {
        return platform::testing::runProgram("/usr/bin/convert",
                                             {png, "-crop", "600x240+265+145", "+repage", "-depth", "8", ppm})
            .exitCode;
    };
    ASSERT_EQ(cropSign(pointsPng, (home / "points.ppm").string()), 0);
    const auto points = readPpm((home / "points.ppm").string());
    ASSERT_TRUE(points);
    for (const char* mode : {"", "runs"}) {
        const std::string png = (home / (std::string("drawn-") + mode + ".png")).string();
        const std::string ppm = (home / (std::string("drawn-") + mode + ".ppm")).string();
        EXPECT_EQ(runToEnd({"--home", home.string(), "--snapshot", png}, mode), 0);
        ASSERT_EQ(cropSign(png, ppm), 0);
        const auto drawn = readPpm(ppm);
        ASSERT_TRUE(drawn);
        size_t lit = 0, differing = 0;
        for (size_t i = 0; i < points->rgb.size(); ++i) {
            lit += points->rgb[i] != 0;
            differing += drawn->rgb[i] != points->rgb[i];
        }
        EXPECT_GT(lit, 10000u) << mode;
        EXPECT_EQ(differing, 0u) << (*mode ? mode : "kept dots");
    }
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace signdesk::render
