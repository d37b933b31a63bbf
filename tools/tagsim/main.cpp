// tagsim: a tagserver simulator for tests, examples and demos.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/command_line.h"
#include "tools/tagsim/src/options.h"
#include "tools/tagsim/src/server.h"
#include "tools/tagsim/src/tag_file.h"

namespace {

// A whole file, or ("-") standard input.
bool readFile(const std::string& path, std::string& out) {
    // An empty source is still a success: inserting its buffer puts no characters into s, and out
    // simply becomes an empty string.
    std::ostringstream s;
    if (path == "-") {
        s << std::cin.rdbuf();
        out = s.str();
        return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    s << in.rdbuf();
    out = s.str();
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "tagsim: %s\n", message.c_str());
    return 1;
}

}  // namespace

// Sets up the whole shared context before any client can connect: options, groups, tags, users,
// faults and record file first, then the signal mask, the listening socket and the threads.
// Problems in the contents of the tags, users or control file are only printed, while a tags or
// users file that cannot be read ends the run with 1.
int main(int argc, char** argv) {
    tagsim::Options options;
    if (auto error = tagsim::parseOptions(argc, argv, options)) return platform::reportUsageError("tagsim", *error);
    switch (options.action) {
    case tagsim::Options::Action::Help: std::fputs(tagsim::usageText(), stdout); return 0;
    case tagsim::Options::Action::Version: platform::printVersion("tagsim"); return 0;
    case tagsim::Options::Action::PrintSampleTags:
        std::fwrite(tagsim::sampleTagText().data(), 1, tagsim::sampleTagText().size(), stdout);
        return 0;
    case tagsim::Options::Action::Serve: break;
    }
    // Declared before the server, which works on it by reference, so it is destroyed after the
    // server.
    tagsim::ServerContext ctx;
    ctx.verbose = options.verbose;
    ctx.settings.load = options.serverLoad;
    ctx.settings.version = options.serverVersion;
    if (options.productVersion) ctx.productVersion = *options.productVersion;
    ctx.loginReplyForm = options.loginReplyForm;
    ctx.pageSize = options.pageSize;
    ctx.db.budget = options.budget;
    // The options give seconds and the context keeps milliseconds, so 30 becomes 30000.
    ctx.loginTimeoutMs = options.loginTimeoutS * 1000;
    ctx.idleTimeoutMs = options.idleTimeoutS * 1000;
    ctx.frameTimeoutMs = options.frameTimeoutS * 1000;
    ctx.db.groups = options.group;
    if (!options.groupFile.empty()) {
        if (auto error = tagsim::loadGroupFile(options.groupFile, ctx.db.groups)) return fail(*error);
    }

    // One clock reading serves both as the start time and as "now" for the loaded tags, so the two
    // cannot differ.
    ctx.startTime = static_cast<int32_t>(std::time(nullptr));
    tagsim::LoadOptions load = options.load;
    load.now = ctx.startTime;
    std::string text;
    if (!options.tagsPath.empty() && !readFile(options.tagsPath, text)) return fail("cannot read " + options.tagsPath);
    // The option concerns text the user supplies; the built-in sample is loaded with it off
    // whatever the flags say.
    if (options.tagsPath.empty()) load.gbk = false;
    const char* source = options.tagsPath.empty() ? "sample" : options.tagsPath == "-" ? "standard input" : options.tagsPath.c_str();
    for (const auto& p : tagsim::loadTagText(ctx.db, options.tagsPath.empty() ? tagsim::sampleTagText() : text, load))
        std::fprintf(stderr, "tagsim: %s: %s\n", source, p.c_str());
    if (!options.usersPath.empty()) {
        std::string users;
        if (!readFile(options.usersPath, users)) return fail("cannot read " + options.usersPath);
        for (const auto& p : ctx.users.load(users)) std::fprintf(stderr, "tagsim: %s: %s\n", options.usersPath.c_str(), p.c_str());
    }
    ctx.faults.setRules(options.faults);
    if (!options.controlPath.empty()) {
        ctx.faults.setControlFile(options.controlPath);
        // Forced, so load and version apply before the first login and the file's stamp is noted.
        // A later unforced poll of the unchanged file then returns early and leaves the flag rules
        // in place.
        for (const auto& p : ctx.faults.pollControlFile(ctx.settings, true)) std::fprintf(stderr, "tagsim: %s\n", p.c_str());
        // Rules given as flags stay until the control file first changes.
        if (!options.faults.empty()) ctx.faults.setRules(options.faults);
    }
    if (!options.recordPath.empty() && !ctx.openRecord(options.recordPath))
        return fail("cannot open " + options.recordPath + ": " + std::strerror(errno));

    // Signals are taken by the main thread alone.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // New threads inherit this mask, so it must be set before the server starts any. Otherwise a
    // signal could reach one of them and end the process by its default action instead of waiting
    // for sigwait.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    tagsim::Server server(ctx, options.maxClients);
    std::string error;
    if (!server.listen(options.host, options.port, error)) return fail(error);
    // "-": the port alone on standard output, for a script to read.
    const bool portOnOutput = options.portFile == "-";
    if (portOnOutput) {
        std::printf("%u\n", server.port());
        // The process keeps running and output to a pipe is buffered, so without the flush a
        // waiting script would not see the port.
        std::fflush(stdout);
    } else if (!options.portFile.empty()) {
        // Written under another name and then renamed, so a script polling for the file never
        // reads a half-written number. The temporary stream closes at the end of its statement,
        // before the rename.
        const std::string tmp = options.portFile + ".tmp";
        std::ofstream(tmp) << server.port() << "\n";
        std::rename(tmp.c_str(), options.portFile.c_str());
    }
    // Counted before the first client can add tags from its own thread.
    const size_t tags = ctx.db.tagCount();
    server.start();
    // When standard output carries the port alone, this line goes to standard error.
    std::fprintf(portOnOutput ? stderr : stdout, "tagsim listening on %s:%u with %zu tags\n", options.host.c_str(),
                 server.port(), tags);
    std::fflush(portOnOutput ? stderr : stdout);

    for (;;) {
        int sig = 0;
        if (sigwait(&signals, &sig) != 0) continue;
        // SIGHUP re-reads the control file even if it looks unchanged, and does nothing when no
        // control file was given. SIGINT and SIGTERM leave the loop.
        if (sig == SIGHUP) {
            for (const auto& p : ctx.faults.pollControlFile(ctx.settings, true)) std::fprintf(stderr, "tagsim: %s\n", p.c_str());
            continue;
        }
        break;
    }
    server.stop();
    return 0;
}
