/*
 * Runs a session through a full cycle on a scratch directory: start from prepared files, change
 * the model as the editor would, save, and start a second session from the saved files. The layout
 * file carries texts and elements, while the program file carries the picture position. Both must
 * agree with the model after each step.
 */
#include <gtest/gtest.h>

#include <string>

#include "signdesk/session.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

TEST(SigndeskSession, StartsSavesAndStartsAgainToTheSameLayout) {
    test::ScratchDir dir;
    test::writeFile(dir.file("SysCfg.ini"), test::settingsText("WIDTH=192\nHEIGHT=64\nPROGRAMID=2\n"));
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
    // The blank lines at the end of the file are not counted, which leaves six commands.
    EXPECT_EQ(start.replay.lines, 6);
    EXPECT_EQ(start.replay.applied, 6);
    EXPECT_EQ(session.model().modules[0].width, 192);
    EXPECT_EQ(session.model().pictures[0].x, 20);
    EXPECT_STREQ(session.model().texts[1].text, "Live");

    // The model holds twice the position in the program file. The 10 read at the start became 20,
    // and this 60 is saved as 30 and read back as 60.
    session.model().pictures[0].x = 60;  // the editor moved the picture
    const SaveReport save = session.save();
    EXPECT_TRUE(save.layout_written);
    EXPECT_EQ(save.program_file, ProgramFileStatus::Ok);
    const std::string saved = test::readFile(layout);
    // The file was read with CR LF line ends and is written with plain line feeds, ending in two
    // blank lines.
    EXPECT_EQ(saved,
              "led clearall \nled clearall \n"
              "led 16t 1 3 4 AB\n"
              "led 24st 2 10 10 64 24 10 5 1 Live\n"
              "insmod 20 800 led key 1 10 5 5 4 4 1 0 0\n"
              "led c 3 40 20 6\n"
              "\n\n");
    EXPECT_NE(test::readFile(dir.file("one_pic_effect.vsn")).find("\"X\":\"30\""), std::string::npos);

    // The second session shares nothing with the first but the directory, so equal results show
    // that the saved files hold the whole state checked here.
    CoreSession again(dir.dir(), nullptr);
    again.start();
    EXPECT_EQ(again.model().pictures[0].x, 60);
    cmd_unit writer(again.model(), nullptr);
    EXPECT_EQ(writer.layoutText(), saved);
}

}  // namespace
}  // namespace signdesk
