#include "options.h"

#include <charconv>
#include <string_view>

namespace cardsim {

const char* usageText() {
    return "Usage: cardsim [options]\n"
           "Simulates the text side of an LED controller card: a TCP server that logs\n"
           "every command text, one line per exchange, and answers the heartbeat\n"
           "\"Heart Pack \\n\" with the lines of a script.\n"
           "\n"
           "  --listen ADDR:PORT    address to listen on (default 127.0.0.1:8005); port 0\n"
           "                        lets the system choose; the chosen address is printed\n"
           "                        as \"cardsim: text side listening on ADDR:PORT\"\n"
           "  --script FILE         heartbeat reply script (default: built-in counter,\n"
           "                        clock and temperature); re-read when it changes\n"
           "  --log FILE            append the log to FILE instead of standard output\n"
           "  --control FILE        control file with the fault mode (\"normal\", \"slow [ms]\",\n"
           "                        \"silent\" or \"close\"); watched while running\n"
           "  --fault MODE          fault mode at start: normal, slow, silent, close\n"
           "  --slow-ms MS          delay of the slow mode (default 500)\n"
           "  --gap-ms MS           quiet time that ends one command (default 30)\n"
           "  --max-clients N       clients served at once (default 64)\n"
           "  --seed N              seed of the wandering values (default: random)\n"
           "  --help                show this text\n"
           "\n"
           "Signals: SIGUSR1 switches to the next fault mode (normal, slow, silent,\n"
           "close), SIGUSR2 back to normal, SIGHUP re-reads the control file and the\n"
           "script, SIGINT and SIGTERM stop the simulator.\n";
}

namespace {
template <typename T>
bool parseNumber(std::string_view text, T& value, T minimum) {
    T parsed{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || parsed < minimum) return false;
    value = parsed;
    return true;
}
}  // namespace

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (!argument.starts_with("--")) {
            error = "unexpected argument \"" + std::string(argument) + "\"";
            return false;
        }
        std::string_view name = argument;
        std::string_view value;
        bool haveValue = false;
        if (const size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            haveValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (haveValue) return true;
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto bad = [&](const char* what) {
            error = std::string(name) + ": \"" + std::string(value) + "\" is not " + what;
            return false;
        };
        if (name == "--listen") {
            if (!takeValue()) return false;
            options.listen = value;
        } else if (name == "--script") {
            if (!takeValue()) return false;
            options.scriptPath = value;
        } else if (name == "--log") {
            if (!takeValue()) return false;
            options.logPath = value;
        } else if (name == "--control") {
            if (!takeValue()) return false;
            options.controlPath = value;
        } else if (name == "--fault") {
            if (!takeValue()) return false;
            const auto mode = parseFaultMode(value);
            if (!mode) return bad("a fault mode (normal, slow, silent, close)");
            options.fault.mode = *mode;
        } else if (name == "--slow-ms") {
            if (!takeValue()) return false;
            if (!parseNumber<uint32_t>(value, options.fault.slowMs, 0)) return bad("a number of milliseconds");
        } else if (name == "--gap-ms") {
            if (!takeValue()) return false;
            if (!parseNumber<uint32_t>(value, options.gapMs, 1)) return bad("a number of milliseconds above 0");
        } else if (name == "--max-clients") {
            if (!takeValue()) return false;
            if (!parseNumber<int>(value, options.maxClients, 1)) return bad("a number above 0");
        } else if (name == "--seed") {
            if (!takeValue()) return false;
            uint32_t seed = 0;
            if (!parseNumber<uint32_t>(value, seed, 0)) return bad("a number");
            options.seed = seed;
        } else if (isFirmwareOption(name)) {
            if (!takeValue() || !parseFirmwareOption(name, value, options.firmware, error)) return false;
        } else {
            error = "unknown option \"" + std::string(name) + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace cardsim
