/*
 * Runs the tagsim program as a child process and talks to it through files in a temporary
 * directory: the control file carries fault rules to it, the record file brings its requests back.
 * The constructor prepares the files and then starts the program; when no directory can be made,
 * program_ stays empty and the accessors fall back to startError_, port 0 and pid -1. The record
 * file is opened anew on each call, so a reader sees what has been written up to then.
 */
#include "tools/tagsim/testing/tagsim_process.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "plantlink/core/wire.h"

namespace tagsim::testing {

std::string tagsimPath() { return siblingProgram("tagsim"); }

TagsimProcess::TagsimProcess(Setup setup) : host_(std::move(setup.host)) {
    if (!directory_.created()) {
        startError_ = "cannot create a temporary directory";
        return;
    }
    // Written before the start, as the path goes on the command line.
    platform::testing::writeFileAtomically(controlPath(), "");
    std::vector<std::string> arguments = {"--listen", host_ + ":" + std::to_string(setup.port), "--control",
                                          controlPath(), "--record", recordPath()};
    if (!setup.tags.empty()) arguments.insert(arguments.end(), {"--tags", directory_.write("tags", setup.tags)});
    // Added last, so that they can override the options above.
    arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());
    // "tagsim listening on HOST:PORT with N tags"
    program_ = std::make_unique<platform::testing::ListeningProgram>(tagsimPath(), arguments, "tagsim listening on ");
}

TagsimProcess::~TagsimProcess() { stop(); }

int TagsimProcess::stop(int sig, int timeoutMs) { return program_ ? program_->stop(sig, timeoutMs) : -1; }

void TagsimProcess::signal(int sig) const {
    if (program_) program_->sendSignal(sig);
}

t_serveritem TagsimProcess::server(std::string_view user, std::string_view password) const {
    t_serveritem s{};
    plantlink::setField(s.ip, host_);
    plantlink::setField(s.user, user);
    plantlink::setField(s.password, password);
    s.port = port();
    return s;
}

void TagsimProcess::setControl(std::string_view text) const {
    // tagsim re-reads the file when its time stamp or size changed; the time
    // stamp is set a second further each time, so that two texts of one
    // size written within the file system's clock tick still differ.
    const std::string path = controlPath();
    platform::testing::writeFileAtomically(path, text);
    timespec times[2];
    // The first call sets 1000000001, the second 1000000002. The counter is never reset, so no two
    // calls on one object use the same stamp.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(1000000000 + ++controlGeneration_);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::vector<std::string> TagsimProcess::records() const { return readLines(recordPath()); }

std::vector<std::pair<size_t, int>> TagsimProcess::requests(int command) const {
    std::vector<std::pair<size_t, int>> out;
    for (const std::string& line : records()) {
        std::istringstream words(line);
        int code = 0;
        size_t length = 0;
        int flag2 = 0;
        // Lines that do not begin with three numbers are passed over; details after them are not
        // read.
        if (words >> code >> length >> flag2 && code == command) out.emplace_back(length, flag2);
    }
    return out;
}

size_t TagsimProcess::count(int command) const { return requests(command).size(); }

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace tagsim::testing
