// tagsim's command line and its group file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/tagsim/src/options.h"
#include "platform/testing/child_program.h"
#include "tools/tagsim/testing/tagsim_process.h"

using namespace tagsim;
using tagsim::testing::TempDir;
using tagsim::testing::tagsimPath;

namespace {

// Parses arguments held in writable buffers, as a real argv is.
struct Argv {
    // The program name goes in first because options start at index 1. Pointers are taken only
    // after that insert, since changing texts afterwards could move the strings and leave them
    // dangling. The closing null ends the array as in a real argv.
    explicit Argv(std::vector<std::string> arguments) : texts(std::move(arguments)) {
        texts.insert(texts.begin(), "tagsim");
        for (auto& t : texts) pointers.push_back(t.data());
        pointers.push_back(nullptr);
    }
    // The count comes from texts, so the closing null is not counted. An empty result means
    // success; otherwise it holds the error message.
    std::optional<std::string> parse(Options& options) {
        return parseOptions(static_cast<int>(texts.size()), pointers.data(), options);
    }
    // Owns the characters that pointers refers to. A copied Argv would still point into the
    // strings of the one it was copied from.
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

}  // namespace

TEST(TagsimOptions, ValuesLandWhereTheyBelong) {
    Options o;
    // Covers both spellings of a value, "--tags=t.txt" and a separate argument. A group member
    // without a password is accepted here.
    Argv argv({"--listen", "127.0.0.2:7000", "--tags=t.txt", "--max-tags", "5", "--max-store-mb", "2",
               "--login-timeout", "0", "--idle-timeout", "30", "--frame-timeout", "3", "--group", "10.0.0.1:8000:bob",
               "--fault", "close:80:1", "--verbose"});
    ASSERT_EQ(argv.parse(o), std::nullopt);
    EXPECT_EQ(o.host, "127.0.0.2");
    EXPECT_EQ(o.port, 7000);
    EXPECT_EQ(o.tagsPath, "t.txt");
    EXPECT_EQ(o.budget.maxTags, 5u);
    // The option is given in megabytes and stored in bytes: 2 becomes 2097152.
    EXPECT_EQ(o.budget.maxBytes, size_t{2} << 20);
    // Zero is a valid timeout here, not a usage error.
    EXPECT_EQ(o.loginTimeoutS, 0);
    EXPECT_EQ(o.idleTimeoutS, 30);
    EXPECT_EQ(o.frameTimeoutS, 3);
    ASSERT_EQ(o.group.size(), 1u);
    EXPECT_STREQ(o.group[0].user, "bob");
    EXPECT_EQ(o.faults.size(), 1u);
    EXPECT_TRUE(o.verbose);
}

TEST(TagsimOptions, UsageErrorsSayWhatIsWrong) {
    // Messages are compared in full, so changing their wording means changing this table. Port 0
    // is within the range for --listen but not for a group member, whose ports start at 1.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"--listen"}, "option '--listen' requires an argument"},
        {{"--listen", "nowhere"}, "--listen: \"nowhere\" is not ADDRESS:PORT"},
        {{"--listen", "localhost:7000"}, "--listen: \"localhost\" is not a dotted IPv4 address (names are not resolved)"},
        {{"--listen", "127.0.0.1:65536"}, "--listen: \"65536\" is not a port (0 to 65535)"},
        {{"--page-size", "0"}, "--page-size needs a whole number from 1 to 1000000, not '0'"},
        {{"--max-clients", "12x"}, "--max-clients needs a whole number from 1 to 10000, not '12x'"},
        {{"--login-reply", "half"}, "--login-reply is full, load or none"},
        {{"--group", "10.0.0.1"}, "--group: a group member is IP:PORT[:USER[:PASSWORD]]"},
        {{"--group", "10.0.0.1:0"}, "--group: a group member is IP:PORT[:USER[:PASSWORD]]: \"0\" is not a port (1 to 65535)"},
        {{"--group", "plant-server-number-one:8000"},
         "--group: a group member is IP:PORT[:USER[:PASSWORD]]: \"plant-server-number-one\" is not a dotted IPv4 address "
         "(names are not resolved)"},
        {{"--fault", "boom"}, "bad fault rule 'boom'"},
        {{"stray"}, "unexpected argument 'stray'"},
    };
    for (const auto& c : cases) {
        // Each case gets fresh options and arguments. The parser runs many times in one process,
        // so it must not carry its position in the arguments over from the previous call.
        Options o;
        Argv argv(c.arguments);
        // Comparing with a filled optional also fails the case when parsing wrongly succeeds.
        EXPECT_EQ(argv.parse(o), std::optional<std::string>(c.message)) << c.arguments[0];
    }
}

