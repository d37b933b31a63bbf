// qvt: a command-line client of the tagserver for plant engineers.
#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "options.h"
#include "password.h"
#include "terminal_text.h"

using namespace qvt;

namespace {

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

// "HOST:PORT" into a server record (without the password yet).
bool serverOf(const std::string& text, const std::string& user, t_serveritem& s) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon > 15) return false;
    char* end = nullptr;
    const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end != 0 || port < 1 || port > 65535) return false;
    s = {};
    std::memcpy(s.ip, text.data(), colon);
    in_addr address{};
    if (inet_pton(AF_INET, s.ip, &address) != 1) return false;  // no name resolution
    std::strncpy(s.user, user.c_str(), sizeof s.user - 1);
    s.port = static_cast<uint16_t>(port);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    initTerminal();
    std::string error;
    const auto line = parseCommandLine(argc, argv, error);
    if (!line) {
        reportUsage(error);
        return 2;
    }
    if (line->flag("help") || line->command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (line->flag("version")) {
        std::puts("qvt (signworks) " SIGNWORKS_VERSION);
        return 0;
    }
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
    std::string user;
    if (!toGbk(line->value("user").value_or(""), user) || user.size() > 15) {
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
        if (!serverOf(text, user, s)) {
            reportUsage("bad server " + text + " (dotted IPv4 address and port)");
            return 2;
        }
        std::memcpy(s.password, password.c_str(), password.size());
        servers.push_back(s);
        wipe(&s, sizeof s);
    }
    password.clear();
    const bool group = line->flag("group");
    QVT_HANDLE handle = group ? QVT_Open2(servers[0].ip, servers[0].port, servers[0].user, servers[0].password, 1)
                              : QVT_Open(servers.data(), static_cast<int32_t>(servers.size()));
    // The records held the password only on their way into the handle.
    wipe(servers.data(), servers.size() * sizeof(t_serveritem));
    if (handle == nullptr) {
        reportUsage("bad server address");
        return 2;
    }
    const int32_t rc = QVT_Connect(handle);
    if (rc != 0) {
        std::fprintf(stderr, "qvt: no server could be connected (refused, unreachable or login rejected)\n");
        QVT_Close(handle);
        return 1;
    }
    Context context{handle, *line};
    const int status = command->run(context);
    QVT_Close(handle);
    return status;
}
