// Frame header, byte buffer and frame parser.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>

#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/crc32.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/frame_parser.h"
#include "plantlink/tests/support/bytes.h"

using namespace plantlink;
using plantlink::testing::ByteString;

namespace {

// Builds frames and damaged byte streams by hand and checks how headers are made and validated,
// how the byte buffer grows, and how the parser cuts frames out of a stream. A frame is a 16-byte
// header with a sync word, length, command and checksum, followed by the payload; its length
// counts both. The parser is driven by feed() until it stops returning Complete, with an empty
// chunk to ask for the next frame in bytes it already has. A delivered frame may be a view into
// the caller's chunk, so several tests destroy or overwrite that chunk to check when its bytes
// have been copied. Checksums are compared with zlib.
std::vector<uint8_t> frameWith(uint8_t command, std::vector<uint8_t> payload, uint8_t result = 0) {
    ByteString b;
    b.header(static_cast<uint32_t>(16 + payload.size()), command, 0, result).append(payload);
    return b.bytes;
}

// std::span has no comparison operator, so the bytes are copied into a vector for EXPECT_EQ to
// compare by content.
std::vector<uint8_t> toVector(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(FrameHeader, IdleRequestIsTheKnownSixteenBytes) {
    CByteBuffer out;
    ASSERT_TRUE(buildFrame(out, CMD_IDLE, {}));
    // Numbers are little-endian: the length 16 is 10 00 00 00. The last four bytes are the
    // checksum over the twelve before them.
    const std::vector<uint8_t> expected{0x5A, 0xA5, 0x5A, 0xA5, 0x10, 0x00, 0x00, 0x00,
                                        0x5B, 0x00, 0x00, 0x00, 0xA2, 0x0A, 0x01, 0x4D};
    EXPECT_EQ(toVector(out.bytes()), expected);
}

TEST(FrameHeader, DecodeChecksSyncCrcAndLength) {
    const auto good = ByteString().header(20, 155, 1, 7).bytes;
    auto h = decodeHeader(good);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->length, 20u);
    EXPECT_EQ(h->command, 155);
    EXPECT_EQ(h->flag2, 1);
    EXPECT_EQ(h->result, 7);
    // The last argument makes ByteString write a wrong checksum, with the other fields the same as
    // in a valid header.
    EXPECT_FALSE(decodeHeader(ByteString().header(20, 155, 0, 0, true).bytes));
    // The limit is inclusive: a header announcing exactly kMaxFrameLength is accepted, and one
    // byte more is refused although its checksum is right.
    EXPECT_TRUE(decodeHeader(ByteString().header(kMaxFrameLength, 1).bytes));
    EXPECT_FALSE(decodeHeader(ByteString().header(kMaxFrameLength + 1, 1).bytes));
    // A checksummed header announcing less than itself cannot start a frame.
    EXPECT_TRUE(headerChecksumValid(ByteString().header(15, 1).bytes));
    // The smallest length is 16, a header with no payload. With 15 the payload size would come out
    // as -1.
    EXPECT_FALSE(decodeHeader(ByteString().header(15, 1).bytes));
    auto wrongSync = good;
    wrongSync[0] = 0x5B;
    EXPECT_FALSE(decodeHeader(wrongSync));
}

TEST(FrameHeader, BuildRefusesPayloadBeyondTheFrameLimit) {
    CByteBuffer out;
    std::vector<uint8_t> payload(kMaxPayload, 0x11);
    ASSERT_TRUE(buildFrame(out, 65, payload));
    EXPECT_EQ(out.size(), kMaxFrameLength);
    payload.push_back(0);
    EXPECT_FALSE(buildFrame(out, 65, payload));
    // A refusal also removes the frame built earlier in the same buffer, so a caller that ignores
    // the result has no old frame left to send.
    EXPECT_EQ(out.size(), 0u);
}

TEST(ByteBuffer, GrowsInStepsAndStopsAtTheLimit) {
    CByteBuffer b;
    ASSERT_TRUE(b.append("x", 1));
    EXPECT_EQ(b.capacity(), CByteBuffer::kGrowthStep);
    // Two whole steps and 5 bytes need a third step. Together with the step from the first append
    // that makes four.
    std::vector<uint8_t> big(CByteBuffer::kGrowthStep * 2 + 5, 1);
    ASSERT_TRUE(b.append(big));
    // An append longer than a step grows by step * (length / step + 1).
    EXPECT_EQ(b.capacity(), CByteBuffer::kGrowthStep + CByteBuffer::kGrowthStep * 3);
    b.clear();
    EXPECT_EQ(b.capacity(), CByteBuffer::kGrowthStep * 4);  // 64 KiB is kept
    ASSERT_TRUE(b.appendZeros(CByteBuffer::kMaxSize));
    // Growth is cut off at kMaxSize, even though rounding up to whole steps could ask for more.
    EXPECT_EQ(b.capacity(), CByteBuffer::kMaxSize);
    EXPECT_FALSE(b.append("y", 1));
    // A failed append leaves the size and so the content as they were; nothing is added in part.
    EXPECT_EQ(b.size(), CByteBuffer::kMaxSize);
    b.clear();
    EXPECT_EQ(b.capacity(), 0u);  // storage beyond 64 KiB is released
    EXPECT_FALSE(b.appendZeros(CByteBuffer::kMaxSize + 1));
    EXPECT_TRUE(b.empty());
}

TEST(ByteBuffer, ConsumeAndTruncate) {
    CByteBuffer b;
    b.append("abcdef", 6);
    b.consume(2);
    EXPECT_EQ(std::string(b.bytes().begin(), b.bytes().end()), "cdef");
    b.truncate(3);
    EXPECT_EQ(std::string(b.bytes().begin(), b.bytes().end()), "cde");
    // Consuming more than is there empties the buffer. The size must not wrap around below zero.
    b.consume(10);
    EXPECT_TRUE(b.empty());
}

TEST(FrameParser, FindsTheFrameBehindGarbage) {
    auto frame = frameWith(155, {1, 2, 3, 4});
    // The garbage holds sync words that break off after three and after two bytes. Its last 0x5A
    // stands right before the real sync word, so a parser that drops a whole candidate on a
    // mismatch would lose the start of the frame.
    std::vector<uint8_t> stream{0x00, 0x5A, 0xA5, 0x5A, 0x13, 0x5A, 0xA5, 0x99, 0x5A};
    stream.insert(stream.end(), frame.begin(), frame.end());
    CFrameParser p;
    ASSERT_EQ(p.feed(stream), CFrameParser::Status::Complete);
    EXPECT_EQ(toVector(p.frame()), frame);
}

TEST(FrameParser, ReassemblesOneByteChunks) {
    std::vector<uint8_t> payload(300);
    // The values wrap after 255, so the 300 bytes run from 0 to 255 and on from 0 to 43.
    std::iota(payload.begin(), payload.end(), 0);
    auto frame = frameWith(129, payload);
    std::vector<uint8_t> stream{0xEE, 0xEE, 0x5A};
    stream.insert(stream.end(), frame.begin(), frame.end());
    CFrameParser p;
    // The last byte is held back, so an earlier Complete would mean that the parser delivers a
    // frame with bytes missing.
    for (size_t i = 0; i + 1 < stream.size(); ++i)
        ASSERT_EQ(p.feed({&stream[i], 1}), CFrameParser::Status::NeedMore) << i;
    ASSERT_EQ(p.feed({&stream.back(), 1}), CFrameParser::Status::Complete);
    EXPECT_EQ(toVector(p.frame()), frame);
}

TEST(FrameParser, SkipsAHeaderWithAWrongChecksum) {
    auto good = frameWith(150, {9, 9});
    ByteString b;
    // The broken header announces 18 bytes, so believing it would swallow the two stray ones.
    // Those two, 5A A5, also form a full sync word with the first half of the real one, two bytes
    // too early. After that false match fails its checksum the parser must move on by small steps
    // to reach the real frame.
    b.header(18, 150, 0, 0, true).raw({0x5A, 0xA5}).append(good);
    CFrameParser p;
    ASSERT_EQ(p.feed(b.bytes), CFrameParser::Status::Complete);
    EXPECT_EQ(toVector(p.frame()), good);
}

TEST(FrameParser, RefusesAFrameAnnouncingMoreThanTheLimit) {
    auto good = frameWith(150, {});
    ByteString b;
    // The checksum is right here, so only the length check keeps the parser from waiting for a
    // frame that large.
    b.header(kMaxFrameLength + 1, 150).zeros(8).append(good);
    CFrameParser p;
    ASSERT_EQ(p.feed(b.bytes), CFrameParser::Status::Complete);
    EXPECT_EQ(toVector(p.frame()), good);
    // Alone, such a header never starts collecting.
    CFrameParser q;
    EXPECT_EQ(q.feed(ByteString().header(kMaxFrameLength + 1, 150).zeros(100).bytes), CFrameParser::Status::NeedMore);
    // Had it begun to collect, the parser would have reserved room for the announced length and
    // taken later frames as payload.
    EXPECT_FALSE(q.collecting());
}

TEST(FrameParser, KeepsSurplusBytesForTheNextFrame) {
    auto first = frameWith(155, {1, 0, 0, 0});
    auto second = frameWith(156, {2, 0, 0, 0});
    std::vector<uint8_t> stream = first;
    // Only 10 bytes of the second frame arrive. They contain its sync word but not the whole
    // header, so they cannot be judged yet and have to wait.
    stream.insert(stream.end(), second.begin(), second.begin() + 10);
    CFrameParser p;
    ASSERT_EQ(p.feed(stream), CFrameParser::Status::Complete);
    EXPECT_EQ(toVector(p.frame()), first);
    // resetFrame drops the delivered frame but not the bytes behind it, which belong to the next
    // one.
    p.resetFrame();
    EXPECT_EQ(p.pendingBytes(), 10u);
    ASSERT_EQ(p.feed({second.data() + 10, second.size() - 10}), CFrameParser::Status::Complete);
    EXPECT_EQ(toVector(p.frame()), second);
}

TEST(FrameParser, SurplusWhileCollectingIsKept) {
    std::vector<uint8_t> payload(40, 7);
    auto first = frameWith(140, payload);
    auto second = frameWith(141, {});
    CFrameParser p;
    // The frame has 56 bytes. The first 20 include the complete header, so the parser knows the
    // length and is collecting the remaining 36.
    ASSERT_EQ(p.feed({first.data(), 20}), CFrameParser::Status::NeedMore);
    EXPECT_TRUE(p.collecting());
    std::vector<uint8_t> rest(first.begin() + 20, first.end());
    rest.insert(rest.end(), second.begin(), second.end());
    ASSERT_EQ(p.feed(rest), CFrameParser::Status::Complete);
    EXPECT_EQ(toVector(p.frame()), first);
    // The chunk held 36 bytes for the first frame and 16 more. Collecting must stop at the
    // announced length and leave those 16 pending.
    EXPECT_EQ(p.pendingBytes(), second.size());
}

TEST(FrameParser, GarbageAloneKeepsOnlyThreeBytes) {
    std::vector<uint8_t> noise(5000, 0x33);
    CFrameParser p;
    EXPECT_EQ(p.feed(noise), CFrameParser::Status::NeedMore);
    // The sync word has four bytes, so at most three at the end of the noise could be the start of
    // one. Keeping no more than that bounds the memory used on a stream without frames.
    EXPECT_EQ(p.pendingBytes(), 3u);
    // A sync word near the end waits for the rest of its header.
    std::vector<uint8_t> tail(20, 0x44);
    tail.insert(tail.end(), {0x5A, 0xA5, 0x5A, 0xA5, 0x20});
    EXPECT_EQ(p.feed(tail), CFrameParser::Status::NeedMore);
    // The three bytes kept before and the 20 bytes of noise are gone. What is pending starts at
    // the sync word.
    EXPECT_EQ(p.pendingBytes(), 5u);
}

TEST(Crc32, ShortAndLongInputsAgreeWithZlib) {
    std::mt19937 rng(7);
    // Three times the limit covers lengths on both sides of the switch, and the limit itself,
    // where an off-by-one in choosing the method would show.
    std::vector<uint8_t> data(3 * kTableCrcLimit);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    // Every length around the point where the table gives way to zlib.
    for (size_t n = 0; n <= data.size(); ++n) {
        const auto expected = static_cast<uint32_t>(::crc32(0, data.data(), static_cast<uInt>(n)));
        EXPECT_EQ(crc32Of({data.data(), n}), expected) << n;
    }
}

TEST(Crc32, HeaderChecksumAgreesWithZlib) {
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        uint8_t bytes[12];
        for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        EXPECT_EQ(headerChecksum(bytes), static_cast<uint32_t>(::crc32(0, bytes, sizeof bytes))) << round;
        const uint8_t sync[4] = {0x5A, 0xA5, 0x5A, 0xA5};
        std::memcpy(bytes, sync, sizeof sync);
        EXPECT_EQ(headerChecksumBehindSync(bytes), static_cast<uint32_t>(::crc32(0, bytes, sizeof bytes))) << round;
    }
}

