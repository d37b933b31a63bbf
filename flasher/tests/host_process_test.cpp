// Whole host processes: the update log, and hosts whose directory lacks the
// transport or the logging library. Each runs a copy of a small host program
// in a private directory with only the libraries the case needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "flasher.h"
#include "flasher/tests/flasher_test_support.h"
#include "platform/program_dir.h"
#include "platform/testing/temp_dir.h"
#include "tools/cardsim/testing/cardsim_process.h"
#include "tools/cardsim/testing/firmware_sim_process.h"

namespace flasher::testing {
namespace {

namespace fs = std::filesystem;
using cardsim::testing::FirmwareSimProcess;
using cardsim::testing::ProgramResult;
using cardsim::testing::runProgram;

// Where a file of this build is: test hosts beside the tests, the libraries
// with the delivered programs.
std::string builtFile(const std::string& file) {
    const std::string beside = platform::programDirectory() + file;
    return fs::exists(beside) ? beside : SW_PROGRAMS_DIR + file;
}

// A temporary directory holding copies of programs and libraries of this
// build. A library is copied under the name given, and under its versioned
// name too when given as "lib<name>.so", as linked hosts load it by that.
class HostDirectory {
public:
    explicit HostDirectory(const std::vector<std::string>& files) {
        if (!directory_.created()) return;
        path_ = directory_.path().string();
        for (const std::string& file : files) {
            fs::copy_file(builtFile(file), path_ + "/" + file, fs::copy_options::overwrite_existing);
            if (file.ends_with(".so"))
                fs::copy_file(builtFile(file), path_ + "/" + file + ".1", fs::copy_options::overwrite_existing);
        }
    }
    HostDirectory(const HostDirectory&) = delete;
    HostDirectory& operator=(const HostDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string logPath() const { return path_ + "/log/update.log"; }
    bool hasLog() const { return fs::exists(logPath()); }
    std::string logText() const {
        std::ifstream file(logPath(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::istringstream text(logText());
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }
    std::string writeImage(const std::string& bytes) const {
        const std::string file = path_ + "/image.bin";
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    ProgramResult run(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {}) const {
        return runProgram(path_ + "/" + program, arguments, environment, {}, 60000);
    }

private:
    platform::testing::TempDir directory_{"flasher-host"};
    std::string path_;
};

const std::string kHost = "flasher_test_host";
const std::string kPluginHost = "flasher_dlopen_host";
const std::string kFlasher = "libflasher.so";
const std::string kWirelink = "libwirelink.so";
const std::string kJournal = "libjournal.so";

// "0x1a2b 2026-01-31 23:59:59.123 " at the start of every record.
const std::regex kRecordStart(R"(^0x[0-9a-f]+ \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [^\r]*\r$)");
const std::string kAttach = "[UPDATE] [INFO] FILE: 1.0.0.1 FUNC: DllMain DLL_PROCESS_ATTACH\r";
const std::string kDetach = "[UPDATE] [INFO] FILE: 1.0.0.1 FUNC: DllMain DLL_PROCESS_DETACH\r";

bool endsWith(const std::string& line, const std::string& tail) { return line.ends_with(tail); }

TEST(FlasherHost, UpdateLogHoldsAttachTrafficAndDetach) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    HostDirectory host({kHost, kFlasher, kWirelink, kJournal});
    const std::string image = host.writeImage(patternImage(0x2000));
    const ProgramResult result = host.run(kHost, {"127.0.0.1", std::to_string(card.port()), "main", "0x10000", image});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "open=0\nmain=0 last=100\n");

    const auto lines = host.logLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(std::regex_match(lines.front(), kRecordStart)) << lines.front();
    EXPECT_TRUE(endsWith(lines.front(), kAttach)) << lines.front();
    EXPECT_TRUE(endsWith(lines.back(), kDetach)) << lines.back();
    const std::string log = host.logText();
    // The erase request as sent (header and frame in one block) and the
    // card's reply (header, then the 8 bytes).
    EXPECT_NE(log.find("[IN DATA: ] [INFO] 04 00 00 00 11 00 00 00 08 00 00 00 FF A5 00 00 11 00 40 01 00 00 01 00 00 "
                       "20 00 00 E8 \r\n"),
              std::string::npos);
    EXPECT_NE(log.find("[OUT DATA: ] [INFO] 04 00 00 00 08 00 00 00 00 00 00 00 \r\n"), std::string::npos);
    EXPECT_NE(log.find("[OUT DATA: ] [INFO] FF A5 00 01 "), std::string::npos);
    // One request and two reply dumps per frame: begin, erase and 11 blocks.
    size_t requests = 0, replies = 0;
    for (const std::string& line : lines) {
        requests += line.find("[IN DATA: ] [INFO] 04 00 00 00") != std::string::npos;
        replies += line.find("[OUT DATA: ] [INFO] ") != std::string::npos;
    }
    EXPECT_EQ(requests, 13u);
    EXPECT_EQ(replies, 26u);
}

TEST(FlasherHost, TransportFailuresAreLogged) {
    FirmwareSimProcess card({"--firmware-drop", "write:0"});
    ASSERT_TRUE(card.running()) << card.startError();
    HostDirectory host({kHost, kFlasher, kWirelink, kJournal});
    const std::string image = host.writeImage(patternImage(1000));
    const ProgramResult result = host.run(kHost, {"127.0.0.1", std::to_string(card.port()), "main", "0", image});
    EXPECT_EQ(result.out, "open=0\nmain=104 last=0\n");
    // The transport's failure record, with the line of its failing step.
    const std::regex failure(R"(^0x[0-9a-f]+ [^\r]* \[UPDATE\] \[INFO\] LINE: \d+ ERROR : 0x68\r$)");
    size_t failures = 0;
    for (const std::string& line : host.logLines()) failures += std::regex_match(line, failure);
    EXPECT_EQ(failures, 1u) << "ECONNRESET, logged once:\n" << host.logText();
}

TEST(FlasherHost, HostDirectoryWithoutTheCompanionLibraries) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    const std::string failed = "open=" + std::to_string(E_KX_FAIL) + "\n";
    struct Case {
        std::vector<std::string> files;
        std::string out;
        int exitCode;
        bool logged;
    };
    const Case cases[] = {
        {{kHost, kFlasher}, failed, 1, false},
        {{kHost, kFlasher, kJournal}, failed, 1, true},
        {{kHost, kFlasher, kWirelink}, "open=0\nnand=0 last=100\n", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.size() == 2 ? "neither" : c.files.back());
        HostDirectory host(c.files);
        const std::string image = host.writeImage(patternImage(3000));
        const ProgramResult result = host.run(kHost, {"127.0.0.1", std::to_string(card.port()), "nand", "0", image});
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(host.hasLog(), c.logged);
        if (c.logged) {
            const auto lines = host.logLines();
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_TRUE(endsWith(lines[0], kAttach));
            EXPECT_TRUE(endsWith(lines[1], kDetach));
        }
    }
}

// An installed host: the program alone in its directory, the library and its
// companions elsewhere under their versioned names only, as the runtime
// package puts them; the loader finds the library through its search path.
TEST(FlasherHost, InstalledHostFindsTheCompanionsBesideTheLibrary) {
    FirmwareSimProcess card;
    ASSERT_TRUE(card.running()) << card.startError();
    HostDirectory host({kHost});
    HostDirectory libraries({});
    for (const std::string& library : {kFlasher, kWirelink, kJournal})
        fs::copy_file(builtFile(library), libraries.path() + "/" + library + ".1");
    const std::string image = host.writeImage(patternImage(0x2000));
    const ProgramResult result = host.run(kHost, {"127.0.0.1", std::to_string(card.port()), "main", "0x10000", image},
                                          {"LD_LIBRARY_PATH=" + libraries.path()});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "open=0\nmain=0 last=100\n");
    // The update log stays beside the host program.
    const auto lines = host.logLines();
    ASSERT_GE(lines.size(), 4u) << host.logText();
    EXPECT_TRUE(endsWith(lines.front(), kAttach)) << lines.front();
    EXPECT_TRUE(endsWith(lines.back(), kDetach)) << lines.back();
    EXPECT_FALSE(fs::exists(libraries.path() + "/log"));
}

TEST(FlasherHost, HostThatLoadsTheLibraryAtRunTime) {
    for (const std::string mode : {"keep", "unload"}) {
        SCOPED_TRACE(mode);
        HostDirectory host({kPluginHost, kFlasher, kWirelink, kJournal});
        const ProgramResult result = host.run(kPluginHost, {mode});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "version=" + std::to_string(E_KX_FAIL) + "\n" + (mode == "unload" ? "unloaded\n" : ""));
        const auto lines = host.logLines();
        ASSERT_EQ(lines.size(), 2u) << host.logText();
        EXPECT_TRUE(endsWith(lines[0], kAttach));
        EXPECT_TRUE(endsWith(lines[1], kDetach)) << "written before the logger's own teardown";
    }
}

}  // namespace
}  // namespace flasher::testing
