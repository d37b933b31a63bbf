/*
 * Turns the command line into an Options object and holds the fixed parts of the help text.
 * getopt_long matches the names against a table, and a switch on the resulting id checks each
 * value and stores it. The first bad argument ends the scan with a message, and options stored
 * before it keep their new values. Help and version only set flags, so the arguments after them
 * are still checked. The firmware options share one id and are passed on by name to
 * parseFirmwareOption().
 */
#include "tools/cardsim/src/options.h"

#include <getopt.h>

#include <charconv>

#include "platform/command_line.h"
#include "platform/host_port.h"
#include <vector>
#include <string_view>

namespace cardsim {

// The defaults named in this text are typed by hand and repeat the initializers in Options, such
// as 30 ms for the gap and 64 clients, so a change to one needs the same change in the other. The
// firmware options of the table below are not listed here.
const char* usageText() {
    return "Usage: cardsim [OPTION]...\n"
           "Simulates the text side of an LED controller card: a TCP server that logs\n"
           "every command text, one line per exchange, and answers the heartbeat\n"
           "\"Heart Pack \\n\" with the lines of a script.\n"
           "\n"
           "  --listen ADDR:PORT    address to listen on (default 127.0.0.1:8005); port 0\n"
           "                        lets the system choose; the chosen address is printed\n"
           "                        as \"cardsim: text side listening on ADDR:PORT\"\n"
           "  --script FILE         heartbeat reply script (default: built-in counter,\n"
           "                        clock and temperature); re-read when it changes;\n"
           "                        \"-\" reads it once from standard input\n"
           "  --log FILE            append the log to FILE instead of standard output\n"
           "                        (\"-\": standard output)\n"
           "  --control FILE        control file with the fault mode (\"normal\", \"slow [ms]\",\n"
           "                        \"silent\", \"close\" or \"trickle [ms]\"); watched while running\n"
           "  --fault MODE          fault mode at start: normal, slow, silent, close, trickle\n"
           "  --slow-ms MS          delay of the slow mode, and between two bytes of the\n"
           "                        trickle mode (default 500)\n"
           "  --gap-ms MS           quiet time that ends one command (default 30)\n"
           "  --max-clients N       clients served at once (default 64)\n"
           "  --seed N              seed of the wandering values (default: random)\n"
           "  --idle-timeout S      close a client silent for S seconds (default 300, 0: never);\n"
           "                        when all places are taken, the client silent longest\n"
           "                        makes room for a newcomer\n"
           "  --log-limit-mb N      stop logging after N MiB (default 64, 0: no limit)\n"
           "  -h, --help            show this text and exit\n"
           "  -V, --version         show the version and exit\n"
           "\n"
           "Signals: SIGUSR1 switches to the next fault mode (normal, slow, silent,\n"
           "close), SIGUSR2 back to normal, SIGHUP re-reads the control file and the\n"
           "script, SIGINT and SIGTERM stop the simulator.\n";
}

// The leading line feed sets this part off with a blank line from the text printed before it.
const char* exitStatusText() {
    return "\n"
           "Exit status:\n"
           "  0  stopped by SIGINT or SIGTERM\n"
           "  1  an address could not be listened on, or a file not read or written\n"
           "  2  bad command line, script or control file\n";
}

namespace {
// Stores the value only after every check has passed, so a refused number leaves the option as it
// was. Trailing characters and numbers too large for T are refused, and so is a minus sign when T
// is unsigned.
template <typename T>
bool parseNumber(std::string_view text, T& value, T minimum) {
    T parsed{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || parsed < minimum) return false;
    value = parsed;
    return true;
}
}  // namespace

namespace {

// The ids start at 256, above every character code, so they cannot collide with 'h', 'V', '?' or
// ':' in the value getopt_long returns.
enum OptionId {
    kListen = 256, kScript, kLog, kControl, kFault, kSlowMs, kGapMs, kMaxClients, kSeed, kIdleTimeout, kLogLimit,
    kFirmware
};

// The null flag pointers make getopt_long return the last field as the id. The row of zeros marks
// the end of the table and has to stay last.
const option kLongOptions[] = {
    {"listen", required_argument, nullptr, kListen},
    {"script", required_argument, nullptr, kScript},
    {"log", required_argument, nullptr, kLog},
    {"control", required_argument, nullptr, kControl},
    {"fault", required_argument, nullptr, kFault},
    {"slow-ms", required_argument, nullptr, kSlowMs},
    {"gap-ms", required_argument, nullptr, kGapMs},
    {"max-clients", required_argument, nullptr, kMaxClients},
    {"seed", required_argument, nullptr, kSeed},
    {"idle-timeout", required_argument, nullptr, kIdleTimeout},
    {"log-limit-mb", required_argument, nullptr, kLogLimit},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"firmware-listen", required_argument, nullptr, kFirmware},
    {"firmware-main-file", required_argument, nullptr, kFirmware},
    {"firmware-nand-file", required_argument, nullptr, kFirmware},
    {"firmware-refuse", required_argument, nullptr, kFirmware},
    {"firmware-wrong-code", required_argument, nullptr, kFirmware},
    {"firmware-slow", required_argument, nullptr, kFirmware},
    {"firmware-slow-ms", required_argument, nullptr, kFirmware},
    {"firmware-drop", required_argument, nullptr, kFirmware},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

// Options that are not given keep the values the caller passed in, and a repeated option
// overwrites the earlier one. getopt_long keeps its state in globals, so two threads must not be
// in here at once.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    // getopt_long permutes its argument vector; it works on a copy so that
    // the caller's stays as it was.
    std::vector<char*> arguments;
    // The cast only satisfies the signature of getopt_long, which reorders the pointers but does
    // not write to the strings.
    for (int i = 0; i < argc; ++i) arguments.push_back(const_cast<char*>(argv[i]));
    arguments.push_back(nullptr);
    optind = 0;  // a fresh scan, also when called again
    opterr = 0;  // the messages are ours
    while (true) {
        int index = -1;
        // The leading colon makes a missing value come back as ':' instead of '?', so the two
        // errors can be told apart. index is set for long options only; the short ones are dealt
        // with before it is used.
        const int id = getopt_long(argc, arguments.data(), ":hV", kLongOptions, &index);
        if (id == -1) break;
        if (id == 'h') {
            options.help = true;
            continue;
        }
        if (id == 'V') {
            options.version = true;
            continue;
        }
        if (id == '?' || id == ':') {
            error = platform::getoptError(id, arguments.data());
            return false;
        }
        // The name comes from the table and not from the command line, so the shortened "--gap 0"
        // is reported as --gap-ms. The firmware options also depend on the full name, as their id
        // does not tell them apart.
        const std::string name = std::string("--") + kLongOptions[index].name;
        const std::string_view value = optarg != nullptr ? optarg : "";
        // Returns false so that a case can fill in the message and leave in one statement.
        // "--gap-ms 0" gives: --gap-ms: "0" is not a number of milliseconds above 0.
        auto bad = [&](const char* what) {
            error = name + ": \"" + std::string(value) + "\" is not " + what;
            return false;
        };
        switch (id) {
        case kListen: {
            std::string refusal;
            if (!platform::parseHostPort(value, refusal, {.portZero = true})) {
                error = name + ": " + refusal;
                return false;
            }
            // Only the check is needed here; the text is kept as given, and TcpServer::listen()
            // parses its endpoint itself.
            options.listen = value;
            break;
        }
        case kScript: options.scriptPath = value; break;
        // An empty path already stands for standard output, so "-" is mapped to it.
        case kLog: options.logPath = value == "-" ? "" : std::string(value); break;
        case kControl: options.controlPath = value; break;
        case kFault: {
            const auto mode = parseFaultMode(value);
            if (!mode) return bad("a fault mode (normal, slow, silent, close, trickle)");
            // Sets the mode alone; the delay belongs to --slow-ms, so the two options may come in
            // either order.
            options.fault.mode = *mode;
            break;
        }
        case kSlowMs:
            if (!parseNumber<uint32_t>(value, options.fault.slowMs, 0)) return bad("a number of milliseconds");
            break;
        case kGapMs:
            if (!parseNumber<uint32_t>(value, options.gapMs, 1)) return bad("a number of milliseconds above 0");
            break;
        case kMaxClients:
            if (!parseNumber<int>(value, options.maxClients, 1)) return bad("a number above 0");
            break;
        case kSeed: {
            uint32_t seed = 0;
            if (!parseNumber<uint32_t>(value, seed, 0)) return bad("a number");
            // The seed is optional in Options, so a given 0 stays distinct from no seed at all.
            options.seed = seed;
            break;
        }
        case kIdleTimeout:
            // The limit is 604800 seconds; even as 604800000 milliseconds this still fits the int
            // that TcpServer takes as its idle timeout.
            if (!parseNumber<int>(value, options.idleTimeoutS, 0) || options.idleTimeoutS > 7 * 86400)
                return bad("a number of seconds up to a week");
            break;
        case kLogLimit: {
            uint32_t mib = 0;
            if (!parseNumber<uint32_t>(value, mib, 0) || mib > (1u << 20)) return bad("a number of MiB");
            // Widened before the shift, because 4096 MiB would already overflow 32 bits. The
            // default of 64 becomes 67108864 bytes.
            options.logLimitBytes = size_t{mib} << 20;
            break;
        }
        case kFirmware:
            if (!parseFirmwareOption(name, value, options.firmware, error)) return false;
            break;
        // Reached when a row is added to the table with an id that has no case here.
        default: error = "internal: option without a handler"; return false;
        }
    }
    // getopt_long moves plain arguments behind the options and leaves optind at the first of them.
    // The text must come from the reordered copy, since argv still has the old order.
    if (optind < argc) {
        error = std::string("unexpected argument '") + arguments[static_cast<size_t>(optind)] + "'";
        return false;
    }
    return true;
}

}  // namespace cardsim
