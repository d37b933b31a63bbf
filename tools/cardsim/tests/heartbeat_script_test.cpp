/*
 * Tests the script language that produces heartbeat replies. A text is parsed once into a
 * HeartbeatScript, which is then rendered with a ReplyContext holding the heartbeat number, the
 * client number and the time. The helper parsed() does the first step and at() builds the context
 * around one fixed moment, so expected replies can be written out in full. Faulty scripts go
 * straight to parse(), which returns null and names the line.
 */
#include "tools/cardsim/src/heartbeat_script.h"

#include <gtest/gtest.h>

#include <set>

namespace cardsim {
namespace {

std::unique_ptr<HeartbeatScript> parsed(std::string_view text) {
    std::string error;
    auto script = HeartbeatScript::parse(text, &error, 7);
    // EXPECT, since gtest's ASSERT macros return without a value and do not compile in a function
    // that returns one.
    EXPECT_NE(script, nullptr) << error;
    return script;
}

ReplyContext at(uint64_t heartbeat, int client = 1) {
    ReplyContext context;
    context.heartbeat = heartbeat;
    context.client = client;
    std::tm moment{};
    // std::tm counts years from 1900 and months from 0, so this is 9 March 2024, 07:05:03 local
    // time. With tm_isdst at -1, mktime works out daylight saving itself.
    moment.tm_year = 2024 - 1900;
    moment.tm_mon = 2;
    moment.tm_mday = 9;
    moment.tm_hour = 7;
    moment.tm_min = 5;
    moment.tm_sec = 3;
    moment.tm_isdst = -1;
    context.now = std::mktime(&moment);
    return context;
}

TEST(CardsimHeartbeatScript, ReplyIsALineFeedThenEveryLineWithItsLineFeed) {
    // Mixes CRLF and LF, a blank line and comments at both ends; none of these may reach the
    // reply.
    auto script = parsed("# comment\r\nled dtm data 1 5\r\n\r\nled hj212 2 0 0 0 ok\n# tail");
    EXPECT_EQ(script->render(at(1)), "\nled dtm data 1 5\nled hj212 2 0 0 0 ok\n");
}

TEST(CardsimHeartbeatScript, PlaceholdersAreFilledAtEveryReply) {
    auto script = parsed(
        "n={counter} m={counter:100:-5} c={client}\n"
        "{time} {time:%H.%M} {date} {date:%d/%m/%Y}\n"
        "{{literal}}");
    EXPECT_EQ(script->render(at(1, 3)), "\nn=1 m=100 c=3\n07:05:03 07.05 2024-03-09 09/03/2024\n{literal}\n");
    // Counters follow the heartbeat number, not the number of renders: 2 and 3 are skipped, yet
    // the fourth heartbeat gives 100 + 3 * -5 = 85.
    EXPECT_EQ(script->render(at(4, 9)), "\nn=4 m=85 c=9\n07:05:03 07.05 2024-03-09 09/03/2024\n{literal}\n");
}

TEST(CardsimHeartbeatScript, WanderingValueStaysInItsRangeOnItsStepGridAndMoves) {
    auto script = parsed("{wander:20.0:21.0:0.25}");
    std::set<std::string> seen;
    for (uint64_t n = 1; n <= 400; ++n) {
        std::string reply = script->render(at(n));
        ASSERT_EQ(reply.front(), '\n');
        ASSERT_EQ(reply.back(), '\n');
        // Drops the line feed at each end, so "\n20.25\n" leaves "20.25".
        const std::string value = reply.substr(1, reply.size() - 2);
        const double number = std::stod(value);
        ASSERT_GE(number, 20.0);
        ASSERT_LE(number, 21.0);
        // The limits are written with one decimal and the step with two; the step decides the
        // format.
        ASSERT_EQ(value.size(), 5u) << "two decimals as in the step: " << value;
        seen.insert(value);
    }
    // A random walk over 400 steps visits the whole small grid, ends included.
    EXPECT_EQ(seen, (std::set<std::string>{"20.00", "20.25", "20.50", "20.75", "21.00"}));
}

TEST(CardsimHeartbeatScript, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"ok\n{nothing}", "line 2: unknown placeholder {nothing}"},
        {"# c\n\n{counter", "line 3: placeholder without its closing '}'"},
        {"a } b", "line 1: a lone '}'"},
        {"{counter:x}", "line 1: {counter:START[:STEP]}"},
        {"{counter:1:2:3}", "line 1: {counter:START[:STEP]}"},
        {"{wander:30:20:1}", "line 1: {wander:MIN:MAX:STEP}"},
        {"{wander:1:2}", "line 1: {wander:MIN:MAX:STEP}"},
        {"{wander:1:2:-1}", "line 1: {wander:MIN:MAX:STEP}"},
        {"{time:}", "line 1: {time:} needs a format"},
        {"{client:1}", "line 1: unknown placeholder {client:1}"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(HeartbeatScript::parse(c.text, &error), nullptr) << c.text;
        // rfind() with position 0 can match only at the start, so this is a prefix test and
        // further text may follow the message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " gave " << error;
    }
}

TEST(CardsimHeartbeatScript, DefaultScriptShowsLiveValues) {
    auto script = parsed(HeartbeatScript::defaultText());
    const std::string first = script->render(at(1));
    EXPECT_EQ(first.rfind("\nled dtm data 1 1\nled dtm data 2 07:05:03\nled dtm data 3 ", 0), 0u) << first;
    // Both contexts hold the same moment, so the difference has to come from something other than
    // the clock.
    EXPECT_NE(script->render(at(2)), first);
}

}  // namespace
}  // namespace cardsim
