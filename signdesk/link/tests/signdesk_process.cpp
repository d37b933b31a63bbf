/*
 * Runs the signdesk program as a child process for tests and inspects what it leaves behind. The
 * constructor writes fonts, settings and layout under the home directory, then forks and executes
 * the program with its output sent to output.txt there. Tests follow the child through the figures
 * file it is told to write, through /proc and through its exit code, and can search a screenshot
 * for a colour. The methods share the process id, where a value of 0 or below means there is no
 * child left to wait for or signal.
 */
#include "signdesk/link/tests/signdesk_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

#include "platform/testing/child_program.h"

namespace signdesk::link::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The temporary stream closes at the end of the statement, so the text is on file before the child
// starts.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

SigndeskProcess::SigndeskProcess(SignSetup setup, const std::map<char, signdesk::testing::Dots>& glyphs16)
    : home_(setup.home.empty() ? fonts_.directory() : setup.home) {
    // Later paths are made by plain concatenation, so the directory must end in a slash.
    if (!home_.empty() && home_.back() != '/') home_ += '/';
    for (const auto& [character, dots] : glyphs16)
        fonts_.set(signdesk::testing::FixtureFile::Asc16, static_cast<unsigned char>(character), 0, dots);
    std::filesystem::remove(statsPath());  // a previous run's figures
    writeText(home_ + "SysCfg.ini", setup.settings);
    std::filesystem::create_directories(home_ + "ledsys/CMD1");
    writeText(home_ + "ledsys/CMD1/cmd.txt", setup.layout);

    // A screenshot costs a large PNG (and frames): only when the test looks at it.
    std::vector<std::string> arguments = {platform::testing::siblingProgram("signdesk"), "--home", home_,
                                          "--screenshot", screenshotPath(), "--screenshot-every",
                                          setup.screenshots ? "10" : "0"};
    arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());
    // Everything the child needs is made before the fork: the test process
    // may have threads, and the child only calls what is safe then.
    std::vector<std::string> environment;
    std::vector<std::string> replaced = {"DISPLAY=", "SIGNDESK_HOME="};
    // Reduces each override to its name with the equals sign: LANG=C gives LANG=, which drops an
    // inherited LANG=de but keeps LANGUAGE=de.
    for (const std::string& entry : setup.environment) replaced.push_back(entry.substr(0, entry.find('=') + 1));
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        bool keep = true;
        for (const std::string& name : replaced) keep = keep && !text.starts_with(name);
        if (keep) environment.emplace_back(text);
    }
    environment.push_back("SIGNDESK_FRAME_STATS=" + statsPath());
    environment.insert(environment.end(), setup.environment.begin(), setup.environment.end());
    // The pointers refer into the strings themselves, so neither vector may change between here
    // and execve. The closing null marks the end of the list for execve.
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (std::string& text : strings) result.push_back(text.data());
        result.push_back(nullptr);
        return result;
    };
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    const int output = ::open((home_ + "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The program ends with the test, whatever stops the test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would ever arrive; a
        // changed parent id reveals that case.
        if (getppid() != parent) _exit(1);
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
        }
        execve(argv[0], argv.data(), envp.data());
        // Leaves without running the exit handlers or flushing the stdio buffers copied from the
        // test process.
        _exit(127);
    }
    if (output >= 0) ::close(output);
}

SigndeskProcess::~SigndeskProcess() { stop(); }

// Reads pairs of name and number until one fails to parse; a repeated name keeps its last value. A
// file without a single pair counts as no figures yet.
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

// Rereads the figures every 100 ms. It does not notice the child ending, so a dead child can cost
// the whole timeout.
bool SigndeskProcess::waitForStat(const std::string& name, long long least, int timeoutMs) const {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
        const auto figures = stats();
        if (figures && figures->count(name) && figures->at(name) >= least) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

int SigndeskProcess::waitForExit(int timeoutMs) {
    if (pid_ <= 0) return -1;
    const int code = platform::testing::waitForExit(pid_, timeoutMs);
    // The id is forgotten only once an exit code came back; after a negative result the child can
    // still be waited for or stopped.
    if (code >= 0) pid_ = -1;
    return code;
}

bool SigndeskProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // Finding the child ended also reaps it and discards its status, so a later waitForExit
    // returns -1.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void SigndeskProcess::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (waitForExit(10000) < 0) {
        kill(pid_, SIGKILL);
        // SIGKILL cannot be caught, so this wait needs no timeout; it reaps the child.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

double SigndeskProcess::cpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold blanks) in parentheses.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    // Skips the parenthesis and the blank, so the first field read is number 3. Fields 14 and 15
    // are user and system time in clock ticks: 150 and 50 at 100 ticks a second give 2.0 seconds.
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

// Looks for one pixel of exactly this colour. The edges are inclusive: left 10 and right 19 crop
// 10 columns. No value means the picture could not be read, as opposed to false for a colour not
// found.
std::optional<bool> pngHasColour(const std::string& png, int red, int green, int blue, int left, int top, int right,
                                 int bottom) {
    // ImageMagick turns the picture into plain text rows of the rectangle.
    std::ostringstream command;
    command << "convert '" << png << "' -crop " << (right - left + 1) << "x" << (bottom - top + 1) << "+" << left
            << "+" << top << " -depth 8 rgb:- 2>/dev/null";
    FILE* pipe = popen(command.str().c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.append(buffer, n);
    if (pclose(pipe) != 0 || bytes.empty() || bytes.size() % 3 != 0) return std::nullopt;
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        if (static_cast<unsigned char>(bytes[i]) == red && static_cast<unsigned char>(bytes[i + 1]) == green &&
            static_cast<unsigned char>(bytes[i + 2]) == blue)
            return true;
    return false;
}

}  // namespace signdesk::link::testing
