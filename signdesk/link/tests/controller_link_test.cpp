// The controller link against cardsim running as a real process: what goes
// on the wire, when, over how many connections, and what the replies do to
// the screen model.
#include <gtest/gtest.h>

#include <string>

#include "signdesk/link/tests/link_test_support.h"
#include "tools/cardsim/testing/raw_client.h"

namespace signdesk::link {
namespace {

using testing::CardsimProcess;
using testing::cardAt;
using testing::connectionsOf;
using testing::ModelFixture;
using testing::pumpFrames;
using testing::waitForExchangeEnd;

TEST(ControllerLink, FiftyFramesDoNotPollTheFiftyFirstSendsTheHeartbeat) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    ModelFixture fixture;
    ControllerLink link(cardAt(card.port()));

    for (int frame = 1; frame <= 50; ++frame) link.frameStep(fixture.interpreter);
    EXPECT_EQ(link.counters().polls, 0u);
    link.frameStep(fixture.interpreter);
    EXPECT_EQ(link.counters().polls, 1u);

    const auto commands = card.waitForCommands(1);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], std::string("Heart Pack \n", 12));
}

TEST(ControllerLink, KeepsOneConnectionAcrossPolls) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    ModelFixture fixture;
    ControllerLink link(cardAt(card.port()));

    ASSERT_TRUE(pumpFrames(link, fixture.interpreter, [&] { return link.counters().repliesApplied >= 3; }));
    // The frame step that applies the third reply may already send the next
    // poll, so the card sees every poll the link sent: three or four.
    const uint64_t polls = link.counters().polls;
    EXPECT_GE(polls, 3u);
    EXPECT_EQ(card.waitForCommands(polls).size(), polls);
    EXPECT_EQ(connectionsOf(card), 1u);
}

