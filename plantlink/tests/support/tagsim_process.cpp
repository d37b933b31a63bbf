/*
 * Runs a simulator child behind a ListeningProgram, through which its signals, its port and its
 * shutdown go, and describes it as a server record for clients. Beside that it manages a scratch
 * directory that lives as long as its object, and reads text files back as lines.
 */
#include "tagsim_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "plantlink/core/wire.h"

extern char** environ;

namespace plantlink::testing {

std::string tagsimPath() { return platform::testing::siblingProgram("tagsim"); }

TagsimProcess::TagsimProcess(std::vector<std::string> args, std::string host, uint16_t port) : host_(std::move(host)) {
    // The parameter host has been moved from by now, so the address is built from host_.
    std::vector<std::string> arguments{"--listen", host_ + ":" + std::to_string(port)};
    arguments.insert(arguments.end(), args.begin(), args.end());
    // "tagsim listening on HOST:PORT with N tags"
    program_ = std::make_unique<platform::testing::ListeningProgram>(tagsimPath(), arguments, "tagsim listening on ");
}

// A simulator that does not end within 10 s is killed.
TagsimProcess::~TagsimProcess() { program_->stop(SIGTERM, 10000); }

TempDir::TempDir() {
    char pattern[] = "/tmp/plantlink-test-XXXXXX";
    // mkdtemp replaces the X's in place, hence the writable array. On failure path_ stays empty
    // and the destructor removes nothing.
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        // With an error_code, a file that cannot be removed does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    const std::string path = file(name);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the caller gets the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

t_serveritem TagsimProcess::server(const std::string& user, const std::string& password) const {
    t_serveritem s{};
    setField(s.ip, host_);
    setField(s.user, user);
    setField(s.password, password);
    s.port = port();
    return s;
}

void TagsimProcess::signal(int sig) const { program_->sendSignal(sig); }

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace plantlink::testing
