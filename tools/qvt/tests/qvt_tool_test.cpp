// qvt as a user runs it: a real process against tagsim as a real process.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/tagsim/testing/tagsim_process.h"

using namespace tagsim::testing;

namespace {

// The tags of the simulated plant, one a line with fields split by '|'. Tests below count on them:
// four in total, two with names that begin with B1, and one each of float64, digital, string and
// blob.
const char* kPlant =
    "1 | B1.FIC101.PV | float64 | DCS1 | 1#炉.FIC101 | 1号炉给水流量 | t/h | 0\n"
    "2 | B1.RUN       | digital | DCS1 | 1#炉.RUN    | 1号炉运行 |  | 1\n"
    "3 | W1.OPERATOR  | string  | PLC1 | DB5.STR     | 当班人员 |  | 2 | 张三\n"
    "4 | W1.RECIPE    | blob    | PLC1 | DB6.BLOB    | 配方 |  | 2 | hex:0102030405\n";

// Gives each test a simulator of its own. GoogleTest builds a new fixture for each TEST_F, so
// values written by one test are not there in the next.
class QvtTool : public ::testing::Test {
protected:
    // Writes the users file while the arguments of peer_ are being built, which is why files_ has
    // to be constructed already.
    QvtTool() : peer_(TagsimProcess::Setup{kPlant, {"--users", files_.write("users", "engineer s3cret!pw\n")}}) {}

    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // simulator that did not start.
        ASSERT_TRUE(peer_.running()) << peer_.startError();
        passwordFile_ = files_.write("password", "s3cret!pw\n");
    }

    // Runs qvt to its end with server, user and password file put before the given arguments.
    // Tests of other password sources or of a bad login call runProgram themselves, because a
    // password file would win over the environment.
    ProgramResult qvt(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        std::vector<std::string> all = {"--server", "127.0.0.1:" + std::to_string(peer_.port()), "--user", "engineer",
                                        "--password-file", passwordFile_};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // A UTF-8 locale makes qvt print the Chinese texts in the same bytes as the literals in
        // this file.
        environment.push_back("LANG=C.UTF-8");
        environment.push_back("LC_ALL=C.UTF-8");
        auto result = runProgram(siblingProgram("qvt"), all, environment);
        // The password shows nowhere, whatever the command did.
        EXPECT_EQ(result.out.find("s3cret"), std::string::npos);
        EXPECT_EQ(result.err.find("s3cret"), std::string::npos);
        return result;
    }

    // Counts newlines, so a last line without one is not counted.
    static size_t lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

    TempDir files_{"qvt-test"};  // before the peer, which reads its users file
    TagsimProcess peer_;
    std::string passwordFile_;
};

}  // namespace

