// The display-free entries of the signdesk program, run as a real process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/child_program.h"
#include "signdesk/core/tests/test_support.h"

namespace {

struct ProcessRun {
    int code = -1;
    std::string out;
};

enum class Errors { Kept, Dropped };

// Runs a program with the words of `arguments` (separated by blanks) and
// the environment changed as given; its standard output, then its standard
// error unless dropped.
ProcessRun runWith(const std::string& program, const std::string& arguments,
                   const std::vector<std::string>& environment, Errors errors = Errors::Kept) {
    // There is no quoting: a path with a blank in it would fall into two words, so the scratch
    // paths must have none.
    std::vector<std::string> words;
    std::istringstream split(arguments);
    for (std::string word; split >> word;) words.push_back(word);
    const auto result = platform::testing::runProgram(program, words, environment);
    return {result.exitCode, errors == Errors::Kept ? result.out + result.err : result.out};
}

// Runs the program with SIGNDESK_HOME cleared.
ProcessRun run(const std::string& arguments, Errors errors = Errors::Kept) {
    // A name without '=' removes the variable, one with '=' sets it. Without this a SIGNDESK_HOME
    // of the person running the tests would decide the directory wherever --home is not given.
    return runWith(SIGNDESK_BINARY, arguments, {"SIGNDESK_HOME"}, errors);
}

// Each test gets a new fixture object and so a scratch directory of its own. home is built from
// dir and must stay declared after it; its leading blank lets tests append it straight to their
// arguments.
class SigndeskApp : public ::testing::Test {
protected:
    signdesk::test::ScratchDir dir;
    std::string home = " --home " + dir.dir();
    void SetUp() override {
        // The paths test finds its layout under CMD1, which goes with PROGRAMID=1 here, as CMD2
        // goes with PROGRAMID=2 in the installed fixture.
        signdesk::test::writeFile(dir.file("SysCfg.ini"), "[LEDPARA]\nWIDTH=128\nHEIGHT=32\nPROGRAMID=1\n");
    }
};

TEST_F(SigndeskApp, CheckLayoutReportsUnknownRefusedAndCutLines) {
    const std::string file = dir.file("cmd.txt");
    std::string layout = "led clearall \r\nled 16t 1 3 4 AB\r\nshow me\r\ninsmod 19 800 led key 1 1 1 5 4 4 1 0 0\r\n";
    layout += "led 16t 1 0 0 " + std::string(300, 'x') + "\r\nled c 1 4 4 2\r\n";
    signdesk::test::writeFile(file, layout);
    const ProcessRun r = run("--check-layout " + file + home);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("Error command! Help with 'H/h'\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(file + ":3: unknown command: show me"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(file + ":4: refused - insmod slot outside 20-449"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(file + ":5: line longer than 299 characters was cut"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("6 lines: 4 applied, 0 without effect, 1 refused, 1 unknown; 1 cut"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("texts: 2 of 430 (static 2,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("circles 1/30"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sign: 128 x 32 dots"), std::string::npos) << r.out;

    // Bare newlines instead of CR LF are accepted as well, and with nothing unknown, refused or
    // cut the exit status drops to 0.
    signdesk::test::writeFile(file, "led clearall \nled 16t 1 3 4 AB\n");
    EXPECT_EQ(run("--check-layout " + file + home).code, 0);
}

TEST_F(SigndeskApp, NormalizeWritesTheFileAsTheEditorSavesIt) {
    const std::string file = dir.file("cmd.txt");
    // Each oddity shows one rule of the saved form: blank lines go, "LED" becomes lower case,
    // double blanks shrink to one, and a last line without a newline is still read. The text at x
    // = 300 lies beyond the 128 dots and is dropped.
    signdesk::test::writeFile(file, "\r\nLED 16t 1 3 4 AB\r\n\r\nled  c 3 40 20 6\r\nled 16t 1 300 4 Off\r\nled begin r 1 1\r\n"
                                    "led r 2 10 10 12 12\r\nled end r");
    const std::string expected =
        "led clearall \nled clearall \nled 16t 1 3 4 AB\nled c 3 40 20 6\nled begin r 1 1 \n"
        "led r 2 10 10 12 12 \nled end r \n\n\n";
    // Standard error is dropped because the output is compared as a whole, and a message on it
    // would spoil the match.
    ProcessRun r = run("--normalize " + file + " -" + home, Errors::Dropped);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, expected);  // the text right of the 128-dot sign is not on it
    r = run("--normalize " + file + home);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(signdesk::test::readFile(file), expected);
    // Normalising twice changes nothing.
    EXPECT_EQ(run("--normalize " + file + home).code, 0);
    // The file now starts with two clearall lines of its own; they must be replaced and not added
    // to, or every save would make the file longer.
    EXPECT_EQ(signdesk::test::readFile(file), expected);
}

// A file that cannot be written whole (here: a file size limit, as a full
// disk would) is left as it was, and the program says so.
TEST_F(SigndeskApp, NormalizeThatCannotWriteLeavesTheFileAsItWas) {
    const std::string file = dir.file("cmd.txt");
    std::string layout;
    // Sixty lines of at least 29 bytes come to over 1700, more than the one block of 512 or 1024
    // bytes that "ulimit -f 1" allows. The row i % 30 stays below the sign's height of 32, so no
    // text is dropped for lying off the sign.
    for (int i = 0; i < 60; ++i) layout += "led 16t 1 3 " + std::to_string(i % 30) + " text-of-line-" + std::to_string(i) + "\n";
    signdesk::test::writeFile(file, layout);
    // The shell sets the limit, then becomes the program.
    const auto result = platform::testing::runProgram(
        "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", SIGNDESK_BINARY, "--normalize", file,
                    "--home", dir.dir()});
    // An ignored SIGXFSZ stays ignored across exec, so writing past the limit returns an error
    // that the program can report. Without the trap the signal would end it before it could say
    // anything.
    const ProcessRun limited{result.exitCode, result.out + result.err};
    EXPECT_EQ(limited.code, 1) << limited.out;
    EXPECT_NE(limited.out.find("was not written (it stays as it was): cannot write"), std::string::npos) << limited.out;
    EXPECT_EQ(signdesk::test::readFile(file), layout);
    // Without the limit it is replaced whole.
    EXPECT_EQ(run("--normalize " + file + home).code, 0);
    // Finding the last text together with the closing empty lines shows that the end of the file
    // was written too.
    EXPECT_NE(signdesk::test::readFile(file).find("text-of-line-59\n\n\n"), std::string::npos);
}

TEST_F(SigndeskApp, NormalizeWithoutASignSizeLeavesTheFileAlone) {
    // Saving drops what lies off the sign, so without a size the program cannot tell what to keep;
    // it has to stop with 2 before it touches the file.
    std::remove(dir.file("SysCfg.ini").c_str());
    const std::string file = dir.file("cmd.txt");
    signdesk::test::writeFile(file, "led 16t 1 3 4 AB\n");
    const ProcessRun r = run("--normalize " + file + home);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("sign size is unknown"), std::string::npos) << r.out;
    EXPECT_EQ(signdesk::test::readFile(file), "led 16t 1 3 4 AB\n");
    // Given on the command line it works.
    EXPECT_EQ(run("--normalize " + file + home + " --width 64 --height 16").code, 0);
    // The size from the command line is enough by itself, with no SysCfg.ini in the directory. The
    // text at column 3 fits on 64 x 16 dots and is kept.
    EXPECT_EQ(signdesk::test::readFile(file), "led clearall \nled clearall \nled 16t 1 3 4 AB\n\n\n");
}

TEST_F(SigndeskApp, BadArgumentsAndMissingFiles) {
    // None of these gets as far as opening a window. The first case depends on --check-layout
    // taking no argument of its own: otherwise it would swallow "--home" as its file. The file
    // names x and y need not exist, because the parser fails before anything is read.
    const struct {
        std::string arguments;
        int code;
        const char* message;
    } cases[] = {
        {"--check-layout" + home, 2, "takes one file"},
        {"--check-layout " + dir.file("none.txt") + home, 2, "cannot read"},
        {"--normalize " + dir.file("none.txt") + home, 2, "cannot read"},
        {"--frobnicate", 2, "signdesk: unrecognized option '--frobnicate'\nTry 'signdesk --help' for more information.\n"},
        {"--check-layout x --normalize y", 2, "cannot be combined"},
        {"--width abc --check-layout x", 2, "number of dots"},
        {"--home", 2, "option '--home' requires an argument"},
        {"stray", 2, "unexpected argument"},
        {"--help", 0, "Usage: signdesk"},
        {"--version", 0, "signdesk (signworks) " SIGNWORKS_VERSION "\n"},
    };
    for (const auto& c : cases) {
        const ProcessRun r = run(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.arguments << "\n" << r.out;
        // Both streams are searched, so the same check serves the errors and the texts of help and
        // version.
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.arguments << "\n" << r.out;
    }
}

// Usage errors go to standard error alone; help and version to standard output.
TEST_F(SigndeskApp, UsageErrorsGoToStandardErrorAndHelpToStandardOutput) {
    ProcessRun r = run("--frobnicate", Errors::Dropped);
    EXPECT_EQ(r.code, 2);
    // The exit status alone would not show a message on the wrong stream; the empty output does.
    EXPECT_EQ(r.out, "");
    r = run("--help", Errors::Dropped);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("--check-layout FILE"), std::string::npos);
}

// help2man builds the manual page from --help and --version.
TEST_F(SigndeskApp, Help2manReadsHelpAndVersion) {
    // A missing tool skips the test instead of failing it.
    if (std::system("command -v help2man >/dev/null 2>&1") != 0) GTEST_SKIP() << "help2man is not installed";
    // env looks help2man up in PATH, so its directory need not be known here.
    const ProcessRun r = runWith("/usr/bin/env", std::string("help2man -N ") + SIGNDESK_BINARY, {});
    const std::string& page = r.out;
    EXPECT_EQ(r.code, 0) << page;
    EXPECT_NE(page.find(".SH SYNOPSIS"), std::string::npos) << page;
    EXPECT_NE(page.find("signworks " SIGNWORKS_VERSION), std::string::npos) << page;
    // In the page's source the option is set in bold and its hyphens are escaped, hence the
    // backslashes.
    EXPECT_NE(page.find("\\fB\\-\\-normalize\\fR"), std::string::npos) << page;
}

// An installed program (bin/ beside share/signworks/) keeps its files in the
// per-user directory, which the window makes on its first start.
class SigndeskAppInstalled : public SigndeskApp {
protected:
    // Replaces the base SetUp without calling it, so the scratch directory itself has no
    // SysCfg.ini and the settings can only come from share/signworks. Only one font is installed,
    // which leaves the others to be reported as missing.
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(prefix / "bin");
        // The program has to be a copy inside the prefix, since it is taken as installed by what
        // lies beside its own bin directory.
        fs::copy_file(SIGNDESK_BINARY, prefix / "bin/signdesk");
        signdesk::test::writeFile((prefix / "share/signworks/Font/fonts/font_libs/ASC/ASC16_8").string(),
                                  std::string(4096, '\0'));
        signdesk::test::writeFile((prefix / "share/signworks/SysCfg.ini").string(),
                                  "[LEDPARA]\nWIDTH=64\nHEIGHT=16\nPROGRAMID=2\n");
    }
    // Runs the installed copy with XDG_DATA_HOME in the scratch directory and no display;
    // the shared libraries it links are found where the build put them.
    ProcessRun runInstalled(const std::string& arguments) {
        const std::string libraries = std::filesystem::path(SIGNDESK_BINARY).parent_path().string();
        // XDG_DATA_HOME keeps the tests out of the real per-user directory, and with DISPLAY
        // removed a window start has to bring its own virtual X server.
        return runWith((prefix / "bin/signdesk").string(), arguments,
                       {"SIGNDESK_HOME", "DISPLAY", "XDG_DATA_HOME=" + xdg.string(), "LD_LIBRARY_PATH=" + libraries});
    }
    // The base class is built first, so dir is ready here. These are only names: SetUp makes the
    // prefix, and xdg stays absent until the program creates it.
    std::filesystem::path prefix = dir.path() / "prefix";
    std::filesystem::path xdg = dir.path() / "xdg";
};

