#include "tools/qvt/src/options.h"

#include <getopt.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/command_line.h"

namespace qvt {

const char kUsage[] = R"(Usage: qvt --server HOST:PORT... --user USER [OPTION]... COMMAND [ARGUMENTS]
  or:  qvt register [--registry FILE] [--library PATH]
  or:  qvt unregister [--registry FILE]
  or:  qvt --help | --version

Reads and writes a plant database through its tagserver.

Connection:
  --server HOST:PORT     a tagserver (dotted IPv4 address); several are tried and the
                         least loaded one is used
  --group                ask the (single) server for its group and use the least loaded member
  --user USER            user name
  --password-file FILE   read the password from the first line of FILE ("-": standard input);
                         without it the password comes from the environment variable
                         QVT_PASSWORD, or is asked for with --ask-password. It is never
                         taken from the command line and never printed.

Commands:
  info                               server information and the connection
  tags [PATTERN] [--desc PATTERN] [--type TYPE] [--tag-type N]
                                     list tags whose name (and description) match
  attr TAG...                        attributes of tags
  read TAG... [--csv]                current values
  history TAG --from TIME --to TIME [--interval S] [--mode raw|interp|plot]
          [--filter EXPRESSION] [--max N] [--csv]
                                     stored values over a time range
  summary TAG --from TIME --to TIME --type avg|min|max|total|circ|dev|iavg
          [--interval S] [--csv]     statistics over a time range
  write TAG VALUE [--time TIME] [--quality Q] [--history]
                                     write a current value (or a history value);
                                     blob values are written as hex digits
  soe-read --time TIME [--ms N] [--source S] [--device D] [--class N]
          [--mode cur|after|default]  read a sequence-of-events record
  soe-write --time TIME [--ms N] --source S --device D [--desc TEXT] [--args TEXT]
          [--class N] [--binary HEX] write a sequence-of-events record
  rpc NAME [--data TEXT | --data-hex HEX | --data-file FILE] [--hex]
                                     call a server procedure and print its result
                                     (--data-file -: the data from standard input)

Output:
  --csv                  read, history, summary: comma-separated values with a header
  --json                 info, tags, attr, read, history, summary: one JSON object
                         per result line, times in ISO 8601 with the local offset
Counts ("12 tags", "60 values") go to standard error.

Other options:
  -h, --help             show this text and exit
  -V, --version          show the version and exit

Without a server:
  register [--registry FILE] [--library PATH]
                                     write the registry file of the automation classes
                                     (ids, program ids, threading model, library path) for
                                     hosts that find classes by program id; FILE defaults to
                                     $XDG_DATA_HOME/plantlink/classes or
                                     ~/.local/share/plantlink/classes, PATH to the
                                     libplantlink.so this qvt uses
  unregister [--registry FILE]       remove that file (only a file register wrote)

TIME is local time "YYYY-MM-DD hh:mm[:ss]" or "YYYY-MM-DD", "now", or a distance
back from now such as -30m, -2h, -7d. Times are printed as local time.
TYPE is digital, int32, float32, int64, float64, string or blob.

Environment:
  QVT_PASSWORD           the password when no --password-file is given

Exit status:
  0  success
  1  the operation failed (no server could be connected, or a result was an error)
  2  bad usage
)";

