// The window's first start as a new user meets it, under a virtual X server
// of the test's own with a 1920 x 1080 screen: an empty --home, an empty
// $XDG_DATA_HOME and a prefix install, each run as a user who is not root
// and each ended by a save of an item the test placed; what the window says
// around the sign; output that nobody reads; a freshly started X server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/child_program.h"
#include "platform/testing/temp_dir.h"
#include "signdesk/app/virtual_display.h"
#include "signdesk/testing/screen_test.h"

namespace signdesk::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::RunningProgram;
using platform::testing::runProgram;

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// The user the first starts run as: this one when it is not root, else
// "nobody" (through setpriv). Nothing when neither can be had.
struct TestUser {
    bool switchUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};
std::optional<TestUser> testUser() {
    if (geteuid() != 0) return TestUser{false, geteuid(), getegid()};
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || access("/usr/bin/setpriv", X_OK) != 0) return std::nullopt;
    return TestUser{true, nobody->pw_uid, nobody->pw_gid};
}

// Gives the test user a directory (and everything in it).
void handOver(const fs::path& path, const TestUser& user) {
    if (!user.switchUser) return;
    (void)!chown(path.c_str(), user.uid, user.gid);
    for (const auto& entry : fs::recursive_directory_iterator(path))
        (void)!lchown(entry.path().c_str(), user.uid, user.gid);
}

