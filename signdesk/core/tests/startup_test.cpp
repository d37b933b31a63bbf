/*
 * Checks a program start step by step and then as a whole: settings are read, paths are formed,
 * the layout text is split into lines and replayed through the interpreter, and the regions of the
 * picture program become picture slots. The order matters, since the program id from the settings
 * names the folder of the layout file. The last test runs a session through these steps, saves,
 * and starts a second one from the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/program_dir.h"
#include "signdesk/session.h"
#include "signdesk/startup.h"
#include "signdesk/text_metrics.h"
#include "test_support.h"

namespace signdesk {
namespace {

// The keys in ledpara go under [LEDPARA], so rest has to open its own section, or its keys would
// be read as part of this one.
std::string settingsText(const std::string& ledpara, const std::string& rest = "") {
    return "[LEDPARA]\n" + ledpara + rest;
}

TEST(SigndeskSettings, DefaultsWhenTheFileIsMissing) {
    test::ScratchDir dir;
    const Settings s = readSettings(dir.file("SysCfg.ini"));
    EXPECT_EQ(s.width_text, "Error");
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
    EXPECT_EQ(s.program_id, "1");
    EXPECT_EQ(s.remote_ip, "Error");
    EXPECT_EQ(s.remote_port, 8005);
    EXPECT_EQ(s.sync_enabled, 0);  // "Error" counts as 0: no link
}

TEST(SigndeskSettings, ValuesAndTheWindowWidth) {
    // The number ends at the first character that can't belong to it: 600px reads as 600 and gives
    // 2 * 600 + 300 = 1500. Text without a number reads as 0, so abc gets the 2900 used below 512,
    // as -700 does.
    const struct {
        const char* width;
        int windowWidth;
    } cases[] = {{"511", 2900}, {"512", 1324}, {"1000", 2300}, {"abc", 2900}, {"600px", 1500}, {"-700", 2900},
                 {"99999999999", 2147483647 - 16}};
    for (const auto& c : cases) {
        test::ScratchDir dir;
        const std::string file = dir.file("SysCfg.ini");
        test::writeFile(file, settingsText(std::string("WIDTH=") + c.width + "\nHEIGHT = 48 \nPROGRAMID=3\n",
                                           "[RemotIP]\nRemotIP=192.168.1.9\n[RemotPort]\nRemotPort=9000\n"
                                           "[NetSyc]\nSyc_Enable=1\n"));
        const Settings s = readSettings(file);
        const WindowGeometry g = windowGeometry(s);
        EXPECT_EQ(g.width, c.windowWidth) << c.width;
        EXPECT_EQ(g.height, 1790);
        EXPECT_EQ(g.outer_width, g.width + 16);
        EXPECT_EQ(g.outer_height, 1830);
        EXPECT_EQ(g.origin_x, -257);
        EXPECT_EQ(g.origin_y, -113);
        EXPECT_EQ(s.height, 48);
        EXPECT_EQ(s.program_id, "3");
        EXPECT_EQ(s.remote_ip, "192.168.1.9");
        EXPECT_EQ(s.remote_port, 9000);
        EXPECT_EQ(s.sync_enabled, 1);
    }
}

TEST(SigndeskSettings, LinkDisabledByZeroOrAbsence) {
    for (const std::string& netsyc : {std::string("[NetSyc]\nSyc_Enable=0\n"), std::string(""),
                                      std::string("[NetSyc]\nOther=1\n")}) {
        test::ScratchDir dir;
        test::writeFile(dir.file("SysCfg.ini"), settingsText("WIDTH=64\n", netsyc));
        EXPECT_EQ(readSettings(dir.file("SysCfg.ini")).sync_enabled, 0) << netsyc;
    }
}

TEST(SigndeskSettings, LongValuesAreCutTo259Characters) {
    test::ScratchDir dir;
    test::writeFile(dir.file("SysCfg.ini"), settingsText("PROGRAMID=" + std::string(400, '7') + "\n"));
    const Settings s = readSettings(dir.file("SysCfg.ini"));
    EXPECT_EQ(s.program_id.size(), 259u);
    // ... and the layout path formed from it stops at 299 characters.
    EXPECT_EQ(layoutFilePath("/opt/" + std::string(40, 'd') + "/", s.program_id).size(), 299u);
}

TEST(SigndeskPaths, FormedFromTheProgramDirectory) {
    const Paths p = formPaths("/opt/sign/");
    // The doubled slash is part of the expected text; the system treats it as one, but an exact
    // comparison does not.
    EXPECT_EQ(p.settings_file, "/opt/sign//SysCfg.ini");
    EXPECT_EQ(p.program_file, "/opt/sign/one_pic_effect.vsn");
    EXPECT_EQ(p.font_files[kHzk16], "/opt/sign/Font/fonts/font_libs/HZK/16/HZK16S");
    EXPECT_EQ(p.font_files[kAsc32], "/opt/sign/Font/fonts/font_libs/ASC/ASC32_16");
    EXPECT_EQ(p.logo_source, "/opt/sign/logo.jpg");
    EXPECT_EQ(p.logo_bitmap, "/opt/sign/logo.bmp");
    EXPECT_EQ(p.plugin, "/opt/sign/libphotomill.so");
    EXPECT_EQ(layoutFilePath("/opt/sign/", "1"), "/opt/sign/ledsys//CMD1//cmd.txt");
    // 291 characters of directory and 18 of file name make 309, so the last 10 are dropped.
    EXPECT_EQ(formPaths(std::string(290, 'd') + "/").program_file.size(), 299u);
}

TEST(SigndeskPaths, MissingProgramIdGivesFolderOne) {
    test::ScratchDir dir;
    test::writeFile(dir.file("SysCfg.ini"), settingsText("WIDTH=128\nHEIGHT=32\n"));
    CoreSession session(dir.dir(), nullptr);
    session.readConfiguration();
    EXPECT_EQ(session.paths().layout_file, dir.dir() + "ledsys//CMD1//cmd.txt");
}

TEST(SigndeskPaths, HomeVariableNamesTheDataDirectory) {
    const char* old = std::getenv(kHomeVariable);
    // The value is copied before the first setenv, which may change or free the text that getenv
    // pointed to.
    const std::string saved = old ? old : "";
    setenv(kHomeVariable, "/srv/signs/a", 1);
    // A missing final slash is added and an existing one isn't doubled, since file names are
    // appended straight to this path.
    EXPECT_EQ(chooseProgramDirectory().path, "/srv/signs/a/");
    setenv(kHomeVariable, "/srv/signs/b/", 1);
    EXPECT_EQ(chooseProgramDirectory().path, "/srv/signs/b/");
    EXPECT_EQ(chooseProgramDirectory("/srv/given").path, "/srv/given/");  // --home wins
    // A variable that is set but empty counts as not set, so the choice falls to the program's own
    // directory.
    setenv(kHomeVariable, "", 1);
    EXPECT_EQ(chooseProgramDirectory().path, platform::programDirectory());
    // The environment belongs to the whole process, so it is put back for later tests, and a
    // variable that wasn't there is removed, not left empty.
    if (old) setenv(kHomeVariable, saved.c_str(), 1);
    else unsetenv(kHomeVariable);
}

TEST(SigndeskLayoutFile, LineEndsBlankLinesAndNoFinalLineEnd) {
    // Line ends may be \r\n, \n or a lone \r, mixed in one text; blank lines are dropped, and text
    // after the last line end still counts as a line.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a 1\r\nb 2\r\n", {"a 1", "b 2"}},
        {"a 1\n\n\nb 2\n", {"a 1", "b 2"}},
        {"a 1\nb 2", {"a 1", "b 2"}},
        {"\r\n\r\na 1\rb 2\r\n\n", {"a 1", "b 2"}},
        {"", {}},
        {"\n\n", {}},
    };
    for (const auto& c : cases) {
        const LayoutFile f = splitLayoutText(c.text);
        std::vector<std::string> got;
        for (const auto& l : f.lines) got.push_back(l.text);
        EXPECT_EQ(got, c.lines) << c.text;
    }
    // Blank lines are dropped but still numbered, so the numbers match the file: x is 1, the blank
    // line takes 2, y is 3 and z is 4. The pair \r\n counts as one line end.
    const LayoutFile numbered = splitLayoutText("x\r\n\r\ny\nz");
    ASSERT_EQ(numbered.lines.size(), 3u);
    EXPECT_EQ(numbered.lines[0].number, 1);
    EXPECT_EQ(numbered.lines[1].number, 3);
    EXPECT_EQ(numbered.lines[2].number, 4);
}

// Gives each replay test a new model in its start state and an interpreter that reports to a
// readable stream. The interpreter is declared last because it is built from the model and the
// stream, and so it is also destroyed before them.
class SigndeskReplayTest : public ::testing::Test {
protected:
    test::ScratchDir dir;
    std::unique_ptr<ScreenModel> model = test::startedModel();
    test::CapturedStream errors;
    CommandInterpreter interpreter{*model, errors.get()};
};

TEST_F(SigndeskReplayTest, ReplaysEveryLineInOrder) {
    const std::string path = dir.file("cmd.txt");
    test::writeFile(path, "led clearall \r\nled clearall \r\n\r\nled 16t 1 3 4 AB\r\nbogus line\r\nled 16t 2 5 6 CD");
    std::vector<int> numbers;
    // The callback runs for the unknown line too: six lines in the file, less the blank third,
    // give 5 replayed, of which 4 apply.
    const ReplaySummary s = replayLayoutFile(interpreter, path, [&](const ReplayedLine& l) { numbers.push_back(l.number); });
    EXPECT_EQ(s.lines, 5);
    EXPECT_EQ(s.applied, 4);
    EXPECT_EQ(s.unknown, 1);
    EXPECT_EQ((numbers), (std::vector<int>{1, 2, 4, 5, 6}));
    // Texts are numbered from 1 in the commands and from 0 in the model.
    EXPECT_STREQ(model->texts[0].text, "AB");
    EXPECT_STREQ(model->texts[1].text, "CD");
    EXPECT_EQ(errors.text(), "Error command! Help with 'H/h'\n");
}

TEST_F(SigndeskReplayTest, A400CharacterLineIsReplayedAsIts299FirstCharacters) {
    const std::string head = "led 16t 1 0 0 ";
    // The head takes 14 characters, so the cut at 299 leaves 285 of the 386 x.
    const std::string line = head + std::string(400 - head.size(), 'x');
    const std::string path = dir.file("cmd.txt");
    test::writeFile(path, line + "\n");
    const ReplaySummary s = replayLayoutFile(interpreter, path);
    EXPECT_EQ(s.cut, 1);
    EXPECT_EQ(std::string(model->texts[0].text), std::string(299 - head.size(), 'x'));
}

TEST_F(SigndeskReplayTest, MissingFileKeepsTheDefaults) {
    const ReplaySummary s = replayLayoutFile(interpreter, dir.file("nothing.txt"));
    EXPECT_TRUE(s.missing);
    EXPECT_EQ(s.lines, 0);
    EXPECT_EQ(model->next_text, 0);
    EXPECT_STREQ(model->texts[0].text, "Txt");
}

TEST_F(SigndeskReplayTest, FilesBeyondTheReadLimitStopAtALineEnd) {
    std::string big;
    big.reserve(kLayoutFileLimit + 100);
    const std::string line = "led dtm data 1 " + std::string(40, 'v') + "\n";
    while (big.size() + line.size() <= kLayoutFileLimit - 100) big += line;
    const size_t pad = kLayoutFileLimit - 25 - big.size() - 1;  // a filler line up to 25 bytes before the limit
    big += "led s " + std::string(pad - 6, 'p') + "\n";
    // The lines so far end 25 bytes before the limit. The SHORT line takes 21 of them and fits;
    // the LAST line has 4 bytes left and is cut through, so it must be dropped whole.
    big += "led dtm data 1 SHORT\nled dtm data 1 LAST\n";  // crosses the limit
    const std::string path = dir.file("cmd.txt");
    test::writeFile(path, big);
    const LayoutFile f = readLayoutFile(path);
    EXPECT_TRUE(f.truncated);
    EXPECT_LE(f.bytes, kLayoutFileLimit);
    EXPECT_EQ(f.lines.back().text, "led dtm data 1 SHORT");  // nothing half read
}

TEST(SigndeskPictures, RegisteredFromTheRegionsWithTheirBitmapPaths) {
    auto model = test::startedModel();
    std::array<RegionRecord, kRegionCount> regions{};
    // The paths mix both kinds of separator, a name without an extension and one with two dots.
    // Index 10 is a picture region past the slots 0 to 9 that are filled, so no call is expected
    // for it.
    const struct {
        int index;
        const char* path;
    } pictures[] = {{0, "C:\\pics\\sun.jpg"}, {1, "moon.jpeg"}, {3, "folder\\noext"}, {4, "/home/u/x.y.jpg"},
                    {9, "last.jpg"}, {10, "beyond.jpg"}};
    for (const auto& p : pictures) {
        RegionRecord& r = regions[static_cast<size_t>(p.index)];
        r.type = kRegionPicture;
        r.x = 5;
        r.y = 6;
        r.width = 40;
        r.height = 20;
        copyText(r.image_path, p.path);
    }
    regions[2].type = kRegionText;
    std::vector<std::pair<std::string, std::string>> calls;
    registerPictures(*model, regions, "/opt/sign/",
                     [&](const std::string& s, const std::string& b) { calls.emplace_back(s, b); });
    // The directories of the given paths are discarded and the bare name is joined to the program
    // directory. Only the part after the last dot is replaced, so x.y.jpg gives x.y.bmp, and noext
    // gains .bmp.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"/opt/sign/sun.jpg", "/opt/sign/sun.bmp"},
        {"/opt/sign/moon.jpeg", "/opt/sign/moon.bmp"},
        {"/opt/sign/noext", "/opt/sign/noext.bmp"},
        {"/opt/sign/x.y.jpg", "/opt/sign/x.y.bmp"},
        {"/opt/sign/last.jpg", "/opt/sign/last.bmp"},
    };
    EXPECT_EQ(calls, expected);
    const graph_draw& g = model->pictures[0];
    EXPECT_EQ(g.has_image, 1);
    EXPECT_EQ(g.active, 1);
    // Positions are doubled from 5 and 6 to 10 and 12, while the width and height are taken over
    // as they are.
    EXPECT_EQ(g.x, 10);
    EXPECT_EQ(g.y, 12);
    EXPECT_EQ(g.width, 40);
    EXPECT_EQ(g.height, 20);
    EXPECT_STREQ(g.bitmap_path, "/opt/sign/sun.bmp");
    // The text region leaves its slot empty, and later pictures keep the index of their region
    // instead of moving up.
    EXPECT_EQ(model->pictures[2].has_image, 0);

    // Without the converter the slots are registered all the same.
    auto other = test::startedModel();
    // The empty function has to be tested for before a call, since calling an empty std::function
    // throws.
    registerPictures(*other, regions, "/opt/sign/", {});
    EXPECT_STREQ(other->pictures[9].bitmap_path, "/opt/sign/last.bmp");
}

TEST(SigndeskSession, StartsSavesAndStartsAgainToTheSameLayout) {
    test::ScratchDir dir;
    test::writeFile(dir.file("SysCfg.ini"), settingsText("WIDTH=192\nHEIGHT=64\nPROGRAMID=2\n"));
    const std::string layout = dir.dir() + "ledsys/CMD2/cmd.txt";
    test::writeFile(layout,
                    "led clearall \r\nled clearall \r\nled 16t 1 3 4 AB\r\nled 24st 2 10 10 64 24 10 5 1 Live\r\n"
                    "insmod 20 800 led key 1 10 5 5 4 4 1 0 0\r\nled c 3 40 20 6\r\n\r\n\r\n");
    test::writeFile(dir.file("one_pic_effect.vsn"),
                    "{\"Programs\":{\"Program\":{\"Pages\":[{\"Regions\":[{\"Rect\":{\"X\":\"10\",\"Y\":\"4\","
                    "\"Width\":\"16\",\"Height\":\"8\"},\"Items\":[{\"Type\":\"2\",\"FileSource\":{\"FilePath\":"
                    "\"logo.jpg\"}}]}]}]}}}");

    CoreSession session(dir.dir(), nullptr);
    const StartReport start = session.start();
    EXPECT_EQ(start.program_file.records_filled, 1);
    EXPECT_EQ(start.replay.lines, 6);
    EXPECT_EQ(start.replay.applied, 6);
    EXPECT_EQ(session.model().modules[0].width, 192);
    EXPECT_EQ(session.model().pictures[0].x, 20);
    EXPECT_STREQ(session.model().texts[1].text, "Live");

    session.model().pictures[0].x = 60;  // the editor moved the picture
    // The save has two targets: the layout file, which has no line for the picture, and the
    // picture program, which gets the new position.
    const SaveReport save = session.save();
    EXPECT_TRUE(save.layout_written);
    EXPECT_EQ(save.program_file, ProgramFileStatus::Ok);
    const std::string saved = test::readFile(layout);
    EXPECT_EQ(saved,
              "led clearall \nled clearall \n"
              "led 16t 1 3 4 AB\n"
              "led 24st 2 10 10 64 24 10 5 1 Live\n"
              "insmod 20 800 led key 1 10 5 5 4 4 1 0 0\n"
              "led c 3 40 20 6\n"
              "\n\n");
    EXPECT_NE(test::readFile(dir.file("one_pic_effect.vsn")).find("\"X\":\"30\""), std::string::npos);

    CoreSession again(dir.dir(), nullptr);
    again.start();
    EXPECT_EQ(again.model().pictures[0].x, 60);
    cmd_unit writer(again.model(), nullptr);
    EXPECT_EQ(writer.layoutText(), saved);
}

}  // namespace
}  // namespace signdesk
