#include "tools/tagsim/src/options.h"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/command_line.h"
#include "platform/host_port.h"
#include "plantlink/core/version.h"
#include "plantlink/core/wire.h"

namespace tagsim {

const char* usageText() {
    return R"(Usage: tagsim [OPTION]...
A tagserver simulator: serves the plant data protocol over an in-memory tag
database, for tests, examples and demonstrations.

  --listen HOST:PORT       address to listen on (default 127.0.0.1:0, port chosen by the system)
  --tags FILE              tag file (default: the built-in sample plant; "-": standard input)
  --tags-encoding utf8|gbk encoding of the tag file (default utf8)
  --users FILE             accounts to check logins against (default: every login accepted)
  --load N                 load figure sent in the login reply (default 0)
  --server-version N       server version sent in the login reply (default 10016)
  --product-version A.B.C.D  version in the server information (default 3.1.0.0)
  --login-reply full|load|none  what the login reply carries (default full)
  --group IP:PORT[:USER]   a member of the server group (repeatable, at most 10)
  --group-file FILE        members with passwords, one IP:PORT[:USER[:PASSWORD]] a
                           line; the file must not be readable by other users
  --page-size N            history entries per reply before flag 2 asks for more (default 500)
  --history-hours N        hours of generated history for tags without values (default 24)
  --history-step S         seconds between generated values (default 60)
  --fault RULE             a fault rule "KIND[:COMMAND[:COUNT]]" (repeatable); kinds:
                           garbage split badcrc close silence wrongcmd
                           extra (one byte more payload) trimN (payload cut to N bytes)
                           trickleN (one byte every N milliseconds)
  --control FILE           control file, re-read when it changes and on SIGHUP
  --record FILE            append one line per received request (created mode 0600)
  --port-file FILE         write the listening port into FILE ("-": standard output,
                           and the listening line goes to standard error)
  --max-clients N          connections served at once (default 64); more wait
  --max-tags N             tags the database may hold (default 100000)
  --max-store-mb N         MiB of history, text snapshots and events it may hold (default 256)
  --login-timeout S        seconds a connection may stay silent before its login (default 10, 0: no limit)
  --idle-timeout S         seconds a logged-in connection may stay silent (default 600, 0: no limit)
  --frame-timeout S        seconds for the rest of a frame once it began (default 10)
  --verbose                log connections and requests on standard error
  --print-sample-tags      print the built-in sample tag file and exit
  -h, --help               show this text and exit
  -V, --version            show the version and exit

Requests beyond a budget are refused with result 167; a history read whose
filter passes nothing within a million points ends with result 172.

Exit status:
  0  stopped by SIGINT or SIGTERM
  1  a file could not be read or written, or the address not listened on
  2  bad command line
)";
}

namespace {

// Accepts the text only if strtoll consumes it all: "500x" stops at the x and is refused, as is an
// empty string. errno is cleared first because strtoll sets it on overflow but does not reset it
// on success. out is written even when the result is false.
bool parseInt(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text, &end, 10);
    return *text != 0 && *end == 0 && errno == 0 && out >= lo && out <= hi;
}

const char kMemberForm[] = "a group member is IP:PORT[:USER[:PASSWORD]]";

// IP:PORT[:USER[:PASSWORD]]; a password only where it is allowed.
std::optional<std::string> parseMember(const std::string& text, bool passwordAllowed, t_serveritem& item) {
    // Since ':' always separates, no part can contain one, and a fifth part is refused. A trailing
    // ':' adds no part, so "h:1:" has two, while "h:1::p" has four with an empty user.
    std::vector<std::string> parts;
    std::stringstream s(text);
    std::string part;
    while (std::getline(s, part, ':')) parts.push_back(part);
    if (parts.size() < 2 || parts.size() > 4) return std::string(kMemberForm);
    std::string error;
    const auto address = platform::parseHostPort(parts[0] + ":" + parts[1], error);
    if (!address) return std::string(kMemberForm) + ": " + error;
    if (parts.size() == 4 && !passwordAllowed)
        return "a password does not belong on the command line, where other users can read it; "
               "put the member in a --group-file (mode 0600)";
    // Clears the whole item first, so that a user or password left out does not keep what the
    // caller's struct held.
    item = {};
    plantlink::setField(item.ip, address->host);  // a dotted address fits the field
    item.port = address->port;
    if (parts.size() > 2) plantlink::setField(item.user, parts[2]);
    if (parts.size() > 3) plantlink::setField(item.password, parts[3]);
    return std::nullopt;
}

