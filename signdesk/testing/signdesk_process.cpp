/*
 * Prepares a program directory, starts signdesk in it and watches it from outside. The constructor
 * writes every input file before the start; afterwards the tests learn about the program through
 * its statistics file, its /proc entry, its screenshot and its exit code. The helper at the end
 * looks for a colour in a PNG through ImageMagick.
 */
#include "signdesk/testing/signdesk_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace signdesk::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The temporary stream is closed at the end of the statement, so the file is complete before the
// program starts.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

// home_ is built from fonts_, which works because fonts_ is declared first in the class. The glyph
// dots go into the fixture's own files, which are the program's fonts only when setup.home is
// empty.
SigndeskProcess::SigndeskProcess(SignSetup setup, const std::map<char, Dots>& glyphs16)
    : home_(setup.home.empty() ? fonts_.directory() : setup.home) {
    if (!home_.empty() && home_.back() != '/') home_ += '/';
    for (const auto& [character, dots] : glyphs16)
        fonts_.set(FixtureFile::Asc16, static_cast<unsigned char>(character), 0, dots);
    // Left in place, old figures could satisfy waitForStat before the new program has written its
    // own.
    std::filesystem::remove(statsPath());  // a previous run's figures
    writeText(home_ + "SysCfg.ini", setup.settings);
    std::filesystem::create_directories(home_ + "ledsys/CMD1");
    writeText(home_ + "ledsys/CMD1/cmd.txt", setup.layout);

    // A screenshot costs a large PNG (and frames): only when the test looks at it.
    std::vector<std::string> arguments = {platform::testing::siblingProgram("signdesk"), "--home", home_,
                                          "--screenshot", screenshotPath(), "--screenshot-every",
                                          setup.screenshots ? "10" : "0"};
    arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());
    std::vector<std::string> environment = {"DISPLAY", "SIGNDESK_HOME", "SIGNDESK_FRAME_STATS=" + statsPath()};
    environment.insert(environment.end(), setup.environment.begin(), setup.environment.end());
    // The descriptor is only needed until the program has been started with it, so this process
    // closes its copy below. A failed open leaves -1, which is not closed.
    const int output = ::open((home_ + "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    program_ = std::make_unique<platform::testing::RunningProgram>(
        arguments, platform::testing::environmentWith(environment), output, output);
    if (output >= 0) ::close(output);
}

SigndeskProcess::~SigndeskProcess() { stop(); }

// Reads pairs of name and number up to the first that does not parse: "frames 120 polls 80" gives
// two figures. A file without a full pair counts as not yet written.
std::optional<std::map<std::string, long long>> SigndeskProcess::stats() const {
    std::ifstream in(statsPath());
    if (!in) return std::nullopt;
    std::map<std::string, long long> figures;
    std::string name;
    long long value = 0;
    while (in >> name >> value) figures[name] = value;
    if (figures.empty()) return std::nullopt;
    return figures;
}

// Polls the file every 100 ms. A figure that is not there yet counts as not reached, and a timeout
// of 0 returns false without a look.
bool SigndeskProcess::waitForStat(const std::string& name, long long least, int timeoutMs) const {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
        const auto figures = stats();
        if (figures && figures->count(name) && figures->at(name) >= least) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

int SigndeskProcess::waitForExit(int timeoutMs) { return program_->waitForExit(timeoutMs); }

bool SigndeskProcess::running() { return program_->running(); }

void SigndeskProcess::stop() { program_->stop(SIGTERM, 10000); }

// Adds user and system time in clock ticks and divides by the ticks per second: 250 + 50 ticks at
// 100 per second are 3 seconds. Without a readable stat file the result is 0.
double SigndeskProcess::cpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold blanks) in parentheses.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    // Skipping the parenthesis and the blank after it makes the state field 3, the number proc(5)
    // gives it, so user time is field 14 and system time field 15.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stoull(field);
        if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Both edges belong to the rectangle, hence the + 1: left 10, top 20, right 19, bottom 24 becomes
// the crop "10x5+10+20".
std::optional<bool> pngHasColour(const std::string& png, int red, int green, int blue, int left, int top, int right,
                                 int bottom) {
    // ImageMagick gives the rectangle's pixels as plain RGB bytes.
    const std::string crop = std::to_string(right - left + 1) + "x" + std::to_string(bottom - top + 1) + "+" +
                             std::to_string(left) + "+" + std::to_string(top);
    const auto result = platform::testing::runProgram("/usr/bin/convert", {png, "-crop", crop, "-depth", "8", "rgb:-"});
    const std::string& bytes = result.out;
    // Output that is not whole groups of three bytes cannot be RGB pixels, so it counts as
    // unreadable instead of as "colour not found".
    if (result.exitCode != 0 || bytes.empty() || bytes.size() % 3 != 0) return std::nullopt;
    // The casts matter where char is signed: a byte of 200 would otherwise compare as -56 and
    // never match.
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        if (static_cast<unsigned char>(bytes[i]) == red && static_cast<unsigned char>(bytes[i + 1]) == green &&
            static_cast<unsigned char>(bytes[i + 2]) == blue)
            return true;
    return false;
}

}  // namespace signdesk::testing
