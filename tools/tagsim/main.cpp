// tagsim: a tagserver simulator for tests, examples and demos.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "faults.h"
#include "server.h"
#include "tag_file.h"
#include "version.h"
#include "wire.h"

namespace {

const char kUsage[] = R"(usage: tagsim [options]
  --listen HOST:PORT       address to listen on (default 127.0.0.1:0, port chosen by the system)
  --tags FILE              tag file (default: the built-in sample plant)
  --tags-encoding utf8|gbk encoding of the tag file (default utf8)
  --users FILE             accounts to check logins against (default: every login accepted)
  --load N                 load figure sent in the login reply (default 0)
  --server-version N       server version sent in the login reply (default 10016)
  --product-version A.B.C.D  version in the server information (default 3.1.0.0)
  --login-reply full|load|none  what the login reply carries (default full)
  --group IP:PORT[:USER[:PASSWORD]]  a member of the server group (repeatable)
  --page-size N            history entries per reply before flag 2 asks for more (default 500)
  --history-hours N        hours of generated history for tags without values (default 24)
  --history-step S         seconds between generated values (default 60)
  --fault RULE             a fault rule "KIND[:COMMAND[:COUNT]]" (repeatable); kinds:
                           garbage split badcrc close silence wrongcmd
                           extra (one byte more payload) trimN (payload cut to N bytes)
  --control FILE           control file, re-read when it changes and on SIGHUP
  --record FILE            append one line per received request
  --port-file FILE         write the listening port into FILE
  --max-clients N          connections served at once (default 64)
  --verbose                log connections and requests on standard error
  --print-sample-tags      print the built-in sample tag file and exit
)";

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == 0 && out >= lo && out <= hi;
}

