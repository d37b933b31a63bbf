// Frame rate and CPU use of the demo sign while the controller link polls a
// normal, a slow (500 ms) and a silent card, beside the same sign with the
// link disabled (the baseline), and once more unpaced, all in one run. Each
// case is a real signdesk process on a virtual X server of its own with
// cardsim as its card; the cases run one after the other so they do not
// share the cores. The goal: the same frame rate in the four paced cases.
//
// First, the processor an editor at rest uses (a small static layout, the
// same with a seconds field, the demo sign with the link polling).
//
// Usage: signdesk_link_bench [--seconds N] [--idle-seconds N] [--home DIR]
//   --seconds N  measuring time per case (default 20)
//   --idle-seconds N  measuring time per case at rest (default 10)
//   --home DIR   a program directory with baked fonts (default: one made
//                next to the program with fontbake)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/child_program.h"
#include "signdesk/testing/signdesk_process.h"
#include "tools/cardsim/testing/cardsim_process.h"

namespace {

using cardsim::testing::CardsimProcess;
using signdesk::testing::SigndeskProcess;

struct Case {
    const char* name;
    bool linkEnabled;
    std::vector<std::string> cardArguments;
    int framesPerSecond;  // -1: the default
    std::string layout;   // empty: the demo sign with its live values
};

struct Figures {
    double framesPerSecond = 0;  // frame periods
    double drawnPerSecond = 0;
    double cpuPercent = 0;
    long long polls = 0, applied = 0, exchanging = 0;
};

// An editor at rest: one text and one scrolling text, no clock on the sign
// (the toolbox's own date and time fields still tick), and the same with
// a seconds field on the sign.
const std::string kSmallStatic = "led 16t 1 10 5 Hello\nled 16st 2 10 30 96 16 10 50 1 Scrolling text\n";
const std::string kSmallWithSeconds = kSmallStatic + "insmod 38 800 led key 1 10 60 5 2 4 1 0 0\n";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string settings(const std::string& demo, uint16_t port, bool enabled, int framesPerSecond) {
    std::string text = readFile(demo + "SysCfg.ini");
    auto replace = [&](const std::string& key, const std::string& value) {
        const size_t at = text.find(key + "=");
        if (at == std::string::npos) return;
        text.replace(at, text.find('\n', at) - at, key + "=" + value);
    };
    replace("RemotIP", "127.0.0.1");
    replace("RemotPort", std::to_string(port));
    replace("Syc_Enable", enabled ? "1" : "0");
    if (framesPerSecond >= 0) text += "[FRAME]\nFPS=" + std::to_string(framesPerSecond) + "\n";
    return text;
}

std::optional<Figures> measure(const Case& c, const std::string& home, const std::string& demo, int seconds) {
    CardsimProcess card({.arguments = c.cardArguments});
    if (!card.running()) {
        std::fprintf(stderr, "cardsim: %s\n", card.startError().c_str());
        return std::nullopt;
    }
    const std::string layout =
        c.layout.empty() ? readFile(demo + "ledsys/CMD1/cmd.txt") + readFile(demo + "live-values.txt") : c.layout;
    SigndeskProcess sign({.settings = settings(demo, card.port(), c.linkEnabled, c.framesPerSecond),
                          .layout = layout,
                          .home = home});
    // Warm up: the window is up and a few frames are drawn.
    if (!sign.waitForStat("frames", 10, 120000)) {
        std::fprintf(stderr, "%s: signdesk drew no frames\n", c.name);
        return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto start = std::chrono::steady_clock::now();
    const auto before = sign.stats();
    const double cpuBefore = sign.cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto after = sign.stats();
    const double cpuAfter = sign.cpuSeconds();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!before || !after) return std::nullopt;
    Figures f;
    f.framesPerSecond = static_cast<double>(after->at("frames") - before->at("frames")) / elapsed;
    f.drawnPerSecond = static_cast<double>(after->at("drawn") - before->at("drawn")) / elapsed;
    f.cpuPercent = 100.0 * (cpuAfter - cpuBefore) / elapsed;
    f.polls = after->at("polls") - before->at("polls");
    f.applied = after->at("applied") - before->at("applied");
    f.exchanging = after->at("exchanging") - before->at("exchanging");
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 20;
    int idleSeconds = 10;
    std::string home;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--idle-seconds" && i + 1 < argc) idleSeconds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--home" && i + 1 < argc) home = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--seconds N] [--idle-seconds N] [--home DIR]\n", argv[0]);
            return 2;
        }
    }
    const std::string demo = std::string(SW_SOURCE_DIR) + "/signdesk/";
    const std::string demoSign = demo + "render/demo/";
    if (home.empty()) {
        home = (std::filesystem::path(platform::testing::siblingProgram("signdesk")).parent_path() / "link-bench-home")
                   .string();
        std::filesystem::create_directories(home);
        if (!std::filesystem::exists(home + "/Font/fonts/font_libs/HZK/32/HZK32")) {
            const auto baked = platform::testing::runProgram(platform::testing::siblingProgram("fontbake"), {home}, 120000);
            if (baked.exitCode != 0) {
                std::fprintf(stderr, "fontbake failed: %s\n", baked.err.c_str());
                return 1;
            }
        }
    }
    // The demo's settings and layout with the three live values of the card.
    const std::string sources = home + "/bench-sources/";
    std::filesystem::create_directories(sources + "ledsys/CMD1");
    std::filesystem::copy_file(demoSign + "SysCfg.ini", sources + "SysCfg.ini",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(demoSign + "ledsys/CMD1/cmd.txt", sources + "ledsys/CMD1/cmd.txt",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(demo + "link/demo/live-values.txt", sources + "live-values.txt",
                               std::filesystem::copy_options::overwrite_existing);

    // At rest first: the processor an idle editor uses.
    std::printf("editor at rest, %d s a case (frames drawn only when something shown changes)\n", idleSeconds);
    std::printf("%-40s %8s %12s %14s\n", "case", "CPU %", "drawn/s", "periods/s");
    for (const Case& c : {Case{"small static layout, link off", false, {}, -1, kSmallStatic},
                          Case{"small layout with a seconds field", false, {}, -1, kSmallWithSeconds},
                          Case{"demo sign, link polling cardsim", true, {}, -1, ""}}) {
        const auto f = measure(c, home, sources, idleSeconds);
        if (!f) {
            std::printf("%-40s  failed\n", c.name);
            continue;
        }
        std::printf("%-40s %8.2f %12.2f %14.1f\n", c.name, f->cpuPercent, f->drawnPerSecond, f->framesPerSecond);
        std::fflush(stdout);
    }
    std::printf("\n");

    const std::vector<Case> cases = {
        {"link disabled (baseline)", false, {}, -1},
        {"normal card", true, {}, -1},
        {"slow card (500 ms)", true, {"--fault", "slow", "--slow-ms", "500"}, -1},
        {"silent card", true, {"--fault", "silent"}, -1},
        {"link disabled, unpaced", false, {}, 0},
    };
    std::printf("demo sign, %d s a case, %ld cores, load %s\n", seconds, sysconf(_SC_NPROCESSORS_ONLN),
                readFile("/proc/loadavg").substr(0, 14).c_str());
    std::printf("%-26s %9s %9s %12s %8s %8s %8s %12s\n", "case", "periods/s", "drawn/s", "vs baseline", "CPU %",
                "polls", "replies", "in exchange");
    double baseline = 0;
    for (const Case& c : cases) {
        const auto f = measure(c, home, sources, seconds);
        if (!f) {
            std::printf("%-26s  failed\n", c.name);
            continue;
        }
        if (baseline == 0) baseline = f->framesPerSecond;
        std::printf("%-26s %9.1f %9.1f %11.2fx %8.1f %8lld %8lld %12lld\n", c.name, f->framesPerSecond,
                    f->drawnPerSecond, baseline > 0 ? f->framesPerSecond / baseline : 0.0, f->cpuPercent, f->polls,
                    f->applied, f->exchanging);
        std::fflush(stdout);
    }
    return 0;
}