TEST(ControllerLink, ReplyChangesTheTextOfItsDataIdAtTheFirstFrameAfterItArrived) {
    CardsimProcess card({.script = "led dtm data 3 25.6\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    ModelFixture fixture;
    fixture.interpreter.interpretLine(0, "led 16t 1 0 0 2 ----");
    ASSERT_EQ(fixture.textOfDataId(2), "----");
    ControllerLink link(cardAt(card.port()));

    for (int frame = 1; frame <= 51; ++frame) link.frameStep(fixture.interpreter);
    ASSERT_EQ(link.counters().polls, 1u);
    // The reply waits for the GUI thread: the model stays as it was until
    // the next frame step, however long ago the reply came.
    ASSERT_TRUE(card.waitForLog("-> reply"));
    ASSERT_TRUE(waitForExchangeEnd(link));
    EXPECT_EQ(fixture.textOfDataId(2), "----");
    link.frameStep(fixture.interpreter);
    EXPECT_EQ(fixture.textOfDataId(2), "25.6");
    EXPECT_EQ(link.counters().repliesApplied, 1u);
}

// A reply of 10 bytes is ignored, one of 11 is interpreted. The two
// replies differ only in a trailing blank of the same command, which
// creates a text item when it is run.
TEST(ControllerLink, RepliesOfTenBytesAreIgnoredElevenAreInterpreted) {
    struct Case {
        const char* script;  // the reply is "\n" + line + "\n"
        size_t replyLength;
        bool interpreted;
    };
    for (const Case& c : {Case{"led 12t \n", 10, false}, Case{"led 12t  \n", 11, true}}) {
        SCOPED_TRACE(c.replyLength);
        CardsimProcess card({.script = c.script});
        ASSERT_TRUE(card.running()) << card.startError();
        ModelFixture fixture;
        const int32_t textsBefore = fixture.model->next_text;
        ControllerLink link(cardAt(card.port()));

        ASSERT_TRUE(pumpFrames(link, fixture.interpreter, [&] {
            const auto counters = link.counters();
            return counters.repliesApplied + counters.repliesIgnored >= 1;
        }));
        EXPECT_NE(card.logText().find("-> reply " + std::to_string(c.replyLength) + " "), std::string::npos);
        EXPECT_EQ(link.counters().repliesApplied, c.interpreted ? 1u : 0u);
        EXPECT_EQ(fixture.model->next_text, textsBefore + (c.interpreted ? 1 : 0));
    }
}

// The exchange runs beside the frames, so a failure is taken up by some
// frame step after its poll; the test lets no frame run meanwhile, which
// makes the frame that takes it up the one right after the poll. Polls stay
// 51 frames apart: the failure neither polls at once nor moves the next poll.
TEST(ControllerLink, CardThatClosesGetsAFreshClientAtTheNextPoll) {
    CardsimProcess card({.script = "led dtm data 3 back\n", .control = "close\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    ModelFixture fixture;
    fixture.interpreter.interpretLine(0, "led 16t 1 0 0 2 ----");
    ControllerLink link(cardAt(card.port()));

    uint64_t frames = 0;
    ASSERT_TRUE(pumpFrames(link, fixture.interpreter, [&] { return link.counters().polls >= 1; }, 10000, &frames));
    EXPECT_EQ(frames, 51u);
    ASSERT_TRUE(waitForExchangeEnd(link));
    ASSERT_TRUE(cardsim::testing::writeFile(card.controlPath(), "normal\n"));
    ASSERT_TRUE(card.waitForLog("fault mode normal (control file)"));

    // The frame after the failure does not poll; the next poll connects anew.
    link.frameStep(fixture.interpreter);
    ++frames;
    EXPECT_EQ(link.counters().failures, 1u);
    EXPECT_EQ(link.counters().polls, 1u);
    ASSERT_TRUE(pumpFrames(link, fixture.interpreter, [&] { return link.counters().polls >= 2; }, 10000, &frames));
    EXPECT_EQ(frames, 2u * 51u);
    ASSERT_TRUE(waitForExchangeEnd(link));
    link.frameStep(fixture.interpreter);
    EXPECT_EQ(link.counters().repliesApplied, 1u);
    EXPECT_EQ(link.counters().polls, 2u);
    EXPECT_EQ(link.counters().failures, 1u);
    EXPECT_EQ(connectionsOf(card), 2u);
    EXPECT_EQ(fixture.textOfDataId(2), "back");
}

TEST(ControllerLink, NoCardListeningIsRetriedAtEveryPoll) {
    ModelFixture fixture;
    ControllerLink link(cardAt(cardsim::testing::unusedPort()));
    ASSERT_TRUE(pumpFrames(link, fixture.interpreter, [&] { return link.counters().noClient >= 2; }));
    EXPECT_EQ(link.counters().failures, 0u);
}

TEST(ControllerLink, DisabledLinkNeverConnects) {
    CardsimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    ModelFixture fixture;
    {
        ControllerLink link(cardAt(card.port(), false));
        for (int frame = 0; frame < 500; ++frame) link.frameStep(fixture.interpreter);
        EXPECT_EQ(link.counters().polls, 0u);
        EXPECT_FALSE(link.exchangeRunning());
    }
    // A disabled link does everything inside frameStep. Had it connected,
    // this probe would not be the card's first client.
    cardsim::testing::RawClient probe(card.port());
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(card.waitForLog(" connected from "));
    EXPECT_NE(card.logText().find("text client 1 connected from"), std::string::npos);
    EXPECT_EQ(connectionsOf(card), 1u);
}

// A silent card holds an exchange for a second or more: frames go on
// meanwhile, and the polls that fall due while it runs are skipped.
TEST(ControllerLink, SilentCardDoesNotHoldUpFrames) {
    CardsimProcess card({.control = "silent\n"});
    ASSERT_TRUE(card.running()) << card.startError();
    ModelFixture fixture;
    ControllerLink link(cardAt(card.port()));

    uint64_t frames = 0;
    ASSERT_TRUE(pumpFrames(link, fixture.interpreter, [&] { return link.counters().polls >= 1; }, 10000, &frames));
    ASSERT_TRUE(card.waitForLog("-> silent"));
    const uint64_t framesAtPoll = frames;
    ASSERT_TRUE(
        pumpFrames(link, fixture.interpreter, [&] { return link.counters().pollsSkipped >= 2; }, 20000, &frames));
    EXPECT_GE(frames - framesAtPoll, 2u * 51u);
    EXPECT_GE(link.counters().framesExchanging, 2u * 51u);
}

}  // namespace
}  // namespace signdesk::link