TEST(FrameParser, ManyFramesInOneChunkComeOutInOrder) {
    std::vector<uint8_t> stream;
    std::vector<std::vector<uint8_t>> frames;
    for (uint8_t i = 0; i < 40; ++i) {
        // The payloads grow by 3 bytes from one frame to the next, starting with none, so the
        // frame boundaries fall at changing offsets.
        frames.push_back(frameWith(static_cast<uint8_t>(130 + i % 5), std::vector<uint8_t>(i * 3u, i)));
        if (i % 3 == 0) stream.insert(stream.end(), {0x5A, 0xA5, 0x5A, 0x01});  // garbage between some
        stream.insert(stream.end(), frames.back().begin(), frames.back().end());
    }
    CFrameParser p;
    size_t found = 0;
    std::span<const uint8_t> chunk(stream);
    // The first call passes the whole stream, and the later ones pass an empty chunk. Passing the
    // stream again would add its bytes a second time.
    while (p.feed(chunk) == CFrameParser::Status::Complete) {
        ASSERT_LT(found, frames.size());
        EXPECT_EQ(toVector(p.frame()), frames[found]) << found;
        // The command is at offset 8 of a frame, behind the sync word and the length.
        EXPECT_EQ(p.header().command, frames[found][8]);
        EXPECT_EQ(p.header().length, frames[found].size());
        ++found;
        chunk = {};  // the rest is already kept
    }
    EXPECT_EQ(found, frames.size());
    EXPECT_EQ(p.pendingBytes(), 0u);
}

