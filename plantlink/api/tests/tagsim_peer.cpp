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

#include "wire.h"

extern char** environ;

namespace plantlink::testing {

namespace {

using Clock = std::chrono::steady_clock;

void writeWhole(const std::string& path, std::string_view content) {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    std::rename(temporary.c_str(), path.c_str());
}

int waitForExit(pid_t pid, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 || Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

std::string siblingProgram(std::string_view name) { return platform::programDirectory() + std::string(name); }

uint16_t unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, std::string_view input, int timeoutMs) {
    ProgramResult result;
    int out[2], err[2], in[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return result;
    std::vector<std::string> args{path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    ::close(in[0]);
    if (spawned == 0 && !input.empty()) {
        const ssize_t ignored = ::write(in[1], input.data(), input.size());
        (void)ignored;
    }
    ::close(in[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return result;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && Clock::now() < deadline) {
        if (::poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(got));
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    result.exitCode = waitForExit(pid, open > 0 ? 0 : std::max(100, timeoutMs));
    if (result.exitCode < 0) {
        ::kill(pid, SIGKILL);
        waitForExit(pid, 5000);
    }
    return result;
}

TagsimPeer::TagsimPeer(Setup setup) {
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

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        startError_ = "cannot create a pipe";
        return;
    }
    const std::string program = siblingProgram("tagsim");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The peer ends with the test process, even when a sanitizer stops the
    // test without running destructors.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(out[1], STDOUT_FILENO);
        ::execve(program.c_str(), argv.data(), environ);
        ::_exit(127);
    }
    const int spawned = pid_ > 0 ? 0 : -1;
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        pid_ = -1;
        startError_ = "cannot start " + program;
        return;
    }
    // "tagsim listening on 127.0.0.1:PORT with N tags"
    std::string line;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<size_t>(got));
    }
    ::close(out[0]);
    const size_t at = line.find("listening on ");
    const size_t colon = at == std::string::npos ? std::string::npos : line.find(':', at);
    if (colon == std::string::npos) {
        startError_ = "tagsim did not report its port: \"" + line + "\"";
        return;
    }
    port_ = static_cast<uint16_t>(std::atoi(line.c_str() + colon + 1));
}

TagsimPeer::~TagsimPeer() {
    stop();
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

int TagsimPeer::stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int code = waitForExit(pid_, 5000);
    if (code < 0) {
        ::kill(pid_, SIGKILL);
        code = waitForExit(pid_, 5000);
    }
    pid_ = -1;
    return code;
}

t_serveritem TagsimPeer::server(std::string_view user, std::string_view password) const {
    t_serveritem s{};
    setField(s.ip, "127.0.0.1");
    setField(s.user, user);
    setField(s.password, password);
    s.port = port_;
    return s;
}

void TagsimPeer::setControl(std::string_view text) const {
    // tagsim re-reads the file when its time stamp or size changed; the time
    // stamp is set a second further each time, so that two texts of one
    // size written within the file system's clock tick still differ.
    const std::string path = directory_ + "/control";
    writeWhole(path, text);
    static int64_t generation = 0;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(1000000000 + ++generation);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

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
        if (words >> code >> length >> flag2 && code == command) out.emplace_back(length, flag2);
    }
    return out;
}

size_t TagsimPeer::count(int command) const { return requests(command).size(); }

}  // namespace plantlink::testing
