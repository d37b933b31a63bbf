/*
 * Splits layout text into numbered lines and replays them through a command interpreter into a
 * fresh model. The tests follow a line from the file to the model, the summary counts and the
 * error stream, and cover lines that are unknown, refused or too long. Files that are missing or
 * beyond the read limit are covered as well. Line numbers must be those of the file, since the
 * error messages and the summary both use them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signdesk/replay.h"
#include "signdesk/session.h"
#include "signdesk/core/tests/test_support.h"

namespace signdesk {
namespace {

class SigndeskReplay : public ::testing::Test {
protected:
    test::ScratchDir dir;
    std::unique_ptr<ScreenModel> model = test::startedModel();
    test::CapturedStream errors;
    // The interpreter is bound to the model and the error stream, so it must be declared after
    // them: members are built in order of declaration and destroyed in reverse.
    CommandInterpreter interpreter{*model, errors.get()};
};

TEST_F(SigndeskReplay, LineEndsBlankLinesAndNoFinalLineEnd) {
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
    // Blank lines are dropped but still counted, and a CR LF pair counts as one line end. So y,
    // after one blank line, has number 3 and z has 4.
    const LayoutFile numbered = splitLayoutText("x\r\n\r\ny\nz");
    ASSERT_EQ(numbered.lines.size(), 3u);
    EXPECT_EQ(numbered.lines[0].number, 1);
    EXPECT_EQ(numbered.lines[1].number, 3);
    EXPECT_EQ(numbered.lines[2].number, 4);
}

TEST_F(SigndeskReplay, ReplaysEveryLineInOrder) {
    const std::string path = dir.file("cmd.txt");
    test::writeFile(path, "led clearall \r\nled clearall \r\n\r\nled 16t 1 3 4 AB\r\nbogus line\r\nled 16t 2 5 6 CD");
    std::vector<int> numbers;
    const ReplaySummary s = replayLayoutFile(interpreter, path, [&](const ReplayedLine& l) { numbers.push_back(l.number); });
    // The file has six lines, the third of them blank. Of the five replayed, only the bogus one at
    // number 5 is not applied.
    EXPECT_EQ(s.lines, 5);
    EXPECT_EQ(s.applied, 4);
    EXPECT_EQ(s.unknown, 1);
    EXPECT_EQ((numbers), (std::vector<int>{1, 2, 4, 5, 6}));
    EXPECT_STREQ(model->texts[0].text, "AB");
    EXPECT_STREQ(model->texts[1].text, "CD");
    // The error text of the unknown line, with where it is.
    EXPECT_EQ(errors.text(), path + ":5: Error command! Help with 'H/h'\n");
}

TEST_F(SigndeskReplay, EachLineNotTakenIsNumberedAndTheFirstFiveAreListed) {
    const std::string path = dir.file("cmd.txt");
    std::string layout = "led 16t 1 3 4 AB\n";
    for (int i = 0; i < 4; ++i) layout += "what " + std::to_string(i) + "\n";          // lines 2-5: unknown
    layout += "insmod 19 800 led key 1 1 1 5 4 4 1 0 0\n";                          // line 6: refused
    layout += "nonsense\n";                                                         // line 7: unknown
    test::writeFile(path, layout);
    const ReplaySummary s = replayLayoutFile(interpreter, path);
    EXPECT_EQ(s.unknown, 5);
    EXPECT_EQ(s.refused, 1);
    EXPECT_EQ(s.first_not_taken, (std::vector<int>{2, 3, 4, 5, 6}));
    std::string expected;
    for (int n : {2, 3, 4, 5, 7}) expected += path + ":" + std::to_string(n) + ": Error command! Help with 'H/h'\n";
    EXPECT_EQ(errors.text(), expected);
    // The interpreter's own output is back where it was: a card reply's unknown line.
    char reply[] = "\nbogus reply\n";
    // The block is passed as a writable array. Its message must come without the path and line
    // number that the replay put before its own.
    interpreter.interpretBlock(reply);
    EXPECT_EQ(errors.text(), expected + "Error command! Help with 'H/h'\n");
}

TEST_F(SigndeskReplay, A400CharacterLineIsReplayedAsIts299FirstCharacters) {
    const std::string head = "led 16t 1 0 0 ";
    const std::string line = head + std::string(400 - head.size(), 'x');
    const std::string path = dir.file("cmd.txt");
    test::writeFile(path, line + "\n");
    const ReplaySummary s = replayLayoutFile(interpreter, path);
    // The head is 14 characters, so a line cut to 299 keeps 285 of the x characters. The cut line
    // is still applied, and counted as cut.
    EXPECT_EQ(s.cut, 1);
    EXPECT_EQ(std::string(model->texts[0].text), std::string(299 - head.size(), 'x'));
}

TEST_F(SigndeskReplay, MissingFileKeepsTheDefaults) {
    // A missing file is reported in the summary and runs no command, so the first text slot keeps
    // its "Txt" default.
    const ReplaySummary s = replayLayoutFile(interpreter, dir.file("nothing.txt"));
    EXPECT_TRUE(s.missing);
    EXPECT_EQ(s.lines, 0);
    EXPECT_EQ(model->next_text, 0);
    EXPECT_STREQ(model->texts[0].text, "Txt");
}

TEST_F(SigndeskReplay, FilesBeyondTheReadLimitStopAtALineEnd) {
    std::string big;
    big.reserve(kLayoutFileLimit + 100);
    const std::string line = "led dtm data 1 " + std::string(40, 'v') + "\n";
    while (big.size() + line.size() <= kLayoutFileLimit - 100) big += line;
    // The loop leaves at least 100 bytes free, so pad is at least 74 and pad - 6 cannot wrap. The
    // filler takes pad + 1 bytes and ends 25 before the limit. The SHORT line, 21 bytes with its
    // line end, still fits; the LAST line does not and must be dropped whole.
    const size_t pad = kLayoutFileLimit - 25 - big.size() - 1;  // a filler line up to 25 bytes before the limit
    big += "led s " + std::string(pad - 6, 'p') + "\n";
    big += "led dtm data 1 SHORT\nled dtm data 1 LAST\n";  // crosses the limit
    const std::string path = dir.file("cmd.txt");
    test::writeFile(path, big);
    const LayoutFile f = readLayoutFile(path);
    EXPECT_TRUE(f.truncated);
    EXPECT_LE(f.bytes, kLayoutFileLimit);
    EXPECT_EQ(f.lines.back().text, "led dtm data 1 SHORT");  // nothing half read
}

}  // namespace
}  // namespace signdesk
