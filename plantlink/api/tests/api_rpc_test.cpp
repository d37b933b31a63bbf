// The generic call stream: sizes, compression, reply forms and the mode
// rules, against tagsim as a real process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plantlink/api/tests/api_fixture.h"
#include "plantlink/core/commands.h"

using namespace plantlink;
using namespace plantlink::testing;

namespace {

class ApiRpc : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        ASSERT_EQ(qvt_rpc_create(handle_, &stream_), 0);
    }
    void TearDown() override {
        qvt_rpc_destroy(stream_);
        ApiTest::TearDown();
    }
    int32_t size() const {
        int32_t n = -1;
        qvt_rpc_size(stream_, &n);
        return n;
    }
    std::string readAll() {
        std::string out(static_cast<size_t>(size()) + 16, '\0');
        int32_t n = static_cast<int32_t>(out.size());
        if (qvt_rpc_read(stream_, out.data(), &n) != 0) return "<not readable>";
        out.resize(static_cast<size_t>(n));
        return out;
    }
    QVT_STREAM stream_ = nullptr;
};

std::string pattern(size_t n) {
    std::string s;
    for (size_t i = 0; s.size() < n; ++i) s += "arg" + std::to_string(i % 10) + ";";
    s.resize(n);
    return s;
}

}  // namespace

