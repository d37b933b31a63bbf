// The loopback peer of the tests and its stop signal, with real sockets.
#include "platform/testing/loopback_listener.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <condition_variable>
#include <future>
#include <string>
#include <vector>

namespace {

using platform::StopSignal;
using platform::UniqueFd;
using platform::testing::connectLoopback;
using platform::testing::LoopbackListener;
using platform::testing::receiveAll;
using platform::testing::receiveExactly;
using platform::testing::receiveSome;
using platform::testing::sendAll;
using platform::testing::waitReady;

// The span only points into `text`; a temporary passed here lasts until the end of the full
// expression, long enough for a sendAll() call around it.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// What the peer sends until it closes.
std::string readToEnd(const UniqueFd& fd) {
    // Nothing triggers this signal, so the loop ends only at the end of the stream or on an error.
    const StopSignal never;
    std::string text;
    uint8_t buffer[64];
    for (long n; (n = receiveSome(fd.get(), buffer, never)) > 0;) text.append(reinterpret_cast<char*>(buffer), n);
    return text;
}

TEST(StopSignal, TriggeringWakesEveryWaitAndStaysTriggered) {
    StopSignal stop;
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    // `other` is kept open because closing it would make `quiet` readable and end the wait for the
    // wrong reason.
    const UniqueFd quiet(sockets[0]), other(sockets[1]);
    // The wait may begin before or after the trigger; the signal stays triggered, so the result is
    // false either way.
    auto waiting = std::async(std::launch::async, [&] { return waitReady(quiet.get(), POLLIN, stop); });
    EXPECT_TRUE(stop.trigger());
    EXPECT_FALSE(waiting.get());  // woken, and not because the socket was ready
    EXPECT_FALSE(stop.trigger());
    EXPECT_TRUE(stop.triggered());
    // Returns at once with false instead of sleeping for a minute.
    EXPECT_FALSE(stop.sleep(60000));
    EXPECT_FALSE(waitReady(quiet.get(), POLLIN, stop));
}

TEST(StopSignal, AnUntriggeredSignalSleepsTheWholeTime) {
    const StopSignal stop;
    EXPECT_TRUE(stop.sleep(1));
    EXPECT_FALSE(stop.triggered());
}

TEST(LoopbackListener, ServesTheGivenNumberOfConnectionsInTurnThenSaysItIsFinished) {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    int served = 0;
    LoopbackListener::Options options;
    options.connections = 3;
    options.finished = [&] {
        std::lock_guard lock(mutex);
        finished = true;
        changed.notify_all();
    };
    LoopbackListener peer(
        [&](UniqueFd& connection, const StopSignal&) {
            // The serve function runs in the listener's thread while the test reads `served` in
            // its own, hence the lock.
            std::lock_guard lock(mutex);
            sendAll(connection.get(), bytesOf("connection " + std::to_string(++served)));
        },
        options);
    EXPECT_EQ(peer.address(), "127.0.0.1");
    for (int i = 1; i <= 3; ++i) {
        const UniqueFd client = connectLoopback(peer.port());
        ASSERT_TRUE(client);
        // The end of the stream comes when the serve function has returned and its connection is
        // closed, so the clients are served strictly one by one.
        EXPECT_EQ(readToEnd(client), "connection " + std::to_string(i));
    }
    std::unique_lock lock(mutex);
    // The third client can see its connection close before the listening socket does. finished
    // runs after that socket is closed, so the connect below is certain to be refused.
    changed.wait(lock, [&] { return finished; });
    EXPECT_EQ(served, 3);
    EXPECT_FALSE(connectLoopback(peer.port()));  // it no longer listens
}

TEST(LoopbackListener, ThreadPerConnectionServesANewClientWhileAnEarlierOneStaysOpen) {
    LoopbackListener::Options options;
    options.threadPerConnection = true;
    LoopbackListener peer(
        [](UniqueFd& connection, const StopSignal& stop) {
            uint8_t name[1];
            if (!receiveExactly(connection.get(), name, stop)) return;
            sendAll(connection.get(), bytesOf(std::string("hello ") + static_cast<char>(name[0])));
            receiveSome(connection.get(), name, stop);  // until the client closes
        },
        options);
    // Both connect before either sends. The first one's serve waits for its byte, so with a single
    // thread the second would never get its reply.
    const UniqueFd first = connectLoopback(peer.port()), second = connectLoopback(peer.port());
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(sendAll(second.get(), bytesOf("b")));
    // Exactly "hello " and one letter: the connection stays open after the reply, so the test must
    // read by count and not to the end.
    uint8_t reply[7];
    ASSERT_TRUE(receiveAll(second.get(), reply));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), sizeof reply), "hello b");
    ASSERT_TRUE(sendAll(first.get(), bytesOf("a")));
    ASSERT_TRUE(receiveAll(first.get(), reply));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), sizeof reply), "hello a");
}

TEST(LoopbackListener, StoppingEndsAServeThatWaitsForBytesThatNeverCome) {
    std::promise<void> serving;
    std::promise<bool> result;
    // Declared outside the block, as the promises are, so that the client is still open when the
    // peer is destroyed and the receive fails through the stop signal, not the end of the stream.
    UniqueFd client;
    {
        LoopbackListener peer([&](UniqueFd& connection, const StopSignal& stop) {
            serving.set_value();
            uint8_t never[4];
            result.set_value(receiveExactly(connection.get(), never, stop));
        });
        client = connectLoopback(peer.port());
        ASSERT_TRUE(client);
        // Without this wait the destructor could stop the listener before it accepted the client;
        // serve would then never run and `result` would stay unset.
        serving.get_future().wait();
    }  // the destructor stops and joins
    EXPECT_FALSE(result.get_future().get());
}

TEST(LoopbackListener, AClientThatNeverComesEndsTheListenerAfterItsPatience) {
    std::promise<void> finished;
    LoopbackListener::Options options;
    options.connections = 1;
    options.acceptPatienceMs = 1;
    options.finished = [&] { finished.set_value(); };
    LoopbackListener peer([](UniqueFd&, const StopSignal&) { ADD_FAILURE() << "nobody connected"; }, options);
    // Waits while the peer still exists, so it is the 1 ms patience that ends the accept loop and
    // not the destructor's stop.
    finished.get_future().wait();
}

TEST(LoopbackListener, AnAddressThatIsNotDottedIPv4IsRefused) {
    LoopbackListener::Options options;
    options.address = "localhost";
    // The exception leaves the constructor before the listener's thread is started.
    EXPECT_THROW(LoopbackListener([](UniqueFd&, const StopSignal&) {}, options), std::runtime_error);
}

}  // namespace