TEST_F(SigndeskAppInstalled, PathsNameThePerUserDirectoryAndWhy) {
    const ProcessRun r = runInstalled("--paths");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("program directory: " + xdg.string() + "/signdesk/ (the program is installed (its data in " +
                         prefix.string() + "/share/signworks/); the per-user directory under $XDG_DATA_HOME)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("not made yet"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(xdg));  // --paths only looks
}

TEST_F(SigndeskAppInstalled, FirstWindowStartMakesThePerUserDirectory) {
    const std::string png = dir.file("first.png");
    const ProcessRun r = runInstalled("--snapshot " + png);
    // Stops the test on failure, as the files checked below are made by this run.
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(png));
    const std::string userDir = xdg.string() + "/signdesk/";
    // The installed settings; the fonts stay where they are installed.
    EXPECT_EQ(signdesk::test::readFile(userDir + "SysCfg.ini"), "[LEDPARA]\nWIDTH=64\nHEIGHT=16\nPROGRAMID=2\n");
    // Fonts are not copied, so the installed ones remain in use, as the paths output below
    // confirms.
    EXPECT_FALSE(std::filesystem::exists(userDir + "Font"));
    EXPECT_TRUE(std::filesystem::is_directory(userDir + "ledsys/CMD2"));
    const std::string paths = runInstalled("--paths").out;
    EXPECT_NE(paths.find("program directory: " + userDir + " ("), std::string::npos) << paths;
    EXPECT_NE(paths.find("font file:         " + prefix.string() + "/share/signworks/Font/fonts/font_libs/ASC/ASC16_8\n"),
              std::string::npos)
        << paths;
    // A font found in neither place is named under the per-user directory and marked as missing.
    EXPECT_NE(paths.find("font file:         " + userDir + "Font/fonts/font_libs/HZK/16/HZK16S (missing)\n"),
              std::string::npos)
        << paths;
}

