// Runs tools/tagsim as a child process for tests: started with the given
// arguments on 127.0.0.1 with a port chosen by the system, stopped (SIGTERM,
// then waited for) when the object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/child_program.h"
#include "qvtapi.h"

namespace plantlink::testing {

class TagsimProcess {
public:
    // Extra arguments come after "--listen HOST:PORT"; host defaults to
    // 127.0.0.1 and port 0 lets the system choose.
    explicit TagsimProcess(std::vector<std::string> args = {}, std::string host = "127.0.0.1", uint16_t port = 0);
    ~TagsimProcess();
    TagsimProcess(const TagsimProcess&) = delete;
    TagsimProcess& operator=(const TagsimProcess&) = delete;

    bool running() const { return program_ && program_->running(); }
    uint16_t port() const { return program_ ? program_->port() : 0; }
    const std::string& host() const { return host_; }
    // The first line the simulator printed (or why it did not start).
    const std::string& banner() const { return program_->running() ? program_->banner() : program_->startError(); }

    // A server record for this simulator.
    t_serveritem server(const std::string& user = "admin", const std::string& password = "") const;

    // Sends a signal (SIGHUP re-reads the control file).
    void signal(int sig) const;


private:
    std::string host_;
    std::unique_ptr<platform::testing::ListeningProgram> program_;
};

// A temporary directory for the files of one test, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file into the directory and returns its path.
    std::string write(const std::string& name, const std::string& text) const;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Lines of a text file (for example the simulator's request record).
std::vector<std::string> readLines(const std::string& path);

// Path of the tagsim binary beside the test binaries.
std::string tagsimPath();

}  // namespace plantlink::testing