TEST_F(ApiRpc, StreamsOf1023And1024Bytes) {
    const std::string small = pattern(1023);
    ASSERT_EQ(qvt_rpc_write(stream_, small.data(), 1023), 0);
    ASSERT_EQ(qvt_rpc_call(stream_, "echo"), 0);
    EXPECT_EQ(peer_.requests(CMD_RPC_CALL).back().first, 16u + 100 + 1023);  // sent as it is
    EXPECT_EQ(readAll(), small);

    ASSERT_EQ(qvt_rpc_clear(stream_), 0);
    const std::string large = pattern(1024);
    ASSERT_EQ(qvt_rpc_write(stream_, large.data(), 1024), 0);
    ASSERT_EQ(qvt_rpc_call(stream_, "echo"), 0);
    EXPECT_LT(peer_.requests(CMD_RPC_CALL).back().first, 16u + 100 + 1024);  // compressed
    int32_t position = -1;
    ASSERT_EQ(qvt_rpc_position(stream_, &position), 0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(readAll(), large);  // the reply came back compressed too

    // A large result stream.
    ASSERT_EQ(qvt_rpc_clear(stream_), 0);
    const int32_t wanted = 3 << 20;
    ASSERT_EQ(qvt_rpc_write(stream_, &wanted, 4), 0);
    ASSERT_EQ(qvt_rpc_call(stream_, "large"), 0);
    EXPECT_EQ(size(), wanted);
}

TEST_F(ApiRpc, ReplyFormsAndModes) {
    // 116 bytes (an empty result): read mode, empty, byte 11.
    ASSERT_EQ(qvt_rpc_call(stream_, "echo"), 0);
    EXPECT_EQ(size(), 0);
    EXPECT_EQ(qvt_rpc_write(stream_, "x", 1), E_APIE_MEMORY);  // read-only now
    char b[4];
    int32_t n = 4;
    EXPECT_EQ(qvt_rpc_read(stream_, b, &n), 0);
    EXPECT_EQ(n, 0);  // reading past the end: nothing, no failure

    // 16 bytes: byte 11; the arguments are gone, the mode stays.
    ASSERT_EQ(qvt_rpc_clear(stream_), 0);
    ASSERT_EQ(qvt_rpc_write(stream_, "abc", 3), 0);
    EXPECT_EQ(qvt_rpc_call(stream_, "fail"), E_DBERR_FAIL);
    EXPECT_EQ(size(), 0);
    EXPECT_EQ(qvt_rpc_write(stream_, "d", 1), 0);  // still writable
    n = 4;
    EXPECT_EQ(qvt_rpc_read(stream_, b, &n), E_APIE_BADREPLY);  // write-only: a read after a write
    EXPECT_EQ(qvt_rpc_call(stream_, "no.such.call"), E_DBERR_NOINTERFACE);

    // 17 to 115 bytes: malformed, stream emptied.
    ASSERT_EQ(qvt_rpc_write(stream_, "abc", 3), 0);
    peer_.setControl("trim50 100 1\n");
    EXPECT_EQ(qvt_rpc_call(stream_, "echo"), E_APIE_BADREPLY);
    EXPECT_EQ(size(), 0);

    // Another reply command with a result: read mode, empty, byte 11.
    ASSERT_EQ(qvt_rpc_write(stream_, "abc", 3), 0);
    peer_.setControl("wrongcmd 100 1\n");
    EXPECT_EQ(qvt_rpc_call(stream_, "echo"), 0);
    EXPECT_EQ(size(), 0);
    EXPECT_EQ(qvt_rpc_write(stream_, "x", 1), E_APIE_MEMORY);

    // A second call on a stream still holding results cannot store the new
    // ones: reported, not passed off as success.
    ASSERT_EQ(qvt_rpc_clear(stream_), 0);
    ASSERT_EQ(qvt_rpc_write(stream_, "abc", 3), 0);
    ASSERT_EQ(qvt_rpc_call(stream_, "echo"), 0);
    EXPECT_EQ(qvt_rpc_call(stream_, "echo"), E_APIE_MEMORY);
    EXPECT_EQ(size(), 0);

    // A link failure leaves the stream as it was.
    ASSERT_EQ(qvt_rpc_clear(stream_), 0);
    ASSERT_EQ(qvt_rpc_write(stream_, "keep", 4), 0);
    peer_.setControl("close 100 1\n");
    EXPECT_EQ(qvt_rpc_call(stream_, "echo"), E_APIE_CONNECT);
    EXPECT_EQ(size(), 4);
}

TEST_F(ApiRpc, ArgumentsAndSeeking) {
    EXPECT_EQ(qvt_rpc_call(stream_, ""), E_APIE_MEMORY);
    EXPECT_EQ(qvt_rpc_call(stream_, nullptr), E_APIE_MEMORY);
    EXPECT_EQ(qvt_rpc_call(stream_, std::string(80, 'n').c_str()), E_APIE_MEMORY);  // would not fit its field
    EXPECT_EQ(peer_.count(CMD_RPC_CALL), 0u);

    ASSERT_EQ(qvt_rpc_write(stream_, "0123456789", 10), 0);
    ASSERT_EQ(qvt_rpc_call(stream_, "echo"), 0);
    int32_t position = -1;
    EXPECT_EQ(qvt_rpc_seek(stream_, 4, 0), 0);
    EXPECT_EQ(qvt_rpc_seek(stream_, 5, 2), 0);  // positive from the end: unchanged
    qvt_rpc_position(stream_, &position);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(qvt_rpc_seek(stream_, -3, 2), 0);
    qvt_rpc_position(stream_, &position);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(qvt_rpc_seek(stream_, 0, 3), E_APIE_BADREPLY);
    char b[8] = {};
    int32_t n = 8;
    ASSERT_EQ(qvt_rpc_read(stream_, b, &n), 0);
    EXPECT_EQ(std::string(b, static_cast<size_t>(n)), "789");
    EXPECT_EQ(qvt_rpc_write(stream_, nullptr, 3), E_APIE_MEMORY);
    EXPECT_EQ(qvt_rpc_read(stream_, b, nullptr), E_APIE_MEMORY);
}

TEST_F(ApiRpc, AStreamOutlivingItsHandleCanNoLongerCall) {
    QVT_STREAM orphan = nullptr;
    ASSERT_EQ(qvt_rpc_create(handle_, &orphan), 0);
    ASSERT_EQ(qvt_rpc_write(orphan, "x", 1), 0);
    ASSERT_EQ(QVT_Close(handle_), 0);
    handle_ = nullptr;
    EXPECT_EQ(qvt_rpc_call(orphan, "echo"), E_APIE_HANDLE);
    int32_t n = 0;
    EXPECT_EQ(qvt_rpc_size(orphan, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(qvt_rpc_destroy(orphan), 0);
}
