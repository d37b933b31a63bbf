/*
 * Splits qvt's command line into flags, named values, servers, a command word and its arguments,
 * in one pass from left to right. Whether a word starting with "--" takes the next word as its
 * value depends only on the set of flag names. The parser does not judge whether an option suits
 * the command or whether a value is well formed; that is left to the code that asks for it through
 * flag() and value(). Options may stand before, between or after the plain words.
 */
#include "options.h"

#include <algorithm>
#include <set>

namespace qvt {

// A raw string, printed exactly as it stands, so its line breaks and indentation are what the user
// sees.
const char kUsage[] = R"(usage: qvt --server HOST:PORT [--server HOST:PORT ...] [--group] --user USER
           [--password-file FILE | --ask-password] COMMAND [ARGUMENTS]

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

TIME is local time "YYYY-MM-DD hh:mm[:ss]" or "YYYY-MM-DD", "now", or a distance
back from now such as -30m, -2h, -7d. Times are printed as local time.
TYPE is digital, int32, float32, int64, float64, string or blob.

Exit status: 0 success, 1 the operation failed, 2 bad usage.
)";

namespace {
// The names that take no value. An option left out of this set swallows the word after it, so a
// new switch has to be added here as well as to the usage text.
const std::set<std::string> kFlags = {"csv", "group", "history", "hex", "help", "ask-password"};
}

// A flag given twice is stored twice, which makes no difference to this search.
bool CommandLine::flag(const std::string& name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

// nullopt means the option was not given; an option given with an empty word yields an empty
// string, so callers can tell the two apart.
std::optional<std::string> CommandLine::value(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// Returns nullopt with a message in error for a refused or incomplete option. A command line
// without any words is no error here: it gives an empty record, and main reports the missing
// command.
std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h") {
            line.flags.push_back("help");
            continue;
        }
        // Only words longer than "--" itself count as options. Others with a single dash, such as
        // the -5 in "write TAG -5", pass through as plain words.
        if (a.rfind("--", 0) == 0 && a.size() > 2) {
            const std::string name = a.substr(2);
            // Tested ahead of the general case, which would otherwise store the password like any
            // other value.
            if (name == "password") {
                error = "--password is not accepted: a password on the command line is visible to "
                        "every user of the machine; use --password-file or QVT_PASSWORD";
                return std::nullopt;
            }
            if (kFlags.count(name)) {
                line.flags.push_back(name);
                continue;
            }
            if (i + 1 >= argc) {
                error = "missing value for " + a;
                return std::nullopt;
            }
            // The next word is taken whatever it looks like, so "--from -2h" works, and in "--desc
            // --csv" the text "--csv" becomes the value. Advancing i keeps it from being read
            // again as a plain word.
            const std::string v = argv[++i];
            // Servers collect in the order given. For other names the last value wins: "--max 5
            // --max 9" leaves 9.
            if (name == "server") line.servers.push_back(v);
            else line.values[name] = v;
            continue;
        }
        // The first plain word is the command and later ones its arguments: "read T1 --csv T2"
        // gives read with T1 and T2, and the flag csv.
        if (line.command.empty()) line.command = a;
        else line.arguments.push_back(a);
    }
    return line;
}

}  // namespace qvt