TEST_F(QvtTool, ReadsCurrentValuesAsTableAndCsv) {
    auto r = qvt({"read", "B1.FIC101.PV", "W1.OPERATOR", "W1.RECIPE"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("NAME"), std::string::npos);
    EXPECT_NE(r.out.find("张三"), std::string::npos);  // GBK from the server, UTF-8 on the terminal
    EXPECT_NE(r.out.find("0102030405"), std::string::npos);

    r = qvt({"read", "--csv", "B1.RUN", "NO.SUCH"});
    EXPECT_EQ(r.exitCode, 1);  // one tag failed
    // The header and one row for each tag asked for; the tag that failed keeps its row.
    ASSERT_EQ(lines(r.out), 3u) << r.out;
    // rfind with position 0 succeeds only at the start of the text, so this is a prefix test.
    EXPECT_EQ(r.out.rfind("name,time,quality,type,value,error\n", 0), 0u);
    EXPECT_NE(r.out.find("B1.RUN,"), std::string::npos);
    // The row of a failed tag has "-" for the time, quality 0, type void, an empty value and the
    // result code in the last column.
    EXPECT_NE(r.out.find("NO.SUCH,-,0,void,,161"), std::string::npos);
}

TEST_F(QvtTool, WritesAndReadsBack) {
    auto r = qvt({"write", "W1.OPERATOR", "李四"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = qvt({"write", "B1.FIC101.PV", "42.25", "--time", "now"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The value of a blob tag is given, and later printed, as hex digits.
    r = qvt({"write", "W1.RECIPE", "cafe"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = qvt({"read", "--csv", "W1.OPERATOR", "B1.FIC101.PV", "W1.RECIPE"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Each fragment covers the columns type, value and error, so the final 0 also shows that the
    // read had no error.
    EXPECT_NE(r.out.find(",string,李四,0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",float64,42.25,0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",blob,cafe,0"), std::string::npos) << r.out;

    // The exit code tells the two failures apart: 2 for a value that is not valid for the tag, 1
    // for a request that ended in an error code.
    r = qvt({"write", "B1.RUN", "not-a-number"});
    EXPECT_EQ(r.exitCode, 2);
    r = qvt({"write", "NO.SUCH", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("161 标签不存在"), std::string::npos) << r.err;
}

TEST_F(QvtTool, HistoryAndSummaryOverLocalTimes) {
    auto r = qvt({"history", "B1.RUN", "--from", "-30m", "--to", "now", "--csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Thirty minutes hold 30 or 31 values, depending on where now falls within the minute. With
    // the header that makes 31 or 32 lines, and the lower bound leaves room for one less.
    EXPECT_GE(lines(r.out), 30u);  // a value a minute, and the header
    EXPECT_LE(lines(r.out), 32u);
    // Times come out as local time text.
    EXPECT_NE(r.out.find("\nB1.RUN,20"), std::string::npos);

    r = qvt({"history", "B1.FIC101.PV", "--from", "-2h", "--interval", "600"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 7200 seconds in steps of 600 are 12 steps, thus 13 points with both ends, plus the header.
    EXPECT_EQ(lines(r.out), 1u + 13u);

    r = qvt({"summary", "B1.FIC101.PV", "--from", "-2h", "--type", "max", "--interval", "3600", "--csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Two hours at 3600 seconds give at least two rows, and the header is the third line.
    EXPECT_GE(lines(r.out), 3u);

    // "yesterday" is none of the forms parseTime knows, and "median" is no accepted summary type;
    // both count as wrong usage, hence 2.
    EXPECT_EQ(qvt({"history", "B1.RUN", "--from", "yesterday"}).exitCode, 2);
    EXPECT_EQ(qvt({"summary", "B1.RUN", "--from", "-1h", "--type", "median"}).exitCode, 2);
    // The arguments are well formed, but this is the string tag: the request fails with code 165,
    // hence 1.
    r = qvt({"history", "W1.OPERATOR", "--from", "-1h"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("165"), std::string::npos);
}

TEST_F(QvtTool, TagsAttributesInfoSoeAndCalls) {
    auto r = qvt({"tags", "B1*"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One line for each of the two matching tags, with no header.
    EXPECT_EQ(lines(r.out), 2u);
    EXPECT_NE(r.out.find("1号炉给水流量"), std::string::npos);

    r = qvt({"attr", "W1.RECIPE"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("blob"), std::string::npos);

    r = qvt({"info"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("tags              4"), std::string::npos) << r.out;

    // The event is dated one minute back and the read below starts two minutes back, so the event
    // falls inside its range.
    r = qvt({"soe-write", "--time", "-1m", "--ms", "5", "--source", "DCS1", "--device", "给水泵", "--desc", "跳闸",
             "--binary", "00ff10"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = qvt({"soe-read", "--time", "-2m", "--source", "DCS1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("给水泵"), std::string::npos);
    EXPECT_NE(r.out.find("binary       00ff10"), std::string::npos);

    r = qvt({"rpc", "echo", "--data", "hello plant"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The reply is printed as it came, without an added newline; with --hex below a newline
    // follows the digits.
    EXPECT_EQ(r.out, "hello plant");
    // The data begins with a zero byte, so handling it as a C string anywhere on the way would
    // lose it.
    r = qvt({"rpc", "echo", "--data-hex", "0001ff", "--hex"});
    EXPECT_EQ(r.out, "0001ff\n");
    r = qvt({"rpc", "fail"});
    EXPECT_EQ(r.exitCode, 1);
}

TEST_F(QvtTool, PasswordsAndUsage) {
    auto r = runProgram(siblingProgram("qvt"), {"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Usage: qvt"), std::string::npos);

    const std::string server = "127.0.0.1:" + std::to_string(peer_.port());
    // Here the password is given in the one way that is refused, so the exit code is that of a
    // usage error.
    r = runProgram(siblingProgram("qvt"), {"--server", server, "--user", "engineer", "--password", "s3cret!pw", "info"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(peer_.count(64), 0u);  // refused before any login

    // The environment and standard input are the other sources.
    r = runProgram(siblingProgram("qvt"), {"--server", server, "--user", "engineer", "info"}, {"QVT_PASSWORD=s3cret!pw"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The file name "-" stands for standard input, which is the last argument of runProgram.
    r = runProgram(siblingProgram("qvt"), {"--server", server, "--user", "engineer", "--password-file", "-", "info"}, {},
                   "s3cret!pw\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;

    // A wrong password is a failed login.
    const std::string wrong = peer_.directory() + "/wrong";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // qvt opens it.
    std::ofstream(wrong) << "guess\n";
    r = runProgram(siblingProgram("qvt"), {"--server", server, "--user", "engineer", "--password-file", wrong, "info"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no server could be connected"), std::string::npos);

    // The helper supplies a valid login, so only the missing or unknown command can cause the 2.
    EXPECT_EQ(qvt({}).exitCode, 2);
    EXPECT_EQ(qvt({"frobnicate"}).exitCode, 2);
    // A host name is refused as wrong usage with 2, not tried and reported as a failed connection
    // with 1.
    r = runProgram(siblingProgram("qvt"),
                   {"--server", "plant-server:5000", "--user", "engineer", "--password-file", passwordFile_, "read", "X"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("qvt: --server: \"plant-server\" is not a dotted IPv4 address"), std::string::npos) << r.err;
    r = runProgram(siblingProgram("qvt"),
                   {"--server", server, "--user", "engineer", "--password-file", "/nonexistent/pw", "info"});
    // A password file that cannot be opened is also a 2, unlike a file with the wrong password,
    // which gets as far as the login and ends in 1.
    EXPECT_EQ(r.exitCode, 2);
}

namespace {

// The process of ours running `name`, or -1.
pid_t childNamed(const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        // Only directories with purely numeric names are processes.
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The name stands in parentheses and may contain a ')' itself, so the last one ends it.
        // From "42 (qvt) S 17" the name is "qvt", and the text two characters after the ')' gives
        // state S and parent 17. A process that ended in the meantime leaves an empty line and is
        // passed over.
        const size_t close = line.rfind(')');
        if (close == std::string::npos || line.substr(line.find('(') + 1, close - line.find('(') - 1) != name) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        // Only a direct child counts, so another qvt running on the machine is not mistaken for
        // this one.
        if (parent == getpid()) return static_cast<pid_t>(std::stol(pid));
    }
    return -1;
}

// The line of a /proc file that starts with `key`.
std::string procLine(pid_t pid, const std::string& file, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return line;
    // Also the result when the file cannot be opened, for example because the process is gone.
    return {};
}

}  // namespace

// While qvt holds a password (here waiting for a reply that never comes) no
// core image of it can be written, and the password's page is locked in RAM.
TEST_F(QvtTool, WhileItHoldsAPasswordNoCoreImageIsWritten) {
    // Core images allowed to begin with, so that only qvt can forbid them.
    rlimit core{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
    // The child inherits these limits. Raising the soft limit to the hard one needs no privilege;
    // only root can lift a hard limit of 0, which the next line tries.
    core.rlim_cur = core.rlim_max;
    if (core.rlim_max == 0 && geteuid() == 0) core.rlim_cur = core.rlim_max = RLIM_INFINITY;
    // With an inherited 0 the checks below would pass even if qvt did nothing.
    if (core.rlim_cur == 0) GTEST_SKIP() << "core images are forbidden to this test already";
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &core), 0);
    // The simulator counts request 92 but does not answer it, which keeps qvt alive with its
    // password while /proc is read.
    peer_.setControl("silence 92");
    ProgramResult result;
    // The helper returns only when qvt has ended, so it needs a thread of its own. That thread
    // writes result, which may be read here only after the join.
    std::thread run([&] { result = qvt({"info"}); });
    pid_t pid = -1;
    // Waits for both the process and its request, in 400 steps of 10 ms, so about 4 seconds at
    // most.
    for (int i = 0; i < 400 && (pid < 0 || peer_.count(92) == 0); ++i) {
        if (pid < 0) pid = childNamed("qvt");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(pid, 0);
    ASSERT_EQ(peer_.count(92), 1u) << "qvt is waiting for the reply";
    // Both lines have to be read before the join, since the /proc entry goes away with the
    // process.
    const std::string limit = procLine(pid, "limits", "Max core file size");
    const std::string locked = procLine(pid, "status", "VmLck:");
    run.join();
    EXPECT_EQ(result.exitCode, 1);  // the reply never came
    std::istringstream words(limit.substr(std::string("Max core file size").size()));
    std::string soft, hard;
    // After the name of the limit the line holds the soft and then the hard value. A hard 0 means
    // that the process cannot raise the limit again without privilege.
    words >> soft >> hard;
    EXPECT_EQ(soft, "0") << limit;
    EXPECT_EQ(hard, "0") << limit;
    // The sanitizers make mlock a no-op; elsewhere it fails only without the right.
    rlimit lockable{};
    getrlimit(RLIMIT_MEMLOCK, &lockable);
#ifndef SW_SANITIZED
    // Memory is locked in whole pages, so the check applies only to root or where the limit allows
    // at least 4096 bytes.
    if (geteuid() == 0 || lockable.rlim_cur >= 4096) {
        // Only zero is ruled out, since the amount depends on the page size and on where the
        // buffer lies.
        EXPECT_NE(locked, "VmLck:\t       0 kB") << locked;
    }
#endif
}

// Checks through the real program and the server what the parser test checks alone: the negative
// value has to arrive as -5.5 and not be taken for an option.
TEST_F(QvtTool, OptionsAnywhereAndNegativeValues) {
    // Options after the command and its arguments; a negative value is a value.
    auto r = qvt({"write", "B1.FIC101.PV", "-5.5", "--time", "now"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = qvt({"read", "B1.FIC101.PV", "--csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(",float64,-5.5,0"), std::string::npos) << r.out;
}

TEST(QvtCommandLine, VersionHelpAndUsageErrors) {
    auto r = runProgram(siblingProgram("qvt"), {"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // The version macro has to be a string literal, as it is joined with the literals around it.
    EXPECT_EQ(r.out, "qvt (signworks) " SIGNWORKS_VERSION "\n");

    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--server"}, "option '--server' requires an argument"},
        {{"--bogus", "info"}, "unrecognized option '--bogus'"},
        {{"-x", "info"}, "invalid option -- 'x'"},
        {{"--password", "pw", "info"}, "--password is not accepted"},
        {{"--server", "127.0.0.1:1"}, "no command given"},
        {{"--server", "127.0.0.1:1", "frobnicate"}, "unknown command frobnicate"},
    };
    for (const Case& c : cases) {
        r = runProgram(siblingProgram("qvt"), c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        // Compares only the start of the message, so a case may give just its first words, as the
        // one for --password does.
        EXPECT_EQ(r.err.rfind(std::string("qvt: ") + c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\nTry 'qvt --help' for more information.\n"), std::string::npos) << r.err;
        // Usage errors leave standard output empty, so a program reading from a pipe does not take
        // them for data.
        EXPECT_EQ(r.out, "");
    }
}

// Goes through a full cycle on a registry file in a temporary directory, named with --registry. No
// server or login options are given, so these commands have to work without them.
TEST(QvtCommandLine, RegistersAndUnregistersTheClasses) {
    TempDir dir{"qvt-classes"};
    const std::string path = dir.file("registry");
    auto r = runProgram(siblingProgram("qvt"), {"register", "--registry", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("ProgID=PLANTLINK.QvtClient.1"), std::string::npos);
    EXPECT_NE(text.find("libplantlink.so"), std::string::npos);  // the library qvt itself uses
    r = runProgram(siblingProgram("qvt"), {"unregister", "--registry", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Unregistering leaves no file behind that could be opened, and a second attempt below finds
    // nothing to remove and reports 1.
    EXPECT_FALSE(std::ifstream(path).good());
    r = runProgram(siblingProgram("qvt"), {"unregister", "--registry", path});
    EXPECT_EQ(r.exitCode, 1);
}
