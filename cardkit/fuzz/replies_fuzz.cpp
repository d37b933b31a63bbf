// A card that answers every command with the fuzz input: the library's
// exported calls read replies of any length and content from a real loopback
// connection into reply areas of every size, and nothing is written past
// them. Byte 0 picks the call, byte 1 the caller's reply capacity, the rest
// is what the card sends before it closes the connection. The card answers
// in a thread of its own that serves every input in turn: a new thread per
// input cost more than the calls themselves.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "cardkit.h"

namespace {

// Guard bytes behind the caller's reply area.
constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xA7;

class Card {
public:
    Card() {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listenFd_, 4) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    int port() const { return port_; }

    // Has the card's thread answer the next client with `reply`, while the
    // caller's thread lets the library talk; finished() waits until the card
    // has hung up.
    void answerNext(std::span<const uint8_t> reply) {
        std::lock_guard lock(mutex_);
        reply_ = reply;
        pending_ = true;
        changed_.notify_all();
    }
    void finished() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_; });
    }

private:
    void serve() {
        for (;;) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return pending_; });
            const std::span<const uint8_t> reply = reply_;
            lock.unlock();
            answerOnce(reply);
            lock.lock();
            pending_ = false;
            changed_.notify_all();
        }
    }

    // Accepts one client, waits for its first command, answers with `reply`
    // and hangs up.
    void answerOnce(std::span<const uint8_t> reply) const {
        pollfd waiting{listenFd_, POLLIN, 0};
        if (::poll(&waiting, 1, 2000) <= 0) return;  // the client never came
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        pollfd p{fd, POLLIN, 0};
        char request[4096];
        if (::poll(&p, 1, 2000) > 0 && ::recv(fd, request, sizeof request, 0) > 0)
            [[maybe_unused]] ssize_t sent = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    int listenFd_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::span<const uint8_t> reply_;
    bool pending_ = false;
    std::thread thread_;  // runs until the process ends
};

Card& card() {
    static Card* instance = [] {
        InitSdk();
        return new Card;
    }();
    return *instance;
}

void checkGuard(const std::vector<char>& area, size_t capacity) {
    for (size_t i = capacity; i < area.size(); ++i)
        if (static_cast<uint8_t>(area[i]) != kGuardByte) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Card& peer = card();
    const uint8_t call = data[0] % 6;
    // Small areas, and the screen tool's 40,960 bytes.
    const size_t capacity = data[1] == 0xFF ? 40960 : 1 + data[1];
    const std::span<const uint8_t> reply(data + 2, size - 2);

    peer.answerNext(reply);
    const int32_t handle = CreateClient("127.0.0.1", peer.port());
    if (handle > 0) {
        SDK_AREA area{};
        area.mode = static_cast<uint8_t>(size);
        area.dataId = 7;
        switch (call) {
        case 0: {
            std::vector<char> into(capacity + kGuard, static_cast<char>(kGuardByte));
            int32_t got = static_cast<int32_t>(capacity);
            const int32_t rc = CARD_Get_Info_Cmd(handle, "Heart Pack \n", 12, into.data(), &got);
            if (rc == 0 && (got < 0 || static_cast<size_t>(got) > capacity)) std::abort();
            checkGuard(into, capacity);
            break;
        }
        case 1: SCREEN_SendDynamicArea(handle, SDK_NO_FOLLOW_UP, area, "12.5"); break;
        case 2: SCREEN_SendDynamicArea(handle, 3, area, "text"); break;
        case 3: SCREEN_DelDynamicArea(handle, 2); break;
        case 4: SCREEN_SendDynamicCmd(handle, 0, 0, "led dtm data 1 5\n"); break;
        default: CARD_Set_Info_Cmd(handle, 1, "abc", 3); break;
        }
        Destroy(handle);
    }
    peer.finished();
    return 0;
}
