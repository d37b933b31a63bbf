/*
 * Drives the real getopt_long with bad command lines and compares the text made from its result
 * codes with glibc's wording, then checks the usage error's text and exit code through an
 * in-memory stream.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What getopt_long's first complaint about `words` reads as.
std::string firstComplaint(std::vector<std::string> words) {
    // 300 lies above every char value, so --log cannot be mistaken for a short option's letter.
    static const option options[] = {{"log", required_argument, nullptr, 300},
                                     {"help", no_argument, nullptr, 'h'},
                                     {nullptr, 0, nullptr, 0}};
    words.insert(words.begin(), "prog");
    std::vector<char*> argv;
    // The pointers refer into `words`, so the vector must not change from here on.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // In glibc, 0 restarts the scan completely, including a position left inside a grouped word
    // such as "-hx" by the call before.
    optind = 0;
    opterr = 0;
    // The leading ':' makes a missing argument come back as ':' and not as '?'.
    for (int code; (code = getopt_long(static_cast<int>(words.size()), argv.data(), ":ho:", options, nullptr)) != -1;)
        if (code == '?' || code == ':') return platform::getoptError(code, argv.data());
    return "";
}

TEST(CommandLine, GetoptComplaintsInGlibcWords) {
    EXPECT_EQ(firstComplaint({"--bogus"}), "unrecognized option '--bogus'");
    EXPECT_EQ(firstComplaint({"--bogus=3"}), "unrecognized option '--bogus=3'");
    EXPECT_EQ(firstComplaint({"-x"}), "invalid option -- 'x'");
    EXPECT_EQ(firstComplaint({"-hx"}), "invalid option -- 'x'");
    EXPECT_EQ(firstComplaint({"--log"}), "option '--log' requires an argument");
    EXPECT_EQ(firstComplaint({"-o"}), "option requires an argument -- 'o'");
    EXPECT_EQ(firstComplaint({"--log", "x", "--help"}), "");
}

TEST(CommandLine, UsageErrorWording) {
    char buffer[256] = {};
    // The stream gets one byte less than the zeroed buffer, so the text stays null-terminated.
    std::FILE* err = fmemopen(buffer, sizeof buffer - 1, "w");
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(platform::reportUsageError("qvt", "unrecognized option '--x'", err), 2);
    std::fclose(err);
    EXPECT_STREQ(buffer, "qvt: unrecognized option '--x'\nTry 'qvt --help' for more information.\n");
}

}  // namespace