// A signdesk process started as the test user with a clean environment:
// only PATH, the sanitizer's options and the entries given.
std::unique_ptr<RunningProgram> startAs(const TestUser& user, const std::string& executable,
                                        const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& environment, int outputFd,
                                        const std::string& errorFile) {
    std::vector<std::string> argv;
    if (user.switchUser)
        argv = {"/usr/bin/setpriv", "--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.gid),
                "--clear-groups", "--"};
    argv.push_back(executable);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = {"PATH=/usr/bin:/bin", "HOME=/nonexistent"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) envp.push_back(std::string(name) + "=" + value);
    envp.insert(envp.end(), environment.begin(), environment.end());
    const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    auto program = std::make_unique<RunningProgram>(argv, envp, outputFd, err);
    if (err >= 0) close(err);
    return program;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    for (auto until = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return done();
}

class FirstStart : public signdesk::testing::ScreenTest<kScreenWidth, kScreenHeight> {
protected:
    FirstStart() { pacing = {150ms, 150ms}; }
    void SetUp() override {
        ScreenTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(scratch.created());
        chmod(scratch.path().c_str(), 0755);  // the test user reaches what it is given below
    }

    std::string display() const { return screen.displayVariable(); }
    std::string windowId() {
        const auto windows = screen.windowsNamed("^signdesk$");
        return windows.empty() ? "" : windows.front();
    }
    // The figures file the program writes while it draws frames.
    std::string statsFile() const { return scratch.file("frames.txt"); }
    std::string statsVariable() const { return "SIGNDESK_FRAME_STATS=" + statsFile(); }
    bool framesDrawn(long long least) {
        std::ifstream in(statsFile());
        std::string name;
        long long value = 0;
        return (in >> name >> value) && name == "frames" && value >= least;
    }
    // Waits until the program draws frames (its start-up is over) with its
    // window at `position` ("X,Y").
    bool windowAt(const std::string& position) {
        std::string seen;
        const bool placed = waitFor(
            [&] {
                const std::string window = windowId();
                seen = window.empty() ? "no window" : screen.windowPosition(window);
                return framesDrawn(5) && seen == position;
            },
            60s);
        if (!placed) ADD_FAILURE() << "the window is at " << seen << ", not at " << position;
        return placed;
    }
    std::string screenshot(const std::string& name) {
        const std::string file = scratch.file(name);
        screen.screenshot(file);
        return file;
    }
    // "R,G,B" of one pixel of a picture.
    std::string pixel(const std::string& picture, int px, int py) {
        return runProgram("/usr/bin/convert",
                          {picture, "-crop", "1x1+" + std::to_string(px) + "+" + std::to_string(py), "+repage",
                           "-format", "%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]", "info:"})
            .out;
    }
    // How many pixels of the rectangle are brighter than a dark grey (pure red counts).
    long litPixels(const std::string& picture, int left, int top, int width, int height) {
        const auto r = runProgram("/usr/bin/convert",
                                  {picture, "-crop",
                                   std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(left) +
                                       "+" + std::to_string(top),
                                   "+repage", "-colorspace", "gray", "-threshold", "15%", "-format",
                                   "%[fx:int(mean*w*h+.5)]", "info:"});
        return r.exitCode == 0 ? std::stol(r.out) : -1;
    }
    // The number of pixels in which the same rectangle of two pictures differs.
    long differingPixels(const std::string& a, const std::string& b, int left, int top, int width, int height) {
        const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(left) +
                                 "+" + std::to_string(top);
        const std::string ca = a + ".crop.png", cb = b + ".crop.png";
        runProgram("/usr/bin/convert", {a, "-crop", crop, "+repage", ca});
        runProgram("/usr/bin/convert", {b, "-crop", crop, "+repage", cb});
        const auto r = runProgram("/usr/bin/compare", {"-metric", "AE", ca, cb, "null:"});
        return r.err.empty() ? -1 : std::stol(r.err);
    }

    // Places the toolbox's text on the sign, saves, and waits for the saved layout.
    std::string placeTextAndSave(const std::string& layoutFile) {
        screen.drag(140, 370, 400, 200);
        screen.click(1140, 85);  // "保存数据"
        std::string saved;
        waitFor(
            [&] {
                saved = fileText(layoutFile);
                return saved.find("Txt") != std::string::npos;
            },
            20s);
        return saved;
    }

    // A first start, ended by a save: the settings written, the item saved.
    void firstStartSavesTheItem(const std::string& executable, const std::vector<std::string>& arguments,
                                const std::vector<std::string>& environment, const std::string& programDirectory) {
        const auto user = testUser();
        if (!user) GTEST_SKIP() << "no user other than root to run as (setpriv and the user nobody are needed)";
        handOver(scratch.path(), *user);
        std::vector<std::string> withWindow = arguments;
        withWindow.insert(withWindow.end(), {"--window-at", "0,0"});
        std::vector<std::string> env = environment;
        env.push_back(display());
        env.push_back(statsVariable());
        fs::remove(statsFile());
        const auto program = startAs(*user, executable, withWindow, env, -1, scratch.file("stderr.txt"));
        ASSERT_TRUE(windowAt("0,0")) << fileText(scratch.file("stderr.txt"));
        std::this_thread::sleep_for(500ms);
        EXPECT_NE(fileText(programDirectory + "SysCfg.ini").find("WIDTH=256"), std::string::npos);
        const std::string saved = placeTextAndSave(programDirectory + "ledsys/CMD1/cmd.txt");
        // The toolbox's text prototype, in its size 12.
        EXPECT_NE(saved.find("led 12t 0 "), std::string::npos) << saved << fileText(scratch.file("stderr.txt"));
        const std::string errors = fileText(scratch.file("stderr.txt"));
        EXPECT_NE(errors.find("signdesk: first start in " + programDirectory + ": wrote SysCfg.ini"), std::string::npos)
            << errors;
        struct stat info{};
        ASSERT_EQ(stat((programDirectory + "SysCfg.ini").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, user->uid) << "written by the user";
        screenshot("saved.png");  // the window as the save left it
    }

    platform::testing::TempDir scratch{"signdesk-first-start"};
};

TEST_F(FirstStart, AnEmptyHomeGetsSettingsAndSavesAtOnce) {
    const fs::path home = scratch.path() / "home";
    fs::create_directories(home);
    firstStartSavesTheItem(SW_PROGRAMS_DIR "signdesk", {"--home", home.string()}, {}, home.string() + "/");
    // The build's program has no fonts of its own: said by name.
    EXPECT_NE(fileText(scratch.file("stderr.txt")).find("signdesk: font files missing"), std::string::npos);
}

TEST_F(FirstStart, AnEmptyDataHomeGetsThePerUserDirectoryAndSavesAtOnce) {
    // The program in a folder its user cannot write, with nothing installed beside it.
    const fs::path bin = scratch.path() / "readonly/bin";
    fs::create_directories(bin);
    fs::copy_file(SW_PROGRAMS_DIR "signdesk", bin / "signdesk");
    const fs::path xdg = scratch.path() / "xdg";
    fs::create_directories(xdg);
    const auto user = testUser();
    if (user) handOver(scratch.path(), *user);
    chmod(bin.c_str(), 0555);
    firstStartSavesTheItem((bin / "signdesk").string(), {},
                           {"XDG_DATA_HOME=" + xdg.string(), "LD_LIBRARY_PATH=" SW_PROGRAMS_DIR}, xdg.string() + "/signdesk/");
}

TEST_F(FirstStart, APrefixInstallFindsItsFontsAndPluginAndSavesAtOnce) {
    const fs::path prefix = scratch.path() / "prefix";
    const auto installed = runProgram("/usr/bin/cmake", {"--install", SW_BUILD_DIR, "--prefix", prefix.string()}, 60000);
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    const fs::path xdg = scratch.path() / "xdg";
    const std::string userDir = xdg.string() + "/signdesk/";
    // The directory holds only a logo, for the plug-in to convert.
    fs::create_directories(userDir);
    ASSERT_EQ(runProgram("/usr/bin/convert", {"-size", "8x8", "xc:red", userDir + "logo.jpg"}).exitCode, 0);
    firstStartSavesTheItem((prefix / "bin/signdesk").string(), {}, {"XDG_DATA_HOME=" + xdg.string()}, userDir);
    EXPECT_TRUE(fs::exists(userDir + "logo.bmp")) << "the installed plug-in converted the logo";
    EXPECT_FALSE(fs::exists(userDir + "Font")) << "no fonts copied per user";
    const std::string errors = fileText(scratch.file("stderr.txt"));
    EXPECT_EQ(errors.find("font files missing"), std::string::npos) << errors;
    // The placed text (at dot 65, 25) is drawn with the installed fonts: red dots on the sign.
    EXPECT_GT(litPixels(scratch.file("saved.png"), 390, 190, 90, 40), 20);
}

// At the default place the toolbox and the file bar are off the screen:
// what is on it says where they are and shows the sign's edge, and the
// sign's own pixels are those the renderer draws.
TEST_F(FirstStart, TheVisiblePartShowsTheSignsEdgeTheNotesAndTheHelp) {
    const fs::path home = scratch.path() / "home";
    fs::create_directories(home);
    auto program = startAs(TestUser{}, SW_PROGRAMS_DIR "signdesk", {"--home", home.string()},
                           {display(), statsVariable()}, -1, scratch.file("stderr.txt"));
    ASSERT_TRUE(windowAt("-257,-113")) << fileText(scratch.file("stderr.txt"));
    std::this_thread::sleep_for(1s);
    const std::string shot = screenshot("default.png");
    // Window pixel (x, y) is screen pixel (x - 257, y - 113). The sign: 256 x 64 dots at scale 2.
    const auto onScreen = [](int wx, int wy) { return std::pair{wx - 257, wy - 113}; };
    const auto [left, top] = onScreen(264, 144);
    const auto [right, bottom] = onScreen(265 + 512, 145 + 128);
    for (auto [px, py] : {std::pair{left, top + 50}, {right, top + 50}, {left + 100, top}, {left + 100, bottom}})
        EXPECT_EQ(pixel(shot, px, py), "102,102,102") << px << "," << py;
    EXPECT_EQ(pixel(shot, left + 1, top + 50), "0,0,0");  // the sign itself stays black
    // Below the sign: the notes (first start, missing fonts, link off) and the four help lines.
    EXPECT_GT(litPixels(shot, left, bottom + 10, 900, 4 * 26), 500);
    EXPECT_GT(litPixels(shot, left, bottom + 10 + 3 * 26, 900, 4 * 26), 500) << "the help";
    program->stop(SIGKILL);

    // Placed by the setting, the whole editor is on the screen.
    std::string settings = fileText((home / "SysCfg.ini").string());
    settings.replace(settings.find("X=-257\nY=-113"), 13, "X=0\nY=0");
    std::ofstream(home / "SysCfg.ini") << settings;
    fs::remove(statsFile());
    const auto placed = startAs(TestUser{}, SW_PROGRAMS_DIR "signdesk", {"--home", home.string()},
                                {display(), statsVariable()}, -1, scratch.file("stderr.txt"));
    EXPECT_TRUE(windowAt("0,0"));
}

TEST_F(FirstStart, TheSignAreaIsThePlainRenderersPixelsUnderTheEdge) {
    const fs::path home = scratch.path() / "home";
    fs::create_directories(home / "ledsys/CMD1");
    std::ofstream(home / "SysCfg.ini") << "[LEDPARA]\nWIDTH=100\nHEIGHT=40\n";
    // Dots along every edge of the sign and a few inside.
    std::ofstream(home / "ledsys/CMD1/cmd.txt") << "led r 0 0 0 99 39\nled p_mutle 1 0 0 2\nled p_mutle 2 97 37 2\n"
                                                   "led c 5 50 20 8\n";
    auto program = startAs(TestUser{}, SW_PROGRAMS_DIR "signdesk", {"--home", home.string(), "--window-at", "0,0"},
                           {display(), statsVariable()}, -1, scratch.file("stderr.txt"));
    ASSERT_TRUE(windowAt("0,0"));
    std::this_thread::sleep_for(1s);
    const std::string shot = screenshot("edge.png");
    program->stop(SIGKILL);
    const std::string plain = scratch.file("plain.png");
    const auto snapshot = startAs(TestUser{}, SW_PROGRAMS_DIR "signdesk", {"--home", home.string(), "--snapshot", plain},
                                  {display(), "SIGNDESK_GL_POINTS=plain"}, -1, scratch.file("snapshot.txt"));
    ASSERT_EQ(snapshot->waitForExit(60000), 0) << fileText(scratch.file("snapshot.txt"));
    EXPECT_EQ(differingPixels(shot, plain, 265, 145, 200, 80), 0);
    EXPECT_NE(pixel(shot, 265, 145), "0,0,0");        // a dot in the corner
    EXPECT_EQ(pixel(shot, 264, 145), "102,102,102");  // the edge beside it
    EXPECT_EQ(pixel(shot, 465, 224), "102,102,102");
}

// Output nobody reads, or whose reader went, neither stops nor ends the window.
TEST_F(FirstStart, OutputNobodyReadsNeitherStopsNorEndsTheWindow) {
    const fs::path home = scratch.path() / "home";
    fs::create_directories(home / "ledsys/CMD1");
    std::ofstream(home / "SysCfg.ini") << "[LEDPARA]\nWIDTH=64\nHEIGHT=32\n";
    {
        std::ofstream layout(home / "ledsys/CMD1/cmd.txt");
        for (int i = 0; i < 5000; ++i) layout << "nonsense " << i << "\n";  // about 300 KB of error text
    }
    for (bool readerGone : {false, true}) {
        SCOPED_TRACE(readerGone ? "the reader went" : "nobody reads");
        int pipeFds[2];
        ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
        if (readerGone) close(pipeFds[0]);
        fs::remove(statsFile());
        auto program = startAs(TestUser{}, SW_PROGRAMS_DIR "signdesk", {"--home", home.string(), "--window-at", "0,0"},
                               {display(), statsVariable()}, pipeFds[1], scratch.file("stderr.txt"));
        close(pipeFds[1]);
        const bool frames = waitFor([&] { return framesDrawn(60); }, 60s);
        EXPECT_TRUE(frames) << "the window stopped drawing";
        EXPECT_TRUE(program->running()) << "the window ended";
        program->stop(SIGKILL);
        if (!readerGone) close(pipeFds[0]);
    }
}

// A start right after the X server came up, with no other client: the
// server resets (here: ends) when its last client goes, so the window's
// first connection must not be the last one when the toolkit connects.
TEST_F(FirstStart, AStartOnAFreshServerDoesNotLoseItsDisplay) {
    const fs::path home = scratch.path() / "home";
    fs::create_directories(home);
    std::ofstream(home / "SysCfg.ini") << "[LEDPARA]\nWIDTH=64\nHEIGHT=32\n";
    for (int round = 0; round < 3; ++round) {
        std::string error;
        VirtualDisplay* fresh = VirtualDisplay::start(800, 600, &error, {"-terminate"});
        ASSERT_TRUE(fresh) << error;
        const auto snapshot = startAs(TestUser{}, SW_PROGRAMS_DIR "signdesk",
                                      {"--home", home.string(), "--snapshot", scratch.file("fresh.png")},
                                      {"DISPLAY=" + fresh->name()}, -1, scratch.file("fresh.txt"));
        EXPECT_EQ(snapshot->waitForExit(60000), 0) << fileText(scratch.file("fresh.txt"));
        EXPECT_EQ(fileText(scratch.file("fresh.txt")).find("failed to open display"), std::string::npos);
        fresh->stop();
    }
}

}  // namespace
}  // namespace signdesk::app