TEST_F(SigndeskApp, PathsFollowTheHomeDirectory) {
    const ProcessRun r = run("--paths" + home);
    EXPECT_EQ(r.code, 0);
    // The paths are compared letter for letter, doubled slashes included.
    EXPECT_NE(r.out.find("layout file:       " + dir.dir() + "ledsys//CMD1//cmd.txt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("settings file:     " + dir.dir() + "/SysCfg.ini"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("WIDTH=128 HEIGHT=32"), std::string::npos) << r.out;
    // Checked before the copy is made, so the line must come from the file's presence and not be
    // printed regardless.
    EXPECT_EQ(r.out.find("recovery copy:"), std::string::npos) << r.out;
    // A recovery copy left by the window is named where nobody can be asked.
    signdesk::test::writeFile(dir.dir() + "ledsys//CMD1//cmd.txt.unsaved", "led clearall \n");
    EXPECT_NE(run("--paths" + home).out.find("recovery copy:     " + dir.dir() + "ledsys//CMD1//cmd.txt.unsaved"),
              std::string::npos);
    // Only the label is checked, because the directory depends on where the program was built.
    const ProcessRun env = run("--paths");  // SIGNDESK_HOME is cleared: the program's own directory
    EXPECT_NE(env.out.find("program directory: "), std::string::npos);
    // The variable alone must lead to the same directory that --home chose above.
    const std::string viaEnv = runWith(SIGNDESK_BINARY, "--paths", {"SIGNDESK_HOME=" + dir.dir()}, Errors::Dropped).out;
    EXPECT_NE(viaEnv.find("program directory: " + dir.dir()), std::string::npos) << viaEnv;
}

}  // namespace
