#include "tools/tagsim/src/server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "plantlink/core/frame_header.h"
#include "plantlink/core/frame_parser.h"
#include "tools/tagsim/src/handlers.h"
#include "plantlink/core/wire.h"

namespace tagsim {

using namespace plantlink;

namespace {

using Clock = std::chrono::steady_clock;

// How long a connection may still stay silent; -1 without a limit.
struct Deadline {
    Clock::time_point since;
    int limitMs;
    const char* waitingFor;

    // Yields a timeout poll can take as it is: -1 waits without end, and 0 means the limit is used
    // up. With a limit of 10000 ms and 4000 spent, 6000 remain.
    int remainingMs() const {
        if (limitMs <= 0) return -1;
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
        return spent >= limitMs ? 0 : static_cast<int>(limitMs - spent);
    }
};

bool sendBytes(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        // send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished peer into
        // an error instead of a SIGPIPE that would end the process, and the send timeout set by
        // acceptLoop also ends up as a failure here.
        const ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        p += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

// Bytes a faulty link might carry: noise with stray sync bytes and a
// complete sync word followed by junk.
std::vector<uint8_t> garbage(std::mt19937& rng) {
    std::vector<uint8_t> out(23);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    const uint8_t stray[] = {0x5A, 0xA5, 0x5A, 0x00, 0x5A, 0xA5, 0x5A, 0xA5, 0x01, 0x02};
    out.insert(out.begin() + 5, std::begin(stray), std::end(stray));
    return out;
}

}  // namespace

Server::~Server() { stop(); }

bool Server::listen(const std::string& host, uint16_t port, std::string& error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        error = "not a dotted IPv4 address: " + host;
        return false;
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        error = std::string("cannot listen: ") + std::strerror(errno);
        return false;
    }
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return true;
}

void Server::start() { acceptThread_ = std::thread([this] { acceptLoop(); }); }

void Server::stop() {
    if (!stopping_.trigger()) return;
    if (acceptThread_.joinable()) acceptThread_.join();
    {
        std::lock_guard lock(clientsMutex_);
        for (auto& c : clients_) ::shutdown(c->fd, SHUT_RDWR);
    }
    for (auto& c : clients_)
        if (c->thread.joinable()) c->thread.join();
    for (auto& c : clients_) ::close(c->fd);
    clients_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

void Server::reapFinished() {
    std::lock_guard lock(clientsMutex_);
    for (auto it = clients_.begin(); it != clients_.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            ::close((*it)->fd);
            it = clients_.erase(it);
        } else {
            ++it;
        }
    }
}

void Server::acceptLoop() {
    while (!stopping_.triggered()) {
        bool full;
        {
            std::lock_guard lock(clientsMutex_);
            full = static_cast<int>(clients_.size()) >= maxClients_;
        }
        // While every place is taken, newcomers wait in the listen queue
        // until a connection ends (the deadlines see to silent ones).
        pollfd p[2] = {{stopping_.fd(), POLLIN, 0}, {listenFd_, POLLIN, 0}};
        if (::poll(p, full ? 1 : 2, full ? 100 : 1000) < 0 && errno != EINTR) break;
        reapFinished();
        if (p[0].revents != 0) break;
        if (full || (p[1].revents & POLLIN) == 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(clientsMutex_);
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A peer that never reads cannot hold a connection's thread forever.
        if (ctx_.frameTimeoutMs > 0) {
            const timeval limit{ctx_.frameTimeoutMs / 1000, (ctx_.frameTimeoutMs % 1000) * 1000};
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        Client& ref = *client;
        clients_.push_back(std::move(client));
        ref.thread = std::thread([this, &ref] {
            serve(ref);
            ref.done = true;
        });
    }
}

void Server::serve(Client& client) {
    ctx_.connections++;
    Session session;
    session.connectionId = ctx_.nextConnectionId++;
    if (ctx_.verbose) std::fprintf(stderr, "tagsim: connection %d opened\n", session.connectionId);
    std::mt19937 rng(static_cast<unsigned>(session.connectionId));
    CFrameParser parser;
    std::vector<uint8_t> chunk(65536);
    bool open = true;
    auto lastRequest = Clock::now();
    auto frameStart = Clock::now();
    bool inFrame = false;
    while (open && !stopping_.triggered()) {
        const bool partial = parser.collecting() || parser.pendingBytes() > 0;
        if (partial && !inFrame) frameStart = Clock::now();
        inFrame = partial;
        const Deadline deadline = inFrame ? Deadline{frameStart, ctx_.frameTimeoutMs, "the rest of a frame"}
                                  : session.loggedIn ? Deadline{lastRequest, ctx_.idleTimeoutMs, "a request"}
                                                     : Deadline{lastRequest, ctx_.loginTimeoutMs, "a login"};
        const int wait = deadline.remainingMs();
        if (wait == 0) {
            if (ctx_.verbose)
                std::fprintf(stderr, "tagsim: connection %d closed: no %s within %d ms\n", session.connectionId,
                             deadline.waitingFor, deadline.limitMs);
            break;
        }
        pollfd p{client.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;  // the deadline is judged above
        const ssize_t n = ::recv(client.fd, chunk.data(), chunk.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::span<const uint8_t> input(chunk.data(), static_cast<size_t>(n));
        for (;;) {
            const auto status = parser.feed(input);
            input = {};
            if (status != CFrameParser::Status::Complete) {
                if (status == CFrameParser::Status::Failed) open = false;
                break;
            }
            const auto frame = parser.frame();
            Request request;
            request.command = frameCommand(frame);
            request.flag2 = frameFlag2(frame);
            request.payload = framePayload(frame);

            for (const auto& problem : ctx_.faults.pollControlFile(ctx_.settings, false))
                std::fprintf(stderr, "tagsim: %s\n", problem.c_str());
            std::string detail;
            Reply reply = handleRequest(ctx_, session, request, detail);
            lastRequest = Clock::now();
            inFrame = false;
            ctx_.record(std::to_string(request.command) + " " + std::to_string(frame.size()) + " " +
                        std::to_string(request.flag2) + (detail.empty() ? "" : " " + detail));
            if (ctx_.verbose)
                std::fprintf(stderr, "tagsim: connection %d command %u length %zu -> %u result %u\n",
                             session.connectionId, request.command, frame.size(), reply.command, reply.result);
            parser.resetFrame();

            std::vector<FaultKind> faults;
            int trickleMs = 0;
            for (const FaultRule& rule : ctx_.faults.takeRules(request.command)) {
                faults.push_back(rule.kind);
                if (rule.kind == FaultKind::Trim) reply.payload.truncate(static_cast<size_t>(rule.size));
                if (rule.kind == FaultKind::Trickle) trickleMs = rule.size;
                if (rule.kind == FaultKind::Extra) reply.payload.appendZeros(1);
            }
            auto has = [&](FaultKind k) { return std::find(faults.begin(), faults.end(), k) != faults.end(); };
            if (has(FaultKind::Silence)) continue;
            CByteBuffer out;
            uint8_t command = reply.command;
            if (has(FaultKind::WrongCommand)) command = static_cast<uint8_t>(command + 1);
            if (!buildFrame(out, command, reply.payload.bytes(), 0, reply.flag2, reply.result)) {
                buildFrame(out, reply.command, {}, 0, 0, E_QVTE_MEMORY);
            }
            std::vector<uint8_t> bytes;
            if (has(FaultKind::Garbage)) bytes = garbage(rng);
            if (has(FaultKind::BadCrc)) {
                std::vector<uint8_t> bad(out.data(), out.data() + kHeaderSize);
                bad[12] ^= 0xFF;
                bytes.insert(bytes.end(), bad.begin(), bad.end());
                bytes.insert(bytes.end(), {0x11, 0x22, 0x33});
            }
            bytes.insert(bytes.end(), out.data(), out.data() + out.size());
            if (has(FaultKind::Close)) {
                sendBytes(client.fd, bytes.data(), bytes.size() - out.size() / 2 - 1);
                open = false;
                break;
            }
            if (has(FaultKind::Trickle)) {
                for (size_t i = 0; i < bytes.size() && open; ++i) {
                    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(trickleMs));
                    open = sendBytes(client.fd, &bytes[i], 1);
                }
            } else if (has(FaultKind::Split)) {
                for (size_t i = 0; i < bytes.size() && open; ++i) {
                    open = sendBytes(client.fd, &bytes[i], 1);
                    if (i < 256) usleep(200);  // keep the first segments apart
                }
            } else {
                open = sendBytes(client.fd, bytes.data(), bytes.size());
            }
            if (!open) break;
        }
    }
    ::shutdown(client.fd, SHUT_RDWR);
    ctx_.connections--;
    if (ctx_.verbose) std::fprintf(stderr, "tagsim: connection %d closed\n", session.connectionId);
}

}  // namespace tagsim