bool parseMember(const std::string& text, t_serveritem& item) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    std::string part;
    while (std::getline(s, part, ':')) parts.push_back(part);
    long long port;
    if (parts.size() < 2 || parts.size() > 4 || parts[0].size() > 15 || !parseInt(parts[1], 1, 65535, port))
        return false;
    item = {};
    plantlink::setField(item.ip, parts[0]);
    item.port = static_cast<uint16_t>(port);
    if (parts.size() > 2) plantlink::setField(item.user, parts[2]);
    if (parts.size() > 3) plantlink::setField(item.password, parts[3]);
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "tagsim: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    tagsim::ServerContext ctx;
    std::string host = "127.0.0.1", tagsPath, usersPath, controlPath, recordPath, portFile;
    long long port = 0, maxClients = 64;
    tagsim::LoadOptions load;
    std::vector<tagsim::FaultRule> rules;

    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        long long n;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--print-sample-tags") {
            std::fwrite(tagsim::sampleTagText().data(), 1, tagsim::sampleTagText().size(), stdout);
            return 0;
        } else if (a == "--verbose") {
            ctx.verbose = true;
        } else if (!value(v)) {
            return fail("unknown option or missing value: " + a + "\n" + kUsage);
        } else if (a == "--listen") {
            const size_t colon = v.rfind(':');
            if (colon == std::string::npos || !parseInt(v.substr(colon + 1), 0, 65535, port))
                return fail("--listen needs HOST:PORT");
            host = v.substr(0, colon);
        } else if (a == "--tags") {
            tagsPath = v;
        } else if (a == "--tags-encoding") {
            if (v != "utf8" && v != "gbk") return fail("--tags-encoding is utf8 or gbk");
            load.gbk = v == "gbk";
        } else if (a == "--users") {
            usersPath = v;
        } else if (a == "--load" && parseInt(v, INT32_MIN, INT32_MAX, n)) {
            ctx.settings.load = static_cast<int32_t>(n);
        } else if (a == "--server-version" && parseInt(v, INT32_MIN, INT32_MAX, n)) {
            ctx.settings.version = static_cast<int32_t>(n);
        } else if (a == "--product-version") {
            unsigned p[4];
            if (std::sscanf(v.c_str(), "%u.%u.%u.%u", &p[0], &p[1], &p[2], &p[3]) != 4)
                return fail("--product-version needs A.B.C.D");
            ctx.productVersion = plantlink::packVersion(static_cast<int>(p[0]), static_cast<int>(p[1]),
                                                         static_cast<int>(p[2]), static_cast<int>(p[3]));
        } else if (a == "--login-reply") {
            if (v == "full") ctx.loginReplyForm = 2;
            else if (v == "load") ctx.loginReplyForm = 1;
            else if (v == "none") ctx.loginReplyForm = 0;
            else return fail("--login-reply is full, load or none");
        } else if (a == "--group") {
            t_serveritem item;
            if (!parseMember(v, item)) return fail("--group needs IP:PORT[:USER[:PASSWORD]]");
            if (ctx.db.groups.size() == 10) return fail("a group has at most 10 members");
            ctx.db.groups.push_back(item);
        } else if (a == "--page-size" && parseInt(v, 1, 1000000, n)) {
            ctx.pageSize = static_cast<int>(n);
        } else if (a == "--history-hours" && parseInt(v, 0, 24 * 366, n)) {
            load.historyHours = static_cast<int>(n);
        } else if (a == "--history-step" && parseInt(v, 1, 86400, n)) {
            load.historyStep = static_cast<int>(n);
        } else if (a == "--fault") {
            auto rule = tagsim::parseFaultRule(v);
            if (!rule) return fail("bad fault rule: " + v);
            rules.push_back(*rule);
        } else if (a == "--control") {
            controlPath = v;
        } else if (a == "--record") {
            recordPath = v;
        } else if (a == "--port-file") {
            portFile = v;
        } else if (a == "--max-clients" && parseInt(v, 1, 10000, n)) {
            maxClients = n;
        } else {
            return fail("bad option or value: " + a + " " + v);
        }
    }

    ctx.startTime = static_cast<int32_t>(std::time(nullptr));
    load.now = ctx.startTime;
    std::string text;
    if (!tagsPath.empty() && !readFile(tagsPath, text)) return fail("cannot read " + tagsPath);
    tagsim::LoadOptions sampleOptions = load;
    sampleOptions.gbk = tagsPath.empty() ? false : load.gbk;
    for (const auto& p : tagsim::loadTagText(ctx.db, tagsPath.empty() ? tagsim::sampleTagText() : text, sampleOptions))
        std::fprintf(stderr, "tagsim: %s: %s\n", tagsPath.empty() ? "sample" : tagsPath.c_str(), p.c_str());
    if (!usersPath.empty()) {
        std::string users;
        if (!readFile(usersPath, users)) return fail("cannot read " + usersPath);
        for (const auto& p : ctx.users.load(users)) std::fprintf(stderr, "tagsim: %s: %s\n", usersPath.c_str(), p.c_str());
    }
    ctx.faults.setRules(rules);
    if (!controlPath.empty()) {
        ctx.faults.setControlFile(controlPath);
        for (const auto& p : ctx.faults.pollControlFile(ctx.settings, true)) std::fprintf(stderr, "tagsim: %s\n", p.c_str());
        // Rules given as flags stay until the control file first changes.
        if (!rules.empty()) ctx.faults.setRules(rules);
    }
    if (!recordPath.empty()) ctx.openRecord(recordPath);

    // Signals are taken by the main thread alone.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    tagsim::Server server(ctx, static_cast<int>(maxClients));
    std::string error;
    if (!server.listen(host, static_cast<uint16_t>(port), error)) return fail(error);
    if (!portFile.empty()) {
        const std::string tmp = portFile + ".tmp";
        std::ofstream(tmp) << server.port() << "\n";
        std::rename(tmp.c_str(), portFile.c_str());
    }
    server.start();
    std::printf("tagsim listening on %s:%u with %zu tags\n", host.c_str(), server.port(), ctx.db.tagCount());
    std::fflush(stdout);

    for (;;) {
        int sig = 0;
        if (sigwait(&signals, &sig) != 0) continue;
        if (sig == SIGHUP) {
            for (const auto& p : ctx.faults.pollControlFile(ctx.settings, true)) std::fprintf(stderr, "tagsim: %s\n", p.c_str());
            continue;
        }
        break;
    }
    server.stop();
    return 0;
}
