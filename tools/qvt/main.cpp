// qvt: a command-line client of the tagserver for plant engineers.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/host_port.h"
#include "platform/secret_memory.h"
#include "tools/qvt/src/commands.h"
#include "tools/qvt/src/options.h"
#include "tools/qvt/src/password.h"

using namespace qvt;

namespace {

// A command word and its function, which gets a connected handle and returns the exit status of
// the program.
struct Command {
    const char* name;
    int (*run)(Context&);
};

constexpr Command kCommands[] = {
    {"info", commandInfo},       {"tags", commandTags},         {"attr", commandAttr},
    {"read", commandRead},       {"history", commandHistory},   {"summary", commandSummary},
    {"write", commandWrite},     {"soe-read", commandSoeRead},  {"soe-write", commandSoeWrite},
    {"rpc", commandRpc},
};

// "ADDRESS:PORT" into a server record (without the password yet).
bool serverOf(const std::string& text, const std::string& user, t_serveritem& s, std::string& error) {
    const auto address = platform::parseHostPort(text, error);
    if (!address) return false;
    // Zeroing the record first supplies the terminators: the copies below and the password added
    // in main fill at most 15 bytes and write none themselves.
    s = {};
    // A dotted address (at most 15 characters) always fits the 16-byte field.
    std::memcpy(s.ip, address->host.data(), address->host.size());
    std::strncpy(s.user, user.c_str(), sizeof s.user - 1);
    s.port = address->port;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any password is read: a core image or another process of the
    // user reading this one's memory would find it, or the digest it gives.
    platform::keepOutOfCoreImages();
    // Has to precede ofLocale, because a C program starts in the "C" locale and not in the user's.
    std::setlocale(LC_ALL, "");
    const auto terminal = platform::TerminalText::ofLocale();
    std::string error;
    const auto line = parseCommandLine(argc, argv, error);
    if (!line) {
        reportUsage(error);
        return 2;
    }
    // Help and version are answered before any check for a server or a password.
    if (line->flag("help") || line->command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (line->flag("version")) {
        platform::printVersion("qvt");
        return 0;
    }
    // These two work without a connection, so they branch off before --server is demanded.
    if (line->command == "register") return commandRegister(*line);
    if (line->command == "unregister") return commandUnregister(*line);
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (line->command == c.name) command = &c;
    if (command == nullptr) {
        reportUsage(line->command.empty() ? "no command given" : "unknown command " + line->command);
        return 2;
    }
    if (line->servers.empty()) {
        reportUsage("--server HOST:PORT is needed");
        return 2;
    }
    const auto user = terminal.toGbk(line->value("user").value_or(""));
    // The limit applies after conversion: a Chinese character takes 2 bytes in GBK, so seven of
    // them (14 bytes) fit and eight (16) do not. A name that gives no converted text is refused as
    // well.
    if (!user || user->size() > 15) {
        reportUsage("the user name must be at most 15 bytes in the server's character set");
        return 2;
    }
    Secret password;
    if (!readPassword(*line, password, error)) {
        reportUsage(error);
        return 2;
    }
    if (password.size() > 15) {
        reportUsage("the password is longer than the 15 bytes a server record holds");
        return 2;
    }
    std::vector<t_serveritem> servers;
    servers.reserve(line->servers.size());  // no reallocation leaves a copy behind
    for (const std::string& text : line->servers) {
        t_serveritem s;
        if (!serverOf(text, *user, s, error)) {
            reportUsage("--server: " + error);
            return 2;
        }
        // The size was checked to be at most 15 and serverOf zeroed the field, so a zero byte
        // still follows the password.
        std::memcpy(s.password, password.c_str(), password.size());
        servers.push_back(s);
        // The vector has its own copy now; this one would otherwise stay on the stack.
        platform::wipe(&s, sizeof s);
    }
    password.clear();
    const bool group = line->flag("group");
    // With --group only the first --server is passed on, otherwise all of them. servers[0] exists
    // because an empty list was refused above.
    QVT_HANDLE handle = group ? QVT_Open2(servers[0].ip, servers[0].port, servers[0].user, servers[0].password, 1)
                              : QVT_Open(servers.data(), static_cast<int32_t>(servers.size()));
    // The records held the password only on their way into the handle.
    platform::wipe(servers.data(), servers.size() * sizeof(t_serveritem));
    if (handle == nullptr) {
        reportUsage("bad server address");
        return 2;
    }
    const int32_t rc = QVT_Connect(handle);
    if (rc != 0) {
        std::fprintf(stderr, "qvt: no server could be connected (refused, unreachable or login rejected)\n");
        // From here on the handle is open, so each way out has to close it.
        QVT_Close(handle);
        return 1;
    }
    // Context refers to line and terminal without copying them; both live until main returns.
    Context context{handle, *line, terminal};
    const int status = command->run(context);
    QVT_Close(handle);
    return status;
}