// Overwrites what follows the third ':' of a command-line argument.
bool wipePassword(char* argument) {
    // After the loop at stands just behind the third ':'. Fewer colons, or nothing after the
    // third, mean there is no password and the argument stays as it is.
    char* at = argument;
    for (int colons = 0; colons < 3; ++at) {
        if (*at == 0) return false;
        if (*at == ':') ++colons;
    }
    if (*at == 0) return false;
    // Overwrites in place with the same length, so the terminator stays where it was: "h:1:u:pw"
    // becomes "h:1:u:xx". Further colons in the password are covered as well.
    std::memset(at, 'x', std::strlen(at));
    return true;
}

enum OptionId {
    kListen = 256, kTags, kTagsEncoding, kUsers, kLoad, kServerVersion, kProductVersion, kLoginReply, kGroup,
    kGroupFile, kPageSize, kHistoryHours, kHistoryStep, kFault, kControl, kRecord, kPortFile, kMaxClients,
    kMaxTags, kMaxStoreMb, kLoginTimeout, kIdleTimeout, kFrameTimeout, kVerbose, kPrintSampleTags, kHelp
};

const option kLongOptions[] = {
    {"listen", required_argument, nullptr, kListen},
    {"tags", required_argument, nullptr, kTags},
    {"tags-encoding", required_argument, nullptr, kTagsEncoding},
    {"users", required_argument, nullptr, kUsers},
    {"load", required_argument, nullptr, kLoad},
    {"server-version", required_argument, nullptr, kServerVersion},
    {"product-version", required_argument, nullptr, kProductVersion},
    {"login-reply", required_argument, nullptr, kLoginReply},
    {"group", required_argument, nullptr, kGroup},
    {"group-file", required_argument, nullptr, kGroupFile},
    {"page-size", required_argument, nullptr, kPageSize},
    {"history-hours", required_argument, nullptr, kHistoryHours},
    {"history-step", required_argument, nullptr, kHistoryStep},
    {"fault", required_argument, nullptr, kFault},
    {"control", required_argument, nullptr, kControl},
    {"record", required_argument, nullptr, kRecord},
    {"port-file", required_argument, nullptr, kPortFile},
    {"max-clients", required_argument, nullptr, kMaxClients},
    {"max-tags", required_argument, nullptr, kMaxTags},
    {"max-store-mb", required_argument, nullptr, kMaxStoreMb},
    {"login-timeout", required_argument, nullptr, kLoginTimeout},
    {"idle-timeout", required_argument, nullptr, kIdleTimeout},
    {"frame-timeout", required_argument, nullptr, kFrameTimeout},
    {"verbose", no_argument, nullptr, kVerbose},
    {"print-sample-tags", no_argument, nullptr, kPrintSampleTags},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// A numeric option's value within [lo, hi], or the usage error.
std::optional<std::string> number(const char* name, const char* text, long long lo, long long hi, long long& out) {
    // On failure out may hold an out-of-range number, so callers have to look at the returned
    // error before they rely on it.
    if (parseInt(text, lo, hi, out)) return std::nullopt;
    return std::string("--") + name + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", not '" + text + "'";
}

}  // namespace

