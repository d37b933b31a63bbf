/*
 * Turns the command line into an Invocation, or into an error message. Options are scanned first
 * and their values checked against one table of ranges; then come the address, the command and its
 * arguments. Only when the command is known can the options be checked against it, so they wait in
 * a map until then. Last, the fields are filled with the given numbers or their defaults, and
 * texts are converted to the card's bytes.
 */
#include "tools/cardctl/src/invocation.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/host_port.h"
#include "tools/cardctl/src/text_argument.h"

namespace cardctl {

// The ranges and defaults in this text are written by hand. They have to follow kValueOptions and
// the fallbacks at the end of parseInvocation, such as 16 for --font and 40960 for --capacity.
const char* usageText() {
    return "Usage: cardctl [options] ADDRESS:PORT COMMAND [ARGUMENTS]\n"
           "Talks to an LED controller card through cardkit.\n"
           "\n"
           "Commands:\n"
           "  heartbeat               send \"Heart Pack \\n\" and print the card's reply\n"
           "  info TEXT               send TEXT unchanged and print the card's reply\n"
           "  raw TEXT                send TEXT as a command (at most 259 bytes)\n"
           "  area [AREA OPTIONS] TEXT  show TEXT in a dynamic area\n"
           "  line [AREA OPTIONS]     send a led line with the area's data id\n"
           "  delete AREA             delete dynamic area AREA (0-255)\n"
           "  set NUMBER TEXT         send \"file cmd NUMBER LENGTH \\nTEXT\" without waiting\n"
           "\n"
           "Area options (numbers in decimal or 0x hex; all 0 unless given):\n"
           "  --mode N (0-255)        low 4 bits 0: text form, else Zimu form\n"
           "  --x N, --y N (0-65535)  position\n"
           "  --font N (0-255)        font size (default 16)\n"
           "  --data-id N (0-65535)   data id\n"
           "  --area N (0-255)        area number (Zimu form)\n"
           "  --zimu A,B,C            Zimu numbers (0-65535, 0-65535, 0-255)\n"
           "  --follow-up N           also send the area as \"file cmd\" with N (area only)\n"
           "  --size N                line: 16 sends \"led t\", anything else \"led 32t\" (default 16)\n"
           "\n"
           "Other options:\n"
           "  --capacity N            reply area of heartbeat and info (default 40960)\n"
           "  --length N              set: the length written into the command (default:\n"
           "                          the text's length in bytes)\n"
           "  --escape                print the reply on one line with \\n and \\xHH escapes\n"
           "  --json                  print one JSON object per reply line (or per command\n"
           "                          sent): time (ISO 8601), card, command, line\n"
           "  --literal               take TEXT as typed (no \\n \\r \\t \\0 \\\\ \\\" \\xHH escapes)\n"
           "  --gbk                   texts and replies are GBK bytes already (no conversion\n"
           "                          from and to the terminal's UTF-8)\n"
           "  -v, --verbose           report each step on standard error\n"
           "  -h, --help              show this text and exit\n"
           "  -V, --version           show the version and exit\n"
           "\n"
           "A TEXT that starts with '-' and is not a number goes after \"--\".\n"
           "A request waits for the card's answer until no byte came for one second.\n"
           "\n"
           "Exit status:\n"
           "  0  success\n"
           "  1  the card could not be reached, did not answer its heartbeat, or failed\n"
           "  2  bad arguments (or a command too long for the card)\n";
}

namespace {

// Accepts a whole number within the limits, both included, and leaves value alone on failure. Base
// 0 lets strtoll read the prefix: "0x10" is 16, and a leading zero means octal, so "010" is 8.
bool parseNumber(std::string_view text, long long minimum, long long maximum, int64_t& value) {
    if (text.empty()) return false;
    // strtoll needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(copy.c_str(), &end, 0);
    // errno catches numbers too large for long long, and the end check refuses trailing characters
    // as in "12x".
    if (errno != 0 || end != copy.c_str() + copy.size() || parsed < minimum || parsed > maximum) return false;
    value = parsed;
    return true;
}

const std::map<std::string_view, Command>& commandNames() {
    static const std::map<std::string_view, Command> names = {
        {"heartbeat", Command::Heartbeat}, {"info", Command::Info}, {"raw", Command::Raw},
        {"area", Command::Area},           {"line", Command::Line}, {"delete", Command::Delete},
        {"set", Command::Set}};
    return names;
}

// Options that take a value; the numeric ones with their ranges.
struct ValueOption {
    const char* name;
    long long minimum, maximum;
};
// An entry's position is its getopt code less kValueOptionBase: "font" at index 3 has code 259.
// The range of "zimu" is not used, since its three numbers are parsed separately.
constexpr ValueOption kValueOptions[] = {
    {"mode", 0, 255},          {"x", 0, 65535},           {"y", 0, 65535},
    {"font", 0, 255},          {"data-id", 0, 65535},     {"area", 0, 255},
    {"follow-up", INT32_MIN, INT32_MAX}, {"size", INT32_MIN, INT32_MAX},
    {"capacity", 1, INT32_MAX}, {"length", INT32_MIN, INT32_MAX}, {"zimu", 0, 0}};
// Starting at 256 keeps these codes apart from the short options' characters. The table must stay
// under 256 entries, or its codes would run into the flags that begin at 512.
constexpr int kValueOptionBase = 256;
enum Flag : int { kEscape = 512, kLiteral, kGbk, kJson };

// Builds getopt_long's table from the plain flags and kValueOptions, so a new value option needs
// an entry only there to be recognised. The names are pointers to string literals and stay valid
// after the return.
std::vector<option> longOptions() {
    std::vector<option> options = {{"help", no_argument, nullptr, 'h'},      {"verbose", no_argument, nullptr, 'v'},
                                   {"version", no_argument, nullptr, 'V'}, {"escape", no_argument, nullptr, kEscape},
                                   {"literal", no_argument, nullptr, kLiteral}, {"gbk", no_argument, nullptr, kGbk},
                                   {"json", no_argument, nullptr, kJson}};
    for (size_t i = 0; i < std::size(kValueOptions); ++i)
        options.push_back({kValueOptions[i].name, required_argument, nullptr, kValueOptionBase + static_cast<int>(i)});
    // getopt_long finds the end of the table by this all-zero entry.
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

// Whether `word` names (in full or by a unique abbreviation, as getopt_long
// accepts) an option that takes the next word as its value.
bool takesNextWord(std::string_view word, const std::vector<option>& options) {
    // "--x=4" carries its value with it, and a bare "--" ends the options, so neither takes the
    // next word.
    if (!word.starts_with("--") || word.size() == 2 || word.find('=') != std::string_view::npos) return false;
    word.remove_prefix(2);
    const option* match = nullptr;
    int matches = 0;
    for (const option& o : options) {
        if (o.name == nullptr) break;
        const std::string_view name = o.name;
        // A full name wins over longer names that begin with it, so it is decided at once.
        if (name == word) return o.has_arg == required_argument;
        if (name.starts_with(word)) {
            match = &o;
            ++matches;
        }
    }
    // An ambiguous abbreviation takes nothing: "--f" fits both font and follow-up, while "--fo"
    // still fits both and "--fol" fits only follow-up.
    return matches == 1 && match->has_arg == required_argument;
}

// Looks only at the sign and the first digit; whether the rest is a number is left to parseNumber.
// A lone "-" is not one.
bool isNegativeNumber(std::string_view word) { return word.size() > 1 && word[0] == '-' && word[1] >= '0' && word[1] <= '9'; }

}  // namespace

// Returns true with a filled invocation, or false with error set; after a failure the invocation
// may be partly filled. The string views used here point into argv or the local copy of the words,
// so none of them may be kept beyond the call.
bool parseInvocation(int argc, const char* const* argv, Invocation& invocation, std::string& error) {
    std::vector<std::string_view> positional;
    std::map<std::string, int64_t, std::less<>> numbers;  // numeric options given, by "--name"
    std::string_view zimu;
    TextRules rules;
    const std::vector<option> options = longOptions();

    // getopt_long reorders the words it is given, so it works on a copy. A
    // negative number ("-4") is an argument such as set's NUMBER, never a
    // cluster of short options (none is a digit), so getopt_long sees it with
    // a leading blank; the original word is taken back afterwards.
    std::vector<std::string> words(argv, argv + argc);
    // Keyed by the address of the word, not its text, so a word is still found after getopt_long
    // has reordered the pointers.
    std::map<const char*, std::string_view> hidden;
    bool endOfOptions = false;
    for (int i = 1; i < argc; ++i) {
        if (words[i] == "--") endOfOptions = true;
        // In "set -4 hi" the -4 is hidden, but in "--length -4" it is the option's value and stays
        // as it is. After "--" nothing needs hiding, because getopt_long reads no more options
        // there.
        if (endOfOptions || !isNegativeNumber(words[i]) || takesNextWord(argv[i - 1], options)) continue;
        words[i].insert(0, " ");
        // The address is taken after the insert, which may move the string's buffer. From here on
        // the words must not change, or the keys and the pointers below would go stale.
        hidden[words[i].c_str()] = argv[i];
    }
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    // Like argv, the array ends with a null pointer. getopt_long reorders these pointers, not the
    // strings.
    pointers.push_back(nullptr);

    optind = 0;  // a fresh scan, also on a second call
    opterr = 0;  // the messages are ours
    for (;;) {
        // The leading ':' makes a missing value come back as ':' instead of '?', so the two errors
        // can be told apart.
        const int code = getopt_long(argc, pointers.data(), ":hvV", options.data(), nullptr);
        if (code == -1) break;
        // The word getopt_long just finished with, for the messages.
        const std::string word = pointers[optind - 1];
        const std::string name = word.substr(0, word.find('='));
        switch (code) {
            // Help and version end the parsing at once, so they work without an address or a
            // command, whatever follows them.
            case 'h': invocation.help = true; return true;
            case 'V': invocation.version = true; return true;
            case 'v': invocation.verbose = true; break;
            case kEscape: invocation.escapeReply = true; break;
            case kLiteral: rules.escapes = false; break;
            case kGbk: rules.convert = false; break;
            case kJson: invocation.json = true; break;
            case ':':
            case '?': error = platform::getoptError(code, pointers.data()); return false;
            default: {
                // Every code not handled above comes from the table, so subtracting the base gives
                // a valid index.
                const ValueOption& o = kValueOptions[code - kValueOptionBase];
                const std::string_view value = optarg;
                // Taking the name from the table stores an abbreviated option under its full name:
                // "--fol 3" is kept as "--follow-up".
                const std::string full = std::string("--") + o.name;
                if (full == "--zimu") {
                    zimu = value;
                    break;
                }
                int64_t number = 0;
                if (!parseNumber(value, o.minimum, o.maximum, number)) {
                    error = full + ": \"" + std::string(value) + "\" is not a number from " + std::to_string(o.minimum) +
                            " to " + std::to_string(o.maximum);
                    return false;
                }
                // An option given twice keeps its last value.
                numbers[full] = number;
                break;
            }
        }
    }
    // By now getopt_long has moved the options to the front, so the words from optind on are the
    // address, the command and its arguments. Hidden negative numbers come back here without their
    // blank.
    for (int i = optind; i < argc; ++i) {
        const auto original = hidden.find(pointers[i]);
        positional.push_back(original != hidden.end() ? original->second : std::string_view(pointers[i]));
    }

    if (positional.empty()) {
        error = "the card's ADDRESS:PORT is missing";
        return false;
    }
    const auto target = platform::parseHostPort(positional[0], error);
    if (!target) {
        error += " (the card is ADDRESS:PORT, for example 192.168.1.100:5005)";
        return false;
    }
    invocation.address = target->host;
    invocation.port = target->port;
    if (positional.size() < 2) {
        error = "the command is missing (heartbeat, info, raw, area, line, delete, set)";
        return false;
    }
    const auto command = commandNames().find(positional[1]);
    if (command == commandNames().end()) {
        error = "unknown command \"" + std::string(positional[1]) + "\"";
        return false;
    }
    invocation.command = command->second;
    const std::string commandName(positional[1]);
    const std::vector<std::string_view> arguments(positional.begin() + 2, positional.end());

    // Which options and how many arguments each command takes.
    struct Shape {
        std::vector<std::string_view> options;
        std::vector<const char*> arguments;
    };
    // The shape takes a copy of this list, so adding --follow-up or --size for one command leaves
    // the shared list unchanged.
    static const std::vector<std::string_view> areaOptions = {"--mode", "--x", "--y", "--font", "--data-id",
                                                              "--area", "--zimu"};
    Shape shape;
    switch (invocation.command) {
        case Command::Heartbeat: shape = {{"--capacity"}, {}}; break;
        case Command::Info: shape = {{"--capacity"}, {"TEXT"}}; break;
        case Command::Raw: shape = {{}, {"TEXT"}}; break;
        case Command::Area:
            shape = {areaOptions, {"TEXT"}};
            shape.options.push_back("--follow-up");
            break;
        case Command::Line:
            shape = {areaOptions, {}};
            shape.options.push_back("--size");
            break;
        case Command::Delete: shape = {{}, {"AREA"}}; break;
        case Command::Set: shape = {{"--length"}, {"NUMBER", "TEXT"}}; break;
    }
    auto allowed = [&](std::string_view option) {
        for (std::string_view name : shape.options)
            if (name == option) return true;
        return false;
    };
    // The map is sorted by name, so with several unsuitable options the first in that order is
    // reported: "heartbeat --y 1 --x 2" names --x.
    for (const auto& [name, value] : numbers) {
        if (!allowed(name)) {
            error = std::string(name) + " does not apply to " + commandName;
            return false;
        }
    }
    if (!zimu.empty() && !allowed("--zimu")) {
        error = "--zimu does not apply to " + commandName;
        return false;
    }
    // The count must match exactly, which is what makes arguments[0] and arguments[1] valid
    // further down.
    if (arguments.size() != shape.arguments.size()) {
        error = commandName + " takes ";
        if (shape.arguments.empty()) {
            error += "no arguments";
        } else {
            for (size_t i = 0; i < shape.arguments.size(); ++i) error += (i ? " " : "") + std::string(shape.arguments[i]);
        }
        error += " (see cardctl --help)";
        return false;
    }

    auto numberOr = [&](std::string_view name, int64_t fallback) {
        const auto found = numbers.find(name);
        return found == numbers.end() ? fallback : found->second;
    };
    // The narrowing casts lose nothing, because each given number has passed its range in
    // kValueOptions. Widening a range there means widening the field here too.
    invocation.capacity = static_cast<int32_t>(numberOr("--capacity", 40960));
    invocation.area.mode = static_cast<uint8_t>(numberOr("--mode", 0));
    invocation.area.x = static_cast<uint16_t>(numberOr("--x", 0));
    invocation.area.y = static_cast<uint16_t>(numberOr("--y", 0));
    invocation.area.fontSize = static_cast<uint8_t>(numberOr("--font", 16));
    invocation.area.dataId = static_cast<uint16_t>(numberOr("--data-id", 0));
    invocation.area.area = static_cast<uint8_t>(numberOr("--area", 0));
    invocation.followUp = static_cast<int32_t>(numberOr("--follow-up", SDK_NO_FOLLOW_UP));
    invocation.size = static_cast<int32_t>(numberOr("--size", 16));
    if (!zimu.empty()) {
        int64_t parts[3] = {};
        const long long limits[3] = {65535, 65535, 255};
        std::string_view rest = zimu;
        for (int i = 0; i < 3; ++i) {
            const size_t comma = rest.find(',');
            const std::string_view part = rest.substr(0, comma);
            // The first two parts must be followed by a comma and the third must not: "1,2" fails
            // at the second part and "1,2,3,4" at the third. An empty part, as in "1,,3", is
            // refused by parseNumber.
            if ((comma == std::string_view::npos) != (i == 2) || !parseNumber(part, 0, limits[i], parts[i])) {
                error = "--zimu: \"" + std::string(zimu) + "\" is not A,B,C (0-65535, 0-65535, 0-255)";
                return false;
            }
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        invocation.area.zimuA = static_cast<uint16_t>(parts[0]);
        invocation.area.zimuB = static_cast<uint16_t>(parts[1]);
        invocation.area.zimuC = static_cast<uint8_t>(parts[2]);
    }

    invocation.convert = rules.convert;
    // Stores the text as the bytes for the card under the --literal and --gbk rules. On failure
    // cardBytes is given error to fill, and the caller only has to return false.
    auto takeText = [&](std::string_view typed) {
        auto bytes = cardBytes(typed, rules, &error);
        if (!bytes) return false;
        invocation.text = std::move(*bytes);
        return true;
    };
    switch (invocation.command) {
        case Command::Heartbeat: invocation.text = "Heart Pack \n"; break;
        case Command::Info:
        case Command::Raw:
        case Command::Area:
            if (!takeText(arguments[0])) return false;
            break;
        case Command::Line: break;
        case Command::Delete: {
            int64_t area = 0;
            // The argument follows the same number rules as the options, so "0x10" means area 16.
            if (!parseNumber(arguments[0], 0, 255, area)) {
                error = "delete: \"" + std::string(arguments[0]) + "\" is not an area number from 0 to 255";
                return false;
            }
            invocation.areaNumber = static_cast<int32_t>(area);
            break;
        }
        case Command::Set: {
            int64_t number = 0;
            if (!parseNumber(arguments[0], INT32_MIN, INT32_MAX, number)) {
                error = "set: \"" + std::string(arguments[0]) + "\" is not a number";
                return false;
            }
            invocation.number = static_cast<int32_t>(number);
            if (!takeText(arguments[1])) return false;
            // Must come after takeText, because the default counts the converted bytes and not the
            // typed characters: a typed a\n is three characters but two bytes unless --literal is
            // given.
            invocation.length = static_cast<int32_t>(numberOr("--length", static_cast<int64_t>(invocation.text.size())));
            break;
        }
    }
    const bool textCommand = invocation.command == Command::Info || invocation.command == Command::Raw ||
                             invocation.command == Command::Area || invocation.command == Command::Set;
    // A NUL can come from an escape such as \0. info is exempt, as its text is sent unchanged and
    // not as part of a command.
    if (textCommand && invocation.text.find('\0') != std::string::npos && invocation.command != Command::Info) {
        error = "the text holds a NUL byte, which would end the command there";
        return false;
    }
    return true;
}

}  // namespace cardctl