TEST(FrameParser, RestOfAFrameReceivedStraightIntoIt) {
    std::vector<uint8_t> payload(5000);
    std::iota(payload.begin(), payload.end(), 0);
    const auto frame = frameWith(160, payload, 3);
    CFrameParser p;
    ASSERT_EQ(p.feed({frame.data(), 100}), CFrameParser::Status::NeedMore);
    ASSERT_TRUE(p.collecting());
    size_t at = 100;
    // Pieces of varying size, as recv() would deliver them.
    for (size_t piece : {1u, 999u, 2500u}) {
        const auto room = p.spaceForRest();
        // The space is exactly what the frame still lacks: 5016 - 100 = 4916 bytes at first. A
        // recv() into it therefore cannot run into the next frame.
        ASSERT_EQ(room.size(), frame.size() - at);
        std::copy_n(frame.begin() + static_cast<long>(at), piece, room.begin());
        // The parser cannot see how much was written into the space, so it has to be told. The
        // pieces add up to 3500 bytes, which leaves 1416 for the last step.
        ASSERT_EQ(p.collected(piece), CFrameParser::Status::NeedMore);
        at += piece;
    }
    const auto room = p.spaceForRest();
    ASSERT_EQ(room.size(), frame.size() - at);
    std::copy(frame.begin() + static_cast<long>(at), frame.end(), room.begin());
    ASSERT_EQ(p.collected(room.size()), CFrameParser::Status::Complete);
    EXPECT_EQ(p.header().result, 3);
    // Taking the frame hands over its bytes; the parser starts afresh.
    CByteBuffer reply;
    reply.append("old", 3);
    p.takeFrame(reply);
    // takeFrame replaces what was in the buffer. The earlier "old" must not stand in front of the
    // frame.
    EXPECT_EQ(toVector(reply.bytes()), frame);
    EXPECT_FALSE(p.collecting());
    // Outside a frame there is no known rest, so no space is offered and new bytes have to go
    // through feed().
    EXPECT_TRUE(p.spaceForRest().empty());
    const auto next = frameWith(161, {1});
    ASSERT_EQ(p.feed(next), CFrameParser::Status::Complete);
    EXPECT_EQ(toVector(p.frame()), next);
}

