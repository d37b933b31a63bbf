/*
 * Checks how a sign program's JSON file is loaded into a table of region records and how edited
 * rectangles are stored back. Small builders compose the JSON text, each test writes it to a
 * scratch file, and load fills one record per region at the same index. An edit sets a record's
 * changed flag and its text fields, which store then puts into a freshly read copy of the
 * document. The remaining tests cover the limits: damaged regions, too many regions, overlong
 * fields, and files that must be left untouched.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "signdesk/program_file.h"
#include "signdesk/text_metrics.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

// A region in the program file's shape.
std::string region(const std::string& rect, const std::string& item) {
    // Both arguments are raw JSON member lists without their braces, which lets a test leave out a
    // member or give it a wrong type.
    return "{\"Rect\":{" + rect + "},\"Items\":[{" + item + "}]}";
}
// Numbers are written as JSON strings, the form load accepts. The path goes in unescaped, so a
// backslash must arrive already doubled for JSON.
std::string picture(const std::string& x, const std::string& path) {
    return region("\"X\":\"" + x + "\",\"Y\":\"20\",\"Width\":\"64\",\"Height\":\"32\",\"Border\":\"1\"",
                  "\"Type\":\"2\",\"FileSource\":{\"FilePath\":\"" + path + "\",\"IsRelative\":\"0\"}");
}
std::string textRegion(const std::string& x, const std::string& text) {
    return region("\"X\":\"" + x + "\",\"Y\":\"7\",\"Width\":\"5\",\"Height\":\"5\"",
                  "\"Type\":\"4\",\"Text\":\"" + text + "\"");
}
// The leading comment line makes load cope with comments in the JSON. The second, empty page is
// there so that a store which dropped it would be noticed.
std::string document(const std::string& regions) {
    return "// program written by the sign designer\n"
           "{\"Programs\":{\"Version\":\"2\",\"Program\":{\"Name\":\"P1\",\"Pages\":[{\"Regions\":[" + regions +
           "]},{\"Regions\":[]}]}}}\n";
}

// A parse error is reported without ending the test, and the caller then goes on with whatever
// root holds.
Json::Value parse(const std::string& text) {
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

// path is built from dir, so dir must be declared first. The file itself does not exist until a
// test writes it, which the test for missing files relies on.
class SigndeskProgramFile : public ::testing::Test {
protected:
    test::ScratchDir dir;
    std::string path = dir.file("one_pic_effect.vsn");
    ProgramFile file;
};

// A skipped region keeps its place: the third one leaves record 2 empty and the fourth still lands
// in record 3. Record and region indexes must agree, because store finds the region to change by
// its index.
TEST_F(SigndeskProgramFile, LoadsPicturesAndTextsAndSkipsXZero) {
    test::writeFile(path, document(picture("10", "C:\\\\pics\\\\sun.jpg") + "," + textRegion("3", "\xe4\xbd\xa0\xe5\xa5\xbd") +
                                   "," + picture("0", "ignored.jpg") + "," + picture("12", "b.jpg")));
    const ProgramFileLoad load = file.load(path);
    EXPECT_EQ(load.status, ProgramFileStatus::Ok);
    EXPECT_EQ(load.regions, 4);
    EXPECT_EQ(load.records_filled, 3);
    EXPECT_EQ(load.skipped, 1);
    const RegionRecord& p = file.regions[0];
    EXPECT_EQ(p.type, kRegionPicture);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(p.height, 32);
    // Four backslashes in the source are two in the JSON and one in the loaded path.
    EXPECT_STREQ(p.image_path, "C:\\pics\\sun.jpg");
    // The text form is kept beside the number, since store writes the text.
    EXPECT_STREQ(p.width_text, "64");
    const RegionRecord& t = file.regions[1];
    EXPECT_EQ(t.type, kRegionText);
    EXPECT_EQ(t.x, 3);
    EXPECT_EQ(t.y, 7);
    // The six UTF-8 bytes of two characters become four bytes in the record.
    EXPECT_STREQ(t.text, "\xc4\xe3\xba\xc3");  // GBK
    EXPECT_EQ(file.regions[2].type, kRegionNone);  // X "0": ignored
    EXPECT_EQ(file.regions[3].type, kRegionPicture);
}

// The entries spoil different members: a number where a string is needed, a missing member, an
// array or string in place of an object, an empty item list, and a region that is no object at
// all. None of them may stop the load.
TEST_F(SigndeskProgramFile, MissingOrNonStringMembersSkipTheRegion) {
    const std::string bad[] = {
        region("\"X\":10,\"Y\":\"20\",\"Width\":\"64\",\"Height\":\"32\"", "\"Type\":\"2\",\"FileSource\":{\"FilePath\":\"a.jpg\"}"),
        region("\"X\":\"10\",\"Width\":\"64\",\"Height\":\"32\"", "\"Type\":\"2\",\"FileSource\":{\"FilePath\":\"a.jpg\"}"),
        region("\"X\":\"10\",\"Y\":\"20\",\"Width\":\"64\",\"Height\":\"32\"", "\"Type\":2,\"FileSource\":{\"FilePath\":\"a.jpg\"}"),
        region("\"X\":\"10\",\"Y\":\"20\",\"Width\":\"64\",\"Height\":\"32\"", "\"Type\":\"2\",\"FileSource\":{\"FilePath\":[1]}"),
        region("\"X\":\"10\",\"Y\":\"20\",\"Width\":\"64\",\"Height\":\"32\"", "\"Type\":\"2\",\"FileSource\":\"a.jpg\""),
        region("\"X\":\"10\",\"Y\":\"20\"", "\"Type\":\"4\""),
        "{\"Rect\":[],\"Items\":[{\"Type\":\"4\"}]}",
        "{\"Rect\":{\"X\":\"1\"},\"Items\":[]}",
        "{\"Rect\":{\"X\":\"1\"},\"Items\":[7]}",
        "\"not a region\"",
    };
    std::string regions;
    for (const auto& r : bad) regions += (regions.empty() ? "" : ",") + r;
    // The good region after the ten bad ones must end up in record 10, which shows that loading
    // goes on and that skipped regions still use up records.
    regions += "," + picture("9", "ok.jpg");
    test::writeFile(path, document(regions));
    const ProgramFileLoad load = file.load(path);
    EXPECT_EQ(load.status, ProgramFileStatus::Ok);
    EXPECT_EQ(load.skipped, static_cast<int>(std::size(bad)));
    for (size_t i = 0; i < std::size(bad); ++i) EXPECT_EQ(file.regions[i].type, kRegionNone) << i;
    EXPECT_EQ(file.regions[std::size(bad)].type, kRegionPicture);
}

TEST_F(SigndeskProgramFile, RegionsBeyondThirtyAreKeptButNotRead) {
    std::string regions;
    // X starts at 1 because a region with X "0" would be skipped and upset the counts.
    for (int i = 0; i < 35; ++i) regions += (i ? "," : "") + picture(std::to_string(i + 1), "p" + std::to_string(i) + ".jpg");
    test::writeFile(path, document(regions));
    const ProgramFileLoad load = file.load(path);
    EXPECT_EQ(load.records_filled, 30);
    EXPECT_EQ(load.beyond_table, 5);
    EXPECT_STREQ(file.regions[29].image_path, "p29.jpg");

    file.regions[0].changed = 1;
    copyText(file.regions[0].x_text, "77");
    ASSERT_EQ(file.store(path), ProgramFileStatus::Ok);
    const Json::Value root = parse(test::readFile(path));
    const Json::Value& stored = root["Programs"]["Program"]["Pages"][0]["Regions"];
    // Five regions never had a record, yet all 35 must still be in the file: store edits the
    // document and does not rebuild it from the table.
    ASSERT_EQ(stored.size(), 35u);
    EXPECT_EQ(stored[0]["Rect"]["X"].asString(), "77");
    EXPECT_EQ(stored[34]["Items"][0]["FileSource"]["FilePath"].asString(), "p34.jpg");
}

// The kept lengths are 54 bytes for the text, 24 for X and 399 for the image path.
TEST_F(SigndeskProgramFile, OverlongFieldsAreCutAtCharacterBoundaries) {
    const std::string longText(80, 'T');
    // With 41 digits this X is far beyond a 32-bit integer, and the region must still be loaded.
    const std::string longX = "1" + std::string(40, '0');
    test::writeFile(path, document(textRegion("5", longText) + "," + picture(longX, std::string(500, 'p'))));
    const ProgramFileLoad load = file.load(path);
    EXPECT_EQ(load.records_filled, 2);
    EXPECT_GE(load.cut, 3);
    EXPECT_EQ(std::string(file.regions[0].text), std::string(54, 'T'));
    EXPECT_EQ(std::string(file.regions[1].x_text).size(), 24u);
    EXPECT_EQ(std::string(file.regions[1].image_path).size(), 399u);
}

TEST_F(SigndeskProgramFile, StoreWritesOneLineWithStringRectanglesAndKeepsTheRest) {
    test::writeFile(path, document(picture("10", "a.jpg") + "," + textRegion("3", "\xe4\xbd\xa0") + "," +
                                   picture("12", "b.jpg")));
    file.load(path);
    // The flag selects the region, and the four text fields supply its new rectangle. Setting only
    // the numeric x or y would not reach the file.
    RegionRecord& moved = file.regions[2];
    moved.changed = 1;
    copyText(moved.x_text, "40");
    copyText(moved.y_text, "5");
    copyText(moved.width_text, "64");
    copyText(moved.height_text, "32");
    file.regions[1].changed = 1;  // a text region is never written back
    ASSERT_EQ(file.store(path), ProgramFileStatus::Ok);

    const std::string text = test::readFile(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // The comment line of the input has to go as well: on a single line it would turn the whole
    // document into a comment.
    EXPECT_EQ(text.find('\n'), text.size() - 1);  // a single line
    EXPECT_NE(text.find("\xe4\xbd\xa0"), std::string::npos);  // UTF-8 kept as it is
    const Json::Value root = parse(text);
    EXPECT_EQ(root["Programs"]["Version"].asString(), "2");
    EXPECT_EQ(root["Programs"]["Program"]["Name"].asString(), "P1");
    EXPECT_EQ(root["Programs"]["Program"]["Pages"].size(), 2u);
    const Json::Value& regions = root["Programs"]["Program"]["Pages"][0]["Regions"];
    const Json::Value& rect = regions[2]["Rect"];
    // Strings matter here, because load skips a region whose X is a JSON number.
    EXPECT_TRUE(rect["X"].isString());
    EXPECT_EQ(rect["X"].asString(), "40");
    EXPECT_EQ(rect["Y"].asString(), "5");
    EXPECT_EQ(rect["Width"].asString(), "64");
    EXPECT_EQ(rect["Height"].asString(), "32");
    EXPECT_EQ(rect["Border"].asString(), "1");  // other members come from the first region's rectangle
    EXPECT_EQ(regions[0]["Rect"]["X"].asString(), "10");
    EXPECT_EQ(regions[1]["Rect"]["X"].asString(), "3");
    EXPECT_EQ(regions[2]["Items"][0]["FileSource"]["IsRelative"].asString(), "0");
}

// The record still holds "a.jpg" when store runs. Only the rectangle may come from it, so the path
// written in the meantime stays.
TEST_F(SigndeskProgramFile, StoreRereadsTheFileSoOtherChangesSurvive) {
    test::writeFile(path, document(picture("10", "a.jpg")));
    file.load(path);
    file.regions[0].changed = 1;
    copyText(file.regions[0].x_text, "11");
    test::writeFile(path, document(picture("10", "changed-by-someone.jpg")));
    ASSERT_EQ(file.store(path), ProgramFileStatus::Ok);
    const Json::Value root = parse(test::readFile(path));
    const Json::Value& r = root["Programs"]["Program"]["Pages"][0]["Regions"][0];
    EXPECT_EQ(r["Items"][0]["FileSource"]["FilePath"].asString(), "changed-by-someone.jpg");
    EXPECT_EQ(r["Rect"]["X"].asString(), "11");
}

TEST_F(SigndeskProgramFile, MissingUnparsableAndOversizedFiles) {
    EXPECT_EQ(file.load(path).status, ProgramFileStatus::Missing);
    // A missing file is written back as an empty document.
    ASSERT_EQ(file.store(path), ProgramFileStatus::Ok);
    // This is the smallest skeleton with the Programs, Program, Pages and Regions levels.
    EXPECT_EQ(test::readFile(path), "{\"Programs\":{\"Program\":{\"Pages\":[{\"Regions\":null}]}}}\n");

    // A file that is not JSON, or whose structure has other types, is never replaced.
    for (const std::string& content : {std::string("{not json"), std::string("{\"Programs\":[1,2]}"),
                                       std::string("[1]"), std::string("{\"Programs\":{\"Program\":{\"Pages\":{}}}}")}) {
        test::writeFile(path, content);
        // A new object for each content keeps records of an earlier load out of the check.
        ProgramFile f;
        EXPECT_EQ(f.load(path).records_filled, 0) << content;
        EXPECT_NE(f.store(path), ProgramFileStatus::Ok) << content;
        EXPECT_EQ(test::readFile(path), content);
    }

    // Larger than the read limit: not read, not replaced.
    const std::string big = document(picture("10", "a.jpg") + "," + textRegion("3", std::string(21000, 'x')));
    // The 21,000 text bytes alone exceed the limit. The status must be Unreadable and not Missing,
    // since a missing file would be replaced by an empty document.
    test::writeFile(path, big);
    ProgramFile f;
    EXPECT_EQ(f.load(path).status, ProgramFileStatus::Unreadable);
    EXPECT_EQ(f.regions[0].type, kRegionNone);
    EXPECT_EQ(f.store(path), ProgramFileStatus::Unreadable);
    EXPECT_EQ(test::readFile(path).size(), big.size());
}

TEST_F(SigndeskProgramFile, StoreRefusesADocumentOverTheWriteLimit) {
    // 19,000 bytes of text grow past 19,999 once a rectangle is rewritten with more members.
    const std::string filler(19800, 'f');
    test::writeFile(path, "{\"Programs\":{\"Program\":{\"Pages\":[{\"Regions\":[" + picture("10", "a.jpg") +
                              "]}]},\"Notes\":\"" + filler + "\"}}");
    file.load(path);
    file.regions[0].changed = 1;
    copyText(file.regions[0].x_text, "123456789012345678901234");
    copyText(file.regions[0].width_text, "123456789012345678901234");
    copyText(file.regions[0].height_text, "123456789012345678901234");
    // The limit has to be checked before the file is opened for writing, otherwise a refused store
    // would destroy the old content.
    const std::string before = test::readFile(path);
    EXPECT_EQ(file.store(path), ProgramFileStatus::TooLarge);
    EXPECT_EQ(test::readFile(path), before);
}

// The folder does not exist, so the file counts as missing and an empty document is prepared; only
// the write fails, because store makes no folders.
TEST_F(SigndeskProgramFile, StoreIntoAnUnwritablePlaceFails) {
    EXPECT_EQ(file.store(dir.file("missing-folder/one_pic_effect.vsn")), ProgramFileStatus::NotWritten);
}

}  // namespace
}  // namespace signdesk