TEST(TagsimOptions, AGroupPasswordOnTheCommandLineIsRefusedAndWiped) {
    Options o;
    Argv argv({"--group", "10.0.0.1:8000:bob:hunter2"});
    const auto refusal = argv.parse(o);
    ASSERT_TRUE(refusal.has_value());
    // The refusal has to point to the alternative without repeating the password, because error
    // output often ends up in logs.
    EXPECT_NE(refusal->find("--group-file"), std::string::npos) << *refusal;
    EXPECT_EQ(refusal->find("hunter2"), std::string::npos) << *refusal;
    EXPECT_TRUE(o.group.empty());
    // Index 2 is the member, after the program name and "--group". The password is overwritten in
    // the argument buffer itself, one x for each of its seven characters, because process listings
    // can show that memory. This is why Argv needs writable strings.
    EXPECT_EQ(std::string(argv.pointers[2]), "10.0.0.1:8000:bob:xxxxxxx");
}

TEST(TagsimGroupFile, OnlyAFileOthersCannotReadIsTaken) {
    TempDir dir;
    // Holds a comment and a blank line, which are skipped, so only two members are expected. The
    // second has neither user nor password.
    const std::string path = dir.write("group", "# members\n10.0.0.1:8000:bob:hunter2\n\n10.0.0.2:8001\n");
    ::chmod(path.c_str(), 0644);
    std::vector<t_serveritem> group;
    // Mode 0644 lets the group and others read the passwords. The refusal names the mode found and
    // the one needed, and no member is added.
    const auto refused = loadGroupFile(path, group);
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->find("mode 0644); make it 0600"), std::string::npos) << *refused;
    EXPECT_TRUE(group.empty());

    ::chmod(path.c_str(), 0600);
    // The same file loads once only its owner can read it, and here a password is accepted.
    ASSERT_EQ(loadGroupFile(path, group), std::nullopt);
    ASSERT_EQ(group.size(), 2u);
    EXPECT_STREQ(group[0].password, "hunter2");
    EXPECT_EQ(group[1].port, 8001);

    const std::string bad = dir.write("bad", "10.0.0.1\n");
    ::chmod(bad.c_str(), 0600);
    group.clear();
    // The error gives the path and line number, then the same text that --group uses for a
    // malformed member.
    EXPECT_EQ(loadGroupFile(bad, group), std::optional<std::string>(bad + ": line 1: a group member is IP:PORT[:USER[:PASSWORD]]"));
}

TEST(TagsimProgram, HelpVersionAndUsageErrors) {
    using platform::testing::runProgram;
    // From here on the built program is run as a child process, which checks exit codes and output
    // streams that parseOptions alone cannot show.
    const auto help = runProgram(tagsimPath(), {"--help"}, 10000);
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(help.out.rfind("Usage: tagsim [OPTION]...", 0), 0u);
    const auto version = runProgram(tagsimPath(), {"--version"}, 10000);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("tagsim (signworks) ") + SIGNWORKS_VERSION + "\n");
    const auto bad = runProgram(tagsimPath(), {"--nonsense"}, 10000);
    // Usage errors exit with 2. The parser's message goes to standard error, with the program name
    // in front and a hint to --help after it.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err, "tagsim: unrecognized option '--nonsense'\nTry 'tagsim --help' for more information.\n");
    // A member's password on the command line is a usage error that names
    // the way that keeps it private.
    const auto password = runProgram(tagsimPath(), {"--group", "127.0.0.1:8000:bob:hunter2"}, 10000);
    EXPECT_EQ(password.exitCode, 2);
    EXPECT_NE(password.err.find("put the member in a --group-file"), std::string::npos) << password.err;
    // The refusal leaves standard output empty; everything is reported on standard error.
    EXPECT_EQ(password.out, "");
}