namespace {

// Frames of varying size with garbage (sync-word look-alikes among it)
// between some of them.
std::vector<uint8_t> mixedStream(std::vector<std::vector<uint8_t>>& frames) {
    std::mt19937 rng(11);
    std::vector<uint8_t> stream;
    for (uint8_t i = 0; i < 60; ++i) {
        std::vector<uint8_t> payload(rng() % 700);
        for (auto& b : payload) b = static_cast<uint8_t>(rng());
        frames.push_back(frameWith(static_cast<uint8_t>(130 + i % 7), payload));
        // The garbage restarts a sync word inside a broken one and ends with 0x5A directly before
        // the real frame, so both overlaps have to be resolved.
        if (i % 4 == 1) stream.insert(stream.end(), {0x5A, 0xA5, 0x5A, 0x5A, 0xA5, 0x33, 0x5A});
        stream.insert(stream.end(), frames.back().begin(), frames.back().end());
    }
    return stream;
}

}  // namespace

// A receiver reads into one buffer and overwrites it with the next read as
// soon as the parser asks for more: frames that straddle two reads and the
// bytes behind a delivered frame must have been taken out of it by then.
TEST(FrameParser, OneReusedReceiveBufferYieldsEveryFrame) {
    std::vector<std::vector<uint8_t>> frames;
    const auto stream = mixedStream(frames);
    // The sizes include single bytes, exactly one header, one byte more than a header, and reads
    // large enough to hold several frames.
    for (size_t readSize : {1u, 7u, 16u, 17u, 300u, 1000u, 4096u}) {
        CFrameParser p;
        std::vector<uint8_t> buffer(readSize);
        size_t found = 0;
        for (size_t at = 0; at < stream.size(); at += readSize) {
            const size_t n = std::min(readSize, stream.size() - at);
            std::copy_n(stream.begin() + static_cast<long>(at), n, buffer.begin());
            std::span<const uint8_t> chunk(buffer.data(), n);
            CFrameParser::Status status;
            // The frames in a chunk have to be drained until NeedMore before the buffer may be
            // reused, because a delivered frame may still lie in it.
            while ((status = p.feed(chunk)) == CFrameParser::Status::Complete) {
                ASSERT_LT(found, frames.size());
                EXPECT_EQ(toVector(p.frame()), frames[found]) << "read size " << readSize << ", frame " << found;
                ++found;
                chunk = {};
            }
            ASSERT_EQ(status, CFrameParser::Status::NeedMore);
            // A parser that still pointed into the buffer would now read 0x5A bytes, and the frame
            // comparison would fail.
            std::fill(buffer.begin(), buffer.end(), uint8_t{0x5A});  // the next read overwrites it
        }
        EXPECT_EQ(found, frames.size()) << "read size " << readSize;
        EXPECT_EQ(p.pendingBytes(), 0u) << "read size " << readSize;
    }
}