std::optional<std::string> parseOptions(int argc, char** argv, Options& o) {
    optind = 0;  // a fresh scan, also when called again
    opterr = 0;  // the messages are ours
    for (;;) {
        int index = -1;
        const int id = getopt_long(argc, argv, ":hV", kLongOptions, &index);
        if (id == -1) break;
        if (id == 'h') {
            o.action = Options::Action::Help;
            continue;
        }
        if (id == 'V') {
            o.action = Options::Action::Version;
            continue;
        }
        if (id == '?' || id == ':') return platform::getoptError(id, argv);
        const char* name = kLongOptions[index].name;
        const char* v = optarg;
        long long n = 0;
        std::optional<std::string> error;
        switch (id) {
        case kListen: {
            std::string refusal;
            const auto address = platform::parseHostPort(v, refusal, {.portZero = true});
            if (!address) return "--listen: " + refusal;
            o.host = address->host;
            o.port = address->port;
            break;
        }
        case kTags: o.tagsPath = v; break;
        case kTagsEncoding:
            if (std::strcmp(v, "utf8") != 0 && std::strcmp(v, "gbk") != 0) return "--tags-encoding is utf8 or gbk";
            o.load.gbk = std::strcmp(v, "gbk") == 0;
            break;
        case kUsers: o.usersPath = v; break;
        case kLoad:
            error = number(name, v, INT32_MIN, INT32_MAX, n);
            o.serverLoad = static_cast<int32_t>(n);
            break;
        case kServerVersion:
            error = number(name, v, INT32_MIN, INT32_MAX, n);
            o.serverVersion = static_cast<int32_t>(n);
            break;
        case kProductVersion: {
            unsigned p[4];
            char tail = 0;
            if (std::sscanf(v, "%u.%u.%u.%u%c", &p[0], &p[1], &p[2], &p[3], &tail) != 4 || p[0] > 255 || p[1] > 255 ||
                p[2] > 255 || p[3] > 255)
                return "--product-version needs A.B.C.D";
            o.productVersion = plantlink::packVersion(static_cast<int>(p[0]), static_cast<int>(p[1]),
                                                      static_cast<int>(p[2]), static_cast<int>(p[3]));
            break;
        }
        case kLoginReply:
            if (std::strcmp(v, "full") == 0) o.loginReplyForm = 2;
            else if (std::strcmp(v, "load") == 0) o.loginReplyForm = 1;
            else if (std::strcmp(v, "none") == 0) o.loginReplyForm = 0;
            else return "--login-reply is full, load or none";
            break;
        case kGroup: {
            t_serveritem item;
            // A password given here is wiped from argv before the refusal, so
            // that it shows no longer than it must in the process list.
            wipePassword(optarg);
            if (auto bad = parseMember(v, false, item)) return "--group: " + *bad;
            if (o.group.size() == 10) return "a group has at most 10 members";
            o.group.push_back(item);
            break;
        }
        case kGroupFile: o.groupFile = v; break;
        case kPageSize:
            error = number(name, v, 1, 1000000, n);
            o.pageSize = static_cast<int>(n);
            break;
        case kHistoryHours:
            error = number(name, v, 0, 24 * 366, n);
            o.load.historyHours = static_cast<int>(n);
            break;
        case kHistoryStep:
            error = number(name, v, 1, 86400, n);
            o.load.historyStep = static_cast<int>(n);
            break;
        case kFault: {
            auto rule = parseFaultRule(v);
            if (!rule) return std::string("bad fault rule '") + v + "'";
            o.faults.push_back(*rule);
            break;
        }
        case kControl: o.controlPath = v; break;
        case kRecord: o.recordPath = v; break;
        case kPortFile: o.portFile = v; break;
        case kMaxClients:
            error = number(name, v, 1, 10000, n);
            o.maxClients = static_cast<int>(n);
            break;
        case kMaxTags:
            error = number(name, v, 1, 100000000, n);
            o.budget.maxTags = static_cast<size_t>(n);
            break;
        case kMaxStoreMb:
            error = number(name, v, 1, 1 << 20, n);
            o.budget.maxBytes = static_cast<size_t>(n) << 20;
            break;
        case kLoginTimeout:
            error = number(name, v, 0, 86400, n);
            o.loginTimeoutS = static_cast<int>(n);
            break;
        case kIdleTimeout:
            error = number(name, v, 0, 86400 * 7, n);
            o.idleTimeoutS = static_cast<int>(n);
            break;
        case kFrameTimeout:
            error = number(name, v, 1, 3600, n);
            o.frameTimeoutS = static_cast<int>(n);
            break;
        case kVerbose: o.verbose = true; break;
        case kPrintSampleTags: o.action = Options::Action::PrintSampleTags; break;
        case kHelp: o.action = Options::Action::Help; break;
        default: return "internal: option without a handler";
        }
        if (error) return error;
    }
    if (optind < argc) return std::string("unexpected argument '") + argv[optind] + "'";
    return std::nullopt;
}

std::optional<std::string> loadGroupFile(const std::string& path, std::vector<t_serveritem>& group) {
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link, and
    // O_CLOEXEC keeps the descriptor out of programs started by exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
    struct stat st {};
    std::string text;
    // Asks about the open descriptor rather than the path, so type and mode belong to the very
    // file that is read, even if the name is moved meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return path + " is not a regular file";
    }
    // Any permission bit for group or others is enough to refuse: 0640 & 077 leaves 040, while
    // 0600 leaves 0.
    if ((st.st_mode & 077) != 0) {
        ::close(fd);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return path + " holds passwords but other users may read or change it (mode " + mode +
               "); make it 0600";
    }
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < (1u << 20)) text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Blank lines and comments are skipped but still counted, so the number in a message
        // matches the file. Only a '#' at the start of the text begins a comment; later on it
        // belongs to the member.
        if (first == std::string::npos || line[first] == '#') continue;
        t_serveritem item;
        if (auto bad = parseMember(line.substr(first), true, item))
            return path + ": line " + std::to_string(lineNo) + ": " + *bad;
        // Members already in the vector count towards the ten: with four present, the file can add
        // six.
        if (group.size() == 10) return path + ": a group has at most 10 members";
        group.push_back(item);
    }
    return std::nullopt;
}

}  // namespace tagsim
