/*
 * Checks the text that cmd_unit produces from a ScreenModel, mostly by exact comparison, so
 * blanks, line order and line ends all count. Items enter the model either through
 * CommandInterpreter, using the same command language the writer emits, or by setting pixel
 * positions and fields directly. The writer then turns pixels back into sign dots and gives one or
 * more command lines per item. Producing the body also fills in the region records, which the last
 * test reads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "signdesk/interpreter.h"
#include "signdesk/layout_writer.h"
#include "signdesk/model.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

// The member order matters: the writer and the interpreter are both built from *model, and the
// writer also takes the address of regions, so those two must be initialised first. Writer and
// interpreter share one model, so whatever an interpreted line adds shows up in the next body().
class SigndeskLayoutWriter : public ::testing::Test {
protected:
    std::unique_ptr<ScreenModel> model = test::startedModel();
    std::array<RegionRecord, kRegionCount> regions{};
    cmd_unit writer{*model, &regions};
    CommandInterpreter interpreter{*model, nullptr};

    // Runs the writer afresh on each call, so a test can change one field and call again to see
    // the effect. The call also updates regions.
    std::string body() {
        std::string out;
        writer.writeBody(out);
        return out;
    }
    Digit_unit& element(int i) { return model->elements[static_cast<size_t>(i)]; }
    string_draw& text(int i) { return model->texts[static_cast<size_t>(i)]; }
};

TEST_F(SigndeskLayoutWriter, EmptyLayoutIsTwoClearLinesAndTwoEmptyLines) {
    EXPECT_EQ(writer.layoutText(), "led clearall \nled clearall \n\n\n");
    test::ScratchDir dir;
    const std::string path = dir.file("cmd.txt");
    ASSERT_TRUE(writer.saveLayout(path));
    EXPECT_EQ(test::readFile(path), "led clearall \nled clearall \n\n\n");
}

TEST_F(SigndeskLayoutWriter, SaveIntoAMissingFolderWritesNothing) {
    test::ScratchDir dir;
    const std::string path = dir.file("no/such/folder/cmd.txt");
    EXPECT_FALSE(writer.saveLayout(path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The body holds the whole layout each time, so the first text is expected again once the others
// are added. The words A B C come back as ABC because the interpreter joins the blank-separated
// pieces of a scrolling text.
TEST_F(SigndeskLayoutWriter, TextLinesByKind) {
    interpreter.interpretLine(0, "led 16t 1 3 4 AB");
    EXPECT_EQ(body(), "led 16t 1 3 4 AB\n");

    interpreter.interpretLine(0, "led 24t 2 5 6 9 Hi");
    interpreter.interpretLine(0, "led 16st 0 0 0 64 16 10 60 0 A B C");
    interpreter.interpretLine(0, "led 16st 0 1 1 32 16 12 10 3 Live");
    EXPECT_EQ(body(),
              "led 16t 1 3 4 AB\n"
              "led 24t 2 5 6 9 Hi\n"
              "led 16st 0 0 0 64 16 10 60 0 ABC\n"
              "led 16st 0 1 1 32 16 12 10 3 Live\n");
}

// A constant text is written with 50 added to its data_id, so 10 gives 60, while a controllable
// one keeps its 10. The highest id that can be shifted is 205, since 205 + 50 = 255 still fits a
// byte.
TEST_F(SigndeskLayoutWriter, ScrollingIdsDependOnKind) {
    string_draw& t = text(0);
    t.x = 300;
    t.y = 200;
    t.text_kind = kScrollingConstant;
    t.data_id = 10;
    EXPECT_NE(body().find(" 60 0 Txt\n"), std::string::npos) << body();
    t.text_kind = kScrollingControllable;
    EXPECT_NE(body().find(" 10 0 Txt\n"), std::string::npos) << body();
    t.text_kind = kScrollingConstant;
    t.data_id = 55;  // + 50 as well, so that the reader gives back 55 (not 5)
    EXPECT_NE(body().find(" 105 0 Txt\n"), std::string::npos) << body();
    t.data_id = 205;
    EXPECT_NE(body().find(" 255 0 Txt\n"), std::string::npos) << body();
    t.data_id = 206;  // + 50 would pass a byte: as it is
    EXPECT_NE(body().find(" 206 0 Txt\n"), std::string::npos) << body();
    t.text_kind = 7;  // no such kind: nothing written
    EXPECT_EQ(body(), "");
}

TEST_F(SigndeskLayoutWriter, LongScrollingTextsAreWrittenInPiecesAndReadBackWhole) {
    // A blank is expected once 64 characters are reached and a second at 128, even when nothing
    // follows: 64 gives two pieces, the last one empty. The count stops at three, so 200
    // characters still make 3 pieces, not 4.
    const struct {
        size_t length;
        int pieces;
    } cases[] = {{63, 1}, {64, 2}, {70, 2}, {127, 2}, {128, 3}, {200, 3}};
    for (const auto& c : cases) {
        auto m = test::startedModel();
        CommandInterpreter in(*m, nullptr);
        std::string original;
        // Only letters are used, so every blank counted in the tail below is a separator and not
        // part of the text.
        for (size_t i = 0; i < c.length; ++i) original += static_cast<char>('a' + i % 26);
        in.interpretLine(0, "led 16st 1 2 3 64 16 10 60 0 " + original);
        ASSERT_EQ(std::string(m->texts[0].text), original);

        std::array<RegionRecord, kRegionCount> none{};
        cmd_unit w(*m, &none);
        std::string line;
        w.writeBody(line);
        const std::string head = "led 16st 1 2 3 64 16 10 60 0 ";
        ASSERT_EQ(line.substr(0, head.size()), head);
        // Cuts off the head and the final line end, leaving just the text pieces with their
        // separators.
        const std::string tail = line.substr(head.size(), line.size() - head.size() - 1);
        int blanks = 0;
        for (char ch : tail) blanks += ch == ' ';
        EXPECT_EQ(blanks + 1, c.pieces) << c.length;
        if (c.length == 70) {
            EXPECT_EQ(tail, original.substr(0, 64) + " " + original.substr(64));
        }

        // Reading back into a new model makes sure the text found there came from the written line
        // and not from the first interpretation.
        auto fresh = test::startedModel();
        CommandInterpreter back(*fresh, nullptr);
        back.interpretLine(0, line.substr(0, line.size() - 1));
        EXPECT_EQ(std::string(fresh->texts[0].text), original) << c.length;
        EXPECT_EQ(fresh->texts[0].text_length, static_cast<int>(c.length));
    }
}

// Pixel 286 is dot 10 and pixel 152 is dot 3 at two pixels per dot. The second and third lines
// carry the column as 4010, that is 4000 + 10. After the id come digits, digit_size and stroke as
// 3 5 2. Humidity swaps the ids 61 and 71 for 63 and 73.
TEST_F(SigndeskLayoutWriter, TemperatureElementGivesThreeModuleLines) {
    Digit_unit& e = element(5);
    e.type = kDataElement;
    e.kind = kind::kTemperature;
    e.x = 10 * 2 + 266;
    e.y = 3 * 2 + 146;
    e.colour = 2;
    e.digits = 3;
    e.digit_size = 5;
    e.stroke = 2;
    e.numeric_type = 1;
    e.point_position = 1;
    EXPECT_EQ(body(),
              "insmod 25 800 led key 2 10 3 11 3 5 2 1 1\n"
              "insmod 1025 20 led key 2 4010 3 61 3 5 2 1 1\n"
              "insmod 1025 20 led key 2 4010 3 71 3 5 2 1 1\n");
    e.kind = kind::kHumidity;
    const std::string humidity = body();
    EXPECT_NE(humidity.find(" 63 3 5 2 1 1\n"), std::string::npos);
    EXPECT_NE(humidity.find(" 73 3 5 2 1 1\n"), std::string::npos);
}

TEST_F(SigndeskLayoutWriter, DataElementKindsAndSizes) {
    Digit_unit& counter = element(1);  // kind 2 counter
    counter.x = 2 * 2 + 266;
    counter.y = 2 * 2 + 146;
    Digit_unit& weekday = element(9);
    weekday.x = 4 * 2 + 266;
    weekday.y = 4 * 2 + 146;
    // For the weekday, label_size lands in the place where the temperature lines carry digit_size,
    // hence the 24.
    weekday.label_size = 24;
    const std::string out = body();
    EXPECT_NE(out.find("insmod 21 800 led key 0 2 2 43 6 4 1 0 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("insmod 29 800 led key 0 4 4 16 2 24 1 0 0\n"), std::string::npos) << out;
}

// The output order is not the input order: the vertical line, entered second, is expected after
// the circle. The table keeps its cells and inner line between begin and end. That line stands on
// the shared cell edge at 50 and runs from 11 to 14, one dot inside the cells' 10 and 15.
TEST_F(SigndeskLayoutWriter, ShapeAndTableLines) {
    interpreter.interpretLine(0, "led p_mutle 1 2 3 4");
    interpreter.interpretLine(0, "led l 2 10 5 30 5");
    interpreter.interpretLine(0, "led l 6 4 1 4 9");
    interpreter.interpretLine(0, "led c 3 20 20 6");
    interpreter.interpretLine(0, "led r 5 1 2 11 7");
    interpreter.interpretLine(0, "led begin r 2 1");
    interpreter.interpretLine(0, "led r 4 40 10 50 15");
    interpreter.interpretLine(0, "led r 4 50 10 70 15");
    interpreter.interpretLine(0, "led l 255 50 11 50 14");
    interpreter.interpretLine(0, "led end r");
    EXPECT_EQ(body(),
              "led p_mutle 1 2 3 4\n"
              "led l 2 10 5 30 5 \n"
              "led c 3 20 20 6\n"
              "led l 6 4 1 4 9 \n"
              "led r 5 1 2 11 7 \n"
              "led begin r 2 1 \n"
              "led r 4 40 10 50 15 \n"
              "led r 4 50 10 70 15 \n"
              "led l 255 50 11 50 14 \n"
              "led end r \n");
}

TEST_F(SigndeskLayoutWriter, OnlyItemsStrictlyInsideTheSignAreWritten) {
    // Left edge pixel, top edge pixel, toolbox, beyond the right edge (256 dots wide), just inside.
    const struct {
        int x;
        int y;
        bool written;
    } cases[] = {{265, 200, false}, {300, 145, false}, {135, 365, false},
                 {265 + 512, 200, false}, {266, 146, true}, {265 + 511, 145 + 127, true}};
    for (const auto& c : cases) {
        auto m = test::startedModel();
        m->texts[0].x = c.x;
        m->texts[0].y = c.y;
        m->elements[group::kDotBlocks.first].x = c.x;  // the dot-block prototype
        m->elements[group::kDotBlocks.first].y = c.y;
        // The regions pointer may be null when only the text is wanted.
        cmd_unit w(*m, nullptr);
        std::string out;
        w.writeBody(out);
        EXPECT_EQ(out.find("led 12t") != std::string::npos, c.written) << c.x << "," << c.y;
        EXPECT_EQ(out.find("led p_mutle") != std::string::npos, c.written) << c.x << "," << c.y;
    }
    // Visibility does not matter: a hidden item on the sign is written.
    text(3).x = 300;
    text(3).y = 200;
    text(3).visible = 0;
    EXPECT_NE(body().find("led 12t 0 17 27 Txt\n"), std::string::npos) << body();
}

// Picture positions are halved without taking off the sign's origin, so 101 becomes 50 and 40
// becomes 20, while width and height are copied unhalved. Region 1 stays unchanged because its
// type is text, and region 5 because of its index, although it is a picture.
TEST_F(SigndeskLayoutWriter, PicturePositionsGoIntoTheFirstFourRegions) {
    for (int k : {0, 2, 5}) regions[static_cast<size_t>(k)].type = kRegionPicture;
    regions[1].type = kRegionText;
    model->pictures[0].x = 101;
    model->pictures[0].y = 40;
    model->pictures[0].width = 32;
    model->pictures[0].height = 16;
    model->pictures[2].x = 20;
    body();
    EXPECT_EQ(regions[0].changed, 1);
    EXPECT_STREQ(regions[0].x_text, "50");
    EXPECT_STREQ(regions[0].y_text, "20");
    EXPECT_STREQ(regions[0].width_text, "32");
    EXPECT_STREQ(regions[0].height_text, "16");
    EXPECT_EQ(regions[1].changed, 0);
    EXPECT_EQ(regions[2].changed, 1);
    EXPECT_STREQ(regions[2].x_text, "10");
    EXPECT_EQ(regions[5].changed, 0);  // only the first four
}

}  // namespace
}  // namespace signdesk
