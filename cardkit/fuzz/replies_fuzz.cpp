// A card that answers every command with the fuzz input: the library's
// exported calls read replies of any length and content from a real loopback
// connection into reply areas of every size, and nothing is written past
// them. Byte 0 picks the call, byte 1 the caller's reply capacity, the rest
// is what the card sends before it closes the connection. The card answers
// in the thread of one loopback listener that serves every input in turn: a
// new thread per input cost more than the calls themselves.
#include <sys/socket.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <span>
#include <vector>

#include "cardkit.h"
#include "platform/testing/loopback_listener.h"

namespace {

// Guard bytes behind the caller's reply area.
constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xA7;

// Answers each client of an input in the listener's thread: waits for its
// first command, sends the reply and hangs up. A client that comes while no
// reply is pending is hung up on at once.
class Card {
public:
    int port() const { return listener_.port(); }

    // Has the card answer the next client with `reply`, while the caller's
    // thread lets the library talk; finished() waits until the card has hung
    // up on it.
    void answerNext(std::span<const uint8_t> reply) {
        std::lock_guard lock(mutex_);
        reply_ = reply;
        pending_ = true;
    }
    void finished() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_; });
    }

private:
    void answer(int fd, const platform::StopSignal& stop) {
        std::unique_lock lock(mutex_);
        if (!pending_) return;
        const std::span<const uint8_t> reply = reply_;
        lock.unlock();
        uint8_t request[4096];
        if (platform::testing::receiveSome(fd, request, stop, 2000) > 0) platform::testing::sendAll(fd, reply);
        ::shutdown(fd, SHUT_RDWR);
        lock.lock();
        pending_ = false;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::span<const uint8_t> reply_;
    bool pending_ = false;
    platform::testing::LoopbackListener listener_{  // last: its thread uses the members above
        [this](platform::UniqueFd& connection, const platform::StopSignal& stop) { answer(connection.get(), stop); }};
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
        peer.finished();
    }
    return 0;
}