TEST(FrameParser, AFrameInsideOneChunkIsViewedWhereItLies) {
    const auto first = frameWith(150, std::vector<uint8_t>(100, 1));
    const auto second = frameWith(151, std::vector<uint8_t>(50, 2));
    std::vector<uint8_t> chunk(first);
    chunk.insert(chunk.end(), second.begin(), second.end());
    CFrameParser p;
    ASSERT_EQ(p.feed(chunk), CFrameParser::Status::Complete);
    // The same address proves that nothing was copied. The view is therefore valid only while the
    // caller keeps the chunk unchanged.
    EXPECT_EQ(p.frame().data(), chunk.data());
    ASSERT_EQ(p.feed({}), CFrameParser::Status::Complete);
    // The second frame is also viewed in place, 116 bytes further on, even though the call that
    // found it was given an empty chunk.
    EXPECT_EQ(p.frame().data(), chunk.data() + first.size());
    EXPECT_EQ(toVector(p.frame()), second);
}

// A frame may be read where it lies only when it is viewed in the caller's
// chunk and ends it; after resetFrame() the chunk may be reused at once.
TEST(FrameParser, AFrameEndingItsChunkNeedsNothingOfIt) {
    const auto frame = frameWith(150, std::vector<uint8_t>(100, 1));
    const std::vector<uint8_t> garbage{1, 2, 3, 0x5A, 9};
    auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> chunks;
        bool endsChunk;
    };
    const std::vector<uint8_t> head(frame.begin(), frame.begin() + 10), rest(frame.begin() + 10, frame.end());
    const std::vector<uint8_t> body(frame.begin() + 20, frame.end()), start(frame.begin(), frame.begin() + 20);
    const Case cases[] = {{"the whole chunk", {frame}, true},
                          {"behind garbage", {join(garbage, frame)}, true},
                          {"bytes behind it", {join(frame, {7})}, false},
                          {"a header in two chunks", {head, rest}, false},
                          {"a frame in two chunks", {start, body}, false}};
    for (const Case& c : cases) {
        CFrameParser p;
        std::vector<uint8_t> buffer;  // one receive buffer, reused
        CFrameParser::Status status = CFrameParser::Status::NeedMore;
        for (const auto& chunk : c.chunks) {
            buffer = chunk;
            status = p.feed(buffer);
        }
        ASSERT_EQ(status, CFrameParser::Status::Complete) << c.what;
        EXPECT_EQ(toVector(p.frame()), frame) << c.what;
        EXPECT_EQ(p.frameEndsChunk(), c.endsChunk) << c.what;
        if (!c.endsChunk) continue;
        EXPECT_GE(p.frame().data(), buffer.data()) << c.what;
        p.resetFrame();
        EXPECT_EQ(p.pendingBytes(), 0u) << c.what;
        EXPECT_FALSE(p.frameEndsChunk()) << c.what;
        buffer = frameWith(151, {4, 5});
        ASSERT_EQ(p.feed(buffer), CFrameParser::Status::Complete) << c.what;
        EXPECT_EQ(toVector(p.frame()), frameWith(151, {4, 5})) << c.what;
    }
}

