// What the window and standard error say of the controller link, and how
// much error text a card's replies can cause.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "signdesk/core/tests/test_support.h"
#include "signdesk/link/limited_lines.h"
#include "signdesk/link/link_status.h"
#include "signdesk/link/tests/link_test_support.h"

namespace signdesk::link {
namespace {

using testing::CardsimProcess;
using testing::cardAt;
using testing::occurrences;
using testing::pumpFrames;

TEST(LinkStatus, EachStateInTheEditorsWordsAndOnStandardError) {
    // Hour, minute and second have one digit each, so the expected 09:05:07 also checks the zero
    // padding.
    LinkStatus s{LinkState::Off, "10.0.0.7", 8005, {2026, 12, 31, 9, 5, 7, 0, 4}};
    const struct {
        LinkState state;
        const char* note;
        const char* line;
    } cases[] = {
        {LinkState::Off, "联机：关闭", "link off"},
        {LinkState::Connecting, "联机：正在连接 10.0.0.7:8005", "link: connecting to 10.0.0.7:8005"},
        {LinkState::Online, "联机：在线，最后回复 09:05:07", "link: online (10.0.0.7:8005), reply at 09:05:07"},
        {LinkState::NoReply, "联机：无回复，自 09:05:07 起 (10.0.0.7:8005)", "link: no reply from 10.0.0.7:8005 since 09:05:07"},
    };
    // Only the state changes between the cases. The last reply time stays set throughout, so the
    // Off and Connecting texts must leave it out by themselves.
    for (const auto& c : cases) {
        s.state = c.state;
        EXPECT_EQ(linkStatusNote(s), c.note);
        EXPECT_EQ(linkStatusLine(s), c.line);
    }
}

TEST(LinkStatus, ConnectingThenOnlineThenNoReplySinceTheLastReply) {
    CardsimProcess card({.script = "led dtm data 1 7\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    testing::ModelFixture fixture;
    // A disabled link reports Off as soon as it is built, before a frame step has run.
    EXPECT_EQ(ControllerLink(cardAt(card.port(), false)).status().state, LinkState::Off);

    ControllerLink link(cardAt(card.port()));
    EXPECT_EQ(link.status().state, LinkState::Connecting);
    EXPECT_EQ(link.status().port, card.port());
    // Taken before the first frame step, so the time of the reply cannot lie before it.
    const platform::LocalTime before = platform::localTimeNow();
    ASSERT_TRUE(pumpFrames(link, fixture.interpreter, [&] { return link.status().state == LinkState::Online; }));
    // A copy to compare with later. No frame step runs between here and the stop of the card, and
    // outcomes are taken up in frame steps.
    const platform::LocalTime reply = link.status().lastReply;
    EXPECT_GE(reply.hour * 3600 + reply.minute * 60 + reply.second,
              before.hour * 3600 + before.minute * 60 + before.second);

    ASSERT_EQ(card.stop(SIGTERM), 0);
    ASSERT_TRUE(pumpFrames(link, fixture.interpreter, [&] { return link.status().state == LinkState::NoReply; }));
    // "No reply since" the last reply that came.
    EXPECT_EQ(link.status().lastReply.second, reply.second);
    // Going to NoReply must keep the time of the last good reply, not put the time of the failed
    // exchange in its place.
    EXPECT_EQ(link.status().lastReply.minute, reply.minute);
}

TEST(LimitedLines, AFewLinesAMinuteThenACount) {
    test::CapturedStream out;
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // The limiter reads the time through this lambda, which refers to the local variable, so the
    // test moves the minute on without sleeping.
    LimitedLines limited(out.get(), "unknown lines in card replies", [&] { return now; });
    for (int i = 0; i < 10; ++i) std::fprintf(limited.stream(), "line %d\n", i);
    // The stream may buffer what fprintf wrote; flushing hands all ten lines to the limiter before
    // the output is compared.
    std::fflush(limited.stream());
    EXPECT_EQ(out.text(), "line 0\nline 1\nline 2\n");
    limited.tick();  // the minute is not over: nothing yet
    EXPECT_EQ(out.text(), "line 0\nline 1\nline 2\n");
    now += std::chrono::seconds(61);
    // At 61 seconds the minute is over, so this tick reports the lines held back: 10 written less
    // 3 shown is 7.
    limited.tick();
    EXPECT_EQ(out.text(),
              "line 0\nline 1\nline 2\nsigndesk: 7 more unknown lines in card replies in the last minute (not shown)\n");
    // The new minute has its own allowance, so this line passes at once. heldBack stays at 7:
    // reporting the count does not reset it.
    limited.line("line 10");
    EXPECT_EQ(limited.heldBack(), 7u);
    EXPECT_NE(out.text().find("(not shown)\nline 10\n"), std::string::npos) << out.text();
}

TEST(LimitedLines, UnknownLinesOfEveryReplyGiveAFewErrorTextsAMinute) {
    std::string script;
    // Each line has a different number, so the limit has to work by count and not by spotting
    // repeated text.
    for (int i = 0; i < 20; ++i) script += "what is this " + std::to_string(i) + "\n";
    CardsimProcess card({.script = script});
    ASSERT_TRUE(card.running()) << card.startError();
    auto model = std::make_unique<ScreenModel>();
    test::CapturedStream errors;
    // The interpreter of ModelFixture has a null error stream; this test needs the error texts, so
    // it builds its own.
    CommandInterpreter interpreter(*model, errors.get());
    ControllerLink link(cardAt(card.port()));
    ASSERT_TRUE(pumpFrames(link, interpreter, [&] { return link.counters().repliesApplied >= 5; }, 20000));
    // 100 unknown lines, three error texts (the count follows when the minute is over).
    EXPECT_EQ(occurrences(errors.text(), kUnknownCommandText), static_cast<size_t>(kLinesPerMinute)) << errors.text();
    // The interpreter's own output is back: a line of the start-up kind still reports.
    interpreter.interpretLine(0, "bogus");
    // Called directly and not through a frame step, this line is not held back although the
    // minute's three are used up: 3 + 1 = 4.
    EXPECT_EQ(occurrences(errors.text(), kUnknownCommandText), static_cast<size_t>(kLinesPerMinute) + 1);
}

}  // namespace
}  // namespace signdesk::link