namespace {

// The values are getopt's own, so they go into its table without translation.
enum HasValue { Flag = no_argument, Value = required_argument };

struct OptionInfo {
    const char* name;
    HasValue hasValue;
};

// Every option of every command; a command reads the ones it knows.
constexpr OptionInfo kOptions[] = {
    {"server", Value},   {"group", Flag},      {"user", Value},        {"password-file", Value},
    {"ask-password", Flag}, {"password", Value}, {"help", Flag},         {"version", Flag},
    {"desc", Value},     {"type", Value},      {"tag-type", Value},    {"csv", Flag},
    {"from", Value},     {"to", Value},        {"interval", Value},    {"mode", Value},
    {"filter", Value},   {"max", Value},       {"history", Flag},      {"time", Value},
    {"quality", Value},  {"ms", Value},        {"source", Value},      {"device", Value},
    {"class", Value},    {"args", Value},      {"binary", Value},      {"data", Value},
    {"data-hex", Value}, {"data-file", Value}, {"hex", Flag},          {"registry", Value},
    {"library", Value},  {"json", Flag},
};
// Sets the range of option codes, 256 up to 256 + kOptionCount - 1.
constexpr size_t kOptionCount = sizeof kOptions / sizeof kOptions[0];

// A negative number ("-5", "-0.5") is a value, not an option cluster.
bool isNegativeNumber(const char* a) {
    // Only the start is looked at, so time distances such as "-30m" match too. A lone "-" does
    // not, and the tests stop at the NUL of a short text.
    return a[0] == '-' && ((a[1] >= '0' && a[1] <= '9') || (a[1] == '.' && a[2] >= '0' && a[2] <= '9'));
}

// Put in front of a negative number, it hides the minus from getopt_long, which then sees an
// ordinary argument.
constexpr char kProtected = '\x01';

}  // namespace

bool CommandLine::flag(const std::string& name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

std::optional<std::string> CommandLine::value(const std::string& name) const {
    const auto it = values.find(name);
    // An absent option gives nullopt while one given an empty text gives an empty string, so
    // callers can tell the two apart.
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error) {
    // getopt_long reorders and reads its own copy of the arguments; negative
    // numbers are marked so that it hands them over as arguments.
    std::vector<std::string> texts;
    for (int i = 0; i < argc; ++i)
        texts.push_back(i > 0 && isNegativeNumber(argv[i]) ? std::string(1, kProtected) + argv[i] : argv[i]);
    std::vector<char*> args;
    for (std::string& t : texts) args.push_back(t.data());
    args.push_back(nullptr);

    std::vector<option> longOptions;
    for (size_t i = 0; i < kOptionCount; ++i)
        longOptions.push_back({kOptions[i].name, kOptions[i].hasValue, nullptr, static_cast<int>(256 + i)});
    longOptions.push_back({nullptr, 0, nullptr, 0});

    CommandLine line;
    std::vector<std::string> positional;
    opterr = 0;  // the messages are ours
    optind = 0;  // a fresh scan
    for (;;) {
        int index = -1;
        // "-": arguments come back in order as code 1; ":": a missing value is ':'.
        const int c = getopt_long(static_cast<int>(args.size() - 1), args.data(), "-:hV", longOptions.data(), &index);
        if (c == -1) break;
        if (c == 1) {
            std::string a = optarg;
            if (!a.empty() && a[0] == kProtected) a.erase(0, 1);
            positional.push_back(a);
            continue;
        }
        if (c == 'h' || c == 'V') {
            line.flags.push_back(c == 'h' ? "help" : "version");
            continue;
        }
        if (c == ':' || c == '?') {
            error = platform::getoptError(c, args.data());
            return std::nullopt;
        }
        const OptionInfo& option = kOptions[static_cast<size_t>(c - 256)];
        const std::string name = option.name;
        if (name == "password") {
            error = "--password is not accepted: a password on the command line is visible to "
                    "every user of the machine; use --password-file or QVT_PASSWORD";
            return std::nullopt;
        }
        if (option.hasValue == Flag) {
            line.flags.push_back(name);
            continue;
        }
        std::string v = optarg;
        if (!v.empty() && v[0] == kProtected) v.erase(0, 1);
        if (name == "server") line.servers.push_back(v);
        else line.values[name] = v;
    }
    for (int i = optind; i < static_cast<int>(args.size() - 1); ++i) {
        std::string a = args[static_cast<size_t>(i)];
        if (!a.empty() && a[0] == kProtected) a.erase(0, 1);
        positional.push_back(a);
    }
    if (!positional.empty()) {
        line.command = positional.front();
        line.arguments.assign(positional.begin() + 1, positional.end());
    }
    return line;
}

}  // namespace qvt
