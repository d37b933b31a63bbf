/*
 * Runs the tag simulator as a child process and talks to it through files in a private temporary
 * directory. The constructor writes the control file and the optional tag file before it starts
 * the program, because their paths go on its command line. Later calls rewrite the control file or
 * parse the record file and keep no copy in memory, so each call sees the file as it stands. The
 * destructor ends the process before it deletes the directory that process works in.
 */
#include "tagsim_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <platform/program_dir.h>

#include "plantlink/core/wire.h"

extern char** environ;

namespace plantlink::testing {

namespace {

using Clock = std::chrono::steady_clock;

void writeWhole(const std::string& path, std::string_view content) {
    platform::testing::writeFileAtomically(path, content);
}

}  // namespace

TagsimPeer::TagsimPeer(Setup setup) {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string.
    // directory_ is set only after success and stays empty otherwise, which the destructor tests.
    std::string pattern = (std::filesystem::temp_directory_path() / "tagsim-peer-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        startError_ = "cannot create a temporary directory";
        return;
    }
    directory_ = pattern;
    writeWhole(directory_ + "/control", "");
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--control", directory_ + "/control",
                                          "--record", directory_ + "/record"};
    if (!setup.tags.empty()) {
        writeWhole(directory_ + "/tags", setup.tags);
        arguments.insert(arguments.end(), {"--tags", directory_ + "/tags"});
    }
    arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());

    program_ = std::make_unique<platform::testing::ListeningProgram>(siblingProgram("tagsim"), arguments,
                                                                     "tagsim listening on ");
}

TagsimPeer::~TagsimPeer() {
    stop();
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

// -1 also stands for a program that was never created.
int TagsimPeer::stop() { return program_ ? program_->stop() : -1; }

t_serveritem TagsimPeer::server(std::string_view user, std::string_view password) const {
    t_serveritem s{};
    setField(s.ip, "127.0.0.1");
    setField(s.user, user);
    setField(s.password, password);
    s.port = port();
    return s;
}

void TagsimPeer::setControl(std::string_view text) const {
    // tagsim re-reads the file when its time stamp or size changed; the time
    // stamp is set a second further each time, so that two texts of one
    // size written within the file system's clock tick still differ.
    const std::string path = directory_ + "/control";
    writeWhole(path, text);
    // Shared by all peers of the process: the first call stamps 1000000001, the next 1000000002,
    // whatever the real time is.
    static int64_t generation = 0;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(1000000000 + ++generation);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A record file that does not exist yet gives an empty list, not an error.
std::vector<std::string> TagsimPeer::records() const {
    std::ifstream in(directory_ + "/record");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::pair<size_t, int>> TagsimPeer::requests(int command) const {
    std::vector<std::pair<size_t, int>> out;
    for (const std::string& line : records()) {
        std::istringstream words(line);
        int code = 0;
        size_t length = 0;
        int flag2 = 0;
        // Only the three leading numbers are read: "17 240 1 more" gives (240, 1) for command 17,
        // and a line without three numbers is skipped.
        if (words >> code >> length >> flag2 && code == command) out.emplace_back(length, flag2);
    }
    return out;
}

size_t TagsimPeer::count(int command) const { return requests(command).size(); }

}  // namespace plantlink::testing
