// qvt's command line, parsed without a server.
#include "tools/qvt/src/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvt {
namespace {

// Parses arguments held in writable buffers, as a real argv is.
std::optional<CommandLine> parse(std::vector<std::string> words, std::string& error) {
    // The program's name takes slot 0, as in a real argv. The insertion has to come before the
    // pointers are taken, since it may move the strings; words is the helper's own copy and
    // outlives the parse.
    words.insert(words.begin(), "qvt");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // A real argv ends in a null pointer that argc does not count.
    argv.push_back(nullptr);
    return parseCommandLine(static_cast<int>(words.size()), argv.data(), error);
}

// Options stand before, between and after the positional words, with the value as the next word or
// after '='. Repeated --server options add up in order, while a repeated --user replaces the
// earlier value. The first positional word becomes the command and the others its arguments.
TEST(QvtOptions, ServersValuesFlagsAndTheCommand) {
    std::string error;
    const auto line = parse({"--server", "10.0.0.1:5000", "read", "B1.TI", "--csv", "--server=10.0.0.2:5001", "--user",
                             "a", "--user", "engineer", "W1.X", "--group"},
                            error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->servers, (std::vector<std::string>{"10.0.0.1:5000", "10.0.0.2:5001"}));
    EXPECT_EQ(line->value("user"), "engineer") << "the last one wins";
    EXPECT_EQ(line->value("time"), std::nullopt);
    EXPECT_TRUE(line->flag("csv"));
    EXPECT_TRUE(line->flag("group"));
    EXPECT_FALSE(line->flag("hex"));
    EXPECT_EQ(line->command, "read");
    EXPECT_EQ(line->arguments, (std::vector<std::string>{"B1.TI", "W1.X"}));
}

// A leading '-' does not make a word an option when a number follows: "-30m" and "-1" go to the
// options before them, "-5.5" and "-.5" stay arguments in order.
TEST(QvtOptions, NegativeNumbersAreValuesAndArguments) {
    std::string error;
    const auto line = parse({"write", "B1.FIC101.PV", "-5.5", "--time", "-30m", "--quality", "-1", "-.5"}, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->arguments, (std::vector<std::string>{"B1.FIC101.PV", "-5.5", "-.5"}));
    EXPECT_EQ(line->value("time"), "-30m");
    EXPECT_EQ(line->value("quality"), "-1");
}

TEST(QvtOptions, HelpAndNoCommand) {
    std::string error;
    auto line = parse({"-h"}, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_TRUE(line->flag("help"));
    // An empty command line still parses; its empty command is left for the caller to refuse.
    line = parse({}, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->command, "");
    EXPECT_TRUE(line->arguments.empty());
}

// Compares whole messages, so a changed wording fails here. The --password case comes after the
// command, which shows that the position does not matter, and its message does not repeat the
// value given.
TEST(QvtOptions, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> words;
        const char* error;
    };
    const Case cases[] = {
        {{"--server"}, "option '--server' requires an argument"},
        {{"info", "--user"}, "option '--user' requires an argument"},
        {{"--bogus", "info"}, "unrecognized option '--bogus'"},
        {{"-x", "info"}, "invalid option -- 'x'"},
        {{"info", "--password", "pw"}, "--password is not accepted: a password on the command line is visible to "
                                       "every user of the machine; use --password-file or QVT_PASSWORD"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.words, error).has_value()) << c.words[0];
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace qvt
