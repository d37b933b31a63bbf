// Command-line options and control-file texts.
#include <gtest/gtest.h>

#include <vector>

#include "tools/cardsim/src/fault_switch.h"
#include "tools/cardsim/src/options.h"
#include "tools/cardsim/src/tcp_server.h"

namespace cardsim {
namespace {

// Checks how settings are read from the command line and from the control file, and how the fault
// switch steps through its modes. The parse() helper puts the program name in front of the given
// arguments, as main() would receive them, and hands them to parseOptions(), which fills an
// Options object or an error text. Control texts are parsed against the setting in force, which
// supplies whatever the text leaves out.
bool parse(std::vector<const char*> arguments, Options& options, std::string& error) {
    arguments.insert(arguments.begin(), "cardsim");
    return parseOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(CardsimOptions, AcceptsBothValueForms) {
    Options options;
    std::string error;
    // Mixes "--name value" with "--name=value" in one call, so a value taken from the wrong place
    // would spoil the fields checked below.
    ASSERT_TRUE(parse({"--listen", "0.0.0.0:0", "--script=s.txt", "--log", "l", "--control", "c", "--fault=slow",
                       "--slow-ms", "1500", "--gap-ms=5", "--max-clients", "3", "--seed", "9", "--idle-timeout", "0",
                       "--log-limit-mb=2", "--firmware-listen", "127.0.0.1:0", "--firmware-drop=write:2"},
                      options, error))
        << error;
    EXPECT_EQ(options.listen, "0.0.0.0:0");
    EXPECT_EQ(options.scriptPath, "s.txt");
    EXPECT_EQ(options.logPath, "l");
    EXPECT_EQ(options.controlPath, "c");
    // Two options feed this one setting: --fault gives the mode and --slow-ms the delay.
    EXPECT_EQ(options.fault, (FaultSetting{FaultMode::Slow, 1500}));
    EXPECT_EQ(options.gapMs, 5u);
    EXPECT_EQ(options.maxClients, 3);
    EXPECT_EQ(options.seed, 9u);
    // Zero is a legal idle timeout, while --gap-ms refuses it in the next test.
    EXPECT_EQ(options.idleTimeoutS, 0);
    // The option is in units of 2^20 bytes: 2 becomes 2097152.
    EXPECT_EQ(options.logLimitBytes, size_t{2} << 20);
    EXPECT_EQ(options.firmware.listen, "127.0.0.1:0");
    ASSERT_EQ(options.firmware.faults.drop.size(), 1u);
    // Firmware options pass through the same parser, with "write:2" split into a command and index
    // 2.
    EXPECT_EQ(options.firmware.faults.drop[0].index, 2u);
    EXPECT_FALSE(options.help);
    EXPECT_FALSE(options.version);
}

TEST(CardsimOptions, BadArgumentsAreNamed) {
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--fault", "loud"}, "--fault: \"loud\" is not a fault mode"},
        {{"--slow-ms", "-3"}, "--slow-ms: \"-3\" is not a number"},
        {{"--gap-ms", "0"}, "--gap-ms: \"0\" is not a number of milliseconds above 0"},
        {{"--max-clients", "many"}, "--max-clients: \"many\" is not a number"},
        {{"--idle-timeout", "soon"}, "--idle-timeout: \"soon\" is not a number of seconds"},
        {{"--firmware-refuse", "jump"}, "--firmware-refuse: \"jump\" is not a command"},
        {{"--listen"}, "option '--listen' requires an argument"},
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"-q"}, "invalid option -- 'q'"},
        {{"stray"}, "unexpected argument 'stray'"},
    };
    for (const Case& c : cases) {
        // Fresh objects for each case, so no value or message carries over from the one before.
        Options options;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, options, error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(CardsimControlText, FirstModeLineDecides) {
    // The 500 should survive wherever the text names no delay.
    const FaultSetting current{FaultMode::Normal, 500};
    struct Case {
        const char* text;
        FaultSetting expected;
    };
    // The second case skips a comment and a blank line, ignores the spaces and the carriage return
    // around "slow 1500", and stops there, so the later "close" has no effect.
    const Case cases[] = {
        {"silent\n", {FaultMode::Silent, 500}},
        {"# switch\n\n  slow 1500 \r\nclose", {FaultMode::Slow, 1500}},
        {"slow", {FaultMode::Slow, 500}},
        {"close", {FaultMode::Close, 500}},
        {"normal\n", {FaultMode::Normal, 500}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(parseControlText(c.text, current, &error), c.expected) << c.text << ": " << error;
    }
    // Text without a mode line is an error, not a request to keep the current mode. Only slow
    // takes a number, and no more than one.
    for (const char* bad : {"", "# only a comment\n", "loud", "silent 100", "slow fast", "slow 10 20"}) {
        std::string error;
        EXPECT_FALSE(parseControlText(bad, current, &error).has_value()) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(CardsimFaultSwitch, CyclesThroughEveryModeAndKeepsTheDelay) {
    FaultSwitch faults({FaultMode::Normal, 800});
    EXPECT_EQ(faults.cycle().mode, FaultMode::Slow);
    EXPECT_EQ(faults.cycle().mode, FaultMode::Silent);
    EXPECT_EQ(faults.cycle().mode, FaultMode::Close);
    // The fourth step wraps round to Normal, and the delay of 800 is still there after passing
    // through modes that do not use it.
    EXPECT_EQ(faults.cycle(), (FaultSetting{FaultMode::Normal, 800}));
}

}  // namespace
}  // namespace cardsim