// The bytes behind a delivered frame are copied before a new chunk is read
// or the frame is taken; after that the old chunk may go away (the
// sanitizer build catches any later read of it).
TEST(FrameParser, BytesBehindAFrameOutliveTheirChunk) {
    const auto a = frameWith(140, {1, 2, 3});
    const auto b = frameWith(141, std::vector<uint8_t>(30, 4));
    const auto c = frameWith(142, {5});
    const size_t split = 9;  // c's header straddles the two chunks
    CFrameParser p;
    {
        // The chunk is held on the heap so that reset() really frees it. A leftover pointer then
        // refers to released memory, not to a stack object that is still intact.
        auto first = std::make_unique<std::vector<uint8_t>>(a);
        first->insert(first->end(), b.begin(), b.end());
        first->insert(first->end(), c.begin(), c.begin() + split);
        ASSERT_EQ(p.feed(*first), CFrameParser::Status::Complete);
        EXPECT_EQ(toVector(p.frame()), a);
        // The next read arrives before b and the start of c were asked for.
        auto second = std::make_unique<std::vector<uint8_t>>(c.begin() + split, c.end());
        // Before it looks at the new chunk, the parser must save the 46 bytes of b and the first 9
        // of c. It then returns b, the older frame, and not something from the new chunk.
        ASSERT_EQ(p.feed(*second), CFrameParser::Status::Complete);
        first.reset();
        second.reset();
    }
    EXPECT_EQ(toVector(p.frame()), b);
    ASSERT_EQ(p.feed({}), CFrameParser::Status::Complete);
    // c was put together from 9 bytes of the first chunk and 8 of the second, both freed by now.
    EXPECT_EQ(toVector(p.frame()), c);
    EXPECT_EQ(p.feed({}), CFrameParser::Status::NeedMore);

    // Taking a frame copies what follows it in the chunk.
    CFrameParser q;
    CByteBuffer taken;
    {
        auto chunk = std::make_unique<std::vector<uint8_t>>(a);
        chunk->insert(chunk->end(), b.begin(), b.end());
        ASSERT_EQ(q.feed(*chunk), CFrameParser::Status::Complete);
        ASSERT_TRUE(q.takeFrame(taken));
        EXPECT_TRUE(q.frame().empty());
    }
    EXPECT_EQ(toVector(taken.bytes()), a);
    // takeFrame moved a out and saved the 46 bytes of b in the parser, as the chunk is destroyed
    // at the end of the block.
    EXPECT_EQ(q.pendingBytes(), b.size());
    ASSERT_EQ(q.feed({}), CFrameParser::Status::Complete);
    EXPECT_EQ(toVector(q.frame()), b);
}
