// Packed tag records, tag list chunks, compressed blocks and the composite
// payloads, decoded from hand-built bytes and round-tripped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "plantlink/core/lzo_block.h"
#include "plantlink/core/name_field.h"
#include "plantlink/core/packed_tag_record.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/tag_list_chunk.h"
#include "plantlink/tests/support/bytes.h"

using namespace plantlink;
using plantlink::testing::ByteString;

namespace {

// Checks the decoders and encoders for tag records, tag list chunks, compressed blocks and
// composite payloads from both ends. Bytes assembled by hand with ByteString pin the wire layout,
// and round trips through CByteBuffer show that writer and reader agree. Hostile cases take a
// valid layout and spoil a length, a count or the end of the data, then expect a stated error or
// an empty result. The formats nest: packed records become the content of a tag list chunk, and
// compressed blocks carry sections and replies, so a fault in a lower test can show up in the
// later ones.
std::string str(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

// Name, source tag, id and flag depend on the id, so records that were swapped or merged differ in
// a comparison. Starting from item{} gives the fields not set here, such as error, the value zero.
t_tagitem sampleItem(int32_t id) {
    t_tagitem item{};
    setField(item.name, "TAG." + std::to_string(id));
    setField(item.dbname, "DB1");
    setField(item.dbtagname, "src." + std::to_string(id));
    setField(item.desc, "\xB1\xC3\xC2\xAF description");  // GBK bytes pass through
    setField(item.unit, "t/h");
    item.id = id;
    item.type = 5;
    item.flag = id % 3;
    return item;
}

}  // namespace

// ---- Name fields ----

// Every text length, with garbage behind the NUL and in byte 79: the length
// stops at the first NUL (at most 79) and the copy is the text and zeros.
TEST(NameField, LengthAndCleanCopyAtEveryLength) {
    for (size_t length = 0; length <= 80; ++length) {
        uint8_t field[80];
        for (size_t i = 0; i < 80; ++i) field[i] = static_cast<uint8_t>(i < length ? 'A' + i % 26 : 0x5A);
        if (length < 80) field[length] = 0;
        const size_t text = std::min<size_t>(length, 79);
        EXPECT_EQ(nameFieldLength(field), text) << length;
        uint8_t copy[80];
        std::memset(copy, 0xEE, sizeof copy);
        ASSERT_EQ(copyNameField(copy, field), text) << length;
        for (size_t i = 0; i < 80; ++i) EXPECT_EQ(copy[i], i < text ? field[i] : 0) << length << ' ' << i;
    }
}

// A field is clean when nothing but zeros follows its text, byte 79 too.
TEST(NameField, CleanFieldsHoldOnlyZerosBehindTheirText) {
    for (size_t length = 0; length <= 79; ++length) {
        uint8_t field[80] = {};
        for (size_t i = 0; i < length; ++i) field[i] = static_cast<uint8_t>('a' + i % 26);
        EXPECT_TRUE(isCleanNameField(field)) << length;
        for (size_t at = length + 1; at < 80; ++at) {
            field[at] = 'x';
            EXPECT_FALSE(isCleanNameField(field)) << length << ' ' << at;
            field[at] = 0;
        }
    }
    uint8_t full[80];
    std::memset(full, 'y', sizeof full);
    EXPECT_FALSE(isCleanNameField(full));  // no NUL before byte 79
}

// A difference at any position up to n counts; one past n does not.
TEST(NameField, ShortTextsCompareUpToTheirLength) {
    uint8_t a[32], b[32];
    for (size_t i = 0; i < 32; ++i) a[i] = b[i] = static_cast<uint8_t>('a' + i % 26);
    for (size_t n = 0; n <= 32; ++n) {
        EXPECT_TRUE(sameShortText(a, b, n)) << n;
        for (size_t at = 0; at < 32; ++at) {
            b[at] ^= 0x20;
            EXPECT_EQ(sameShortText(a, b, n), at >= n) << n << ' ' << at;
            b[at] ^= 0x20;
        }
    }
}

// A kept text holds for a field whose bytes up to and with the NUL (to byte
// 78 for a 79-byte text) are the same, whatever follows; a change of any of
// those bytes, the NUL among them, does not hold.
TEST(NameField, KeptTextsHoldUpToTheirNul) {
    for (size_t length = 0; length <= 79; ++length) {
        uint8_t field[80];
        std::memset(field, 'G', sizeof field);
        for (size_t i = 0; i < length; ++i) field[i] = static_cast<uint8_t>('!' + (i * 7 + length) % 90);
        if (length < 79) field[length] = 0;
        uint8_t kept[80];
        ASSERT_EQ(copyNameField(kept, field), length);
        const size_t size = keptNameSize(length);
        ASSERT_EQ(size % 16, 0u);
        ASSERT_GT(size, std::min<size_t>(length, 78));
        ASSERT_LE(size, 80u);
        std::memset(kept + size, 0xEE, sizeof kept - size);  // never read
        EXPECT_TRUE(nameFieldHolds(field, kept, length)) << length;
        const size_t counted = std::min<size_t>(length + 1, 79);
        for (size_t at = 0; at < 80; ++at) {
            field[at] ^= 0x01;
            EXPECT_EQ(nameFieldHolds(field, kept, length), at >= counted) << length << ' ' << at;
            field[at] ^= 0x01;
        }
    }
}

// ---- Packed tag records ----

TEST(PackedTagRecord, LengthFourteenHasNoTexts) {
    // The first word holds the mark 0x7E00 in its upper bits and the record length in its low 9
    // bits, here 0x7E0E. The length counts the word itself: 2 + 4 + 2 + 2 + 4 = 14, which leaves
    // no byte for texts.
    const auto bytes = ByteString().u16(0x7E00 | 14).i32(7).i16(5).i16(161).i32(3).bytes;
    t_tagitem item;
    ASSERT_EQ(decodePackedTagRecord(bytes, item), 14u);
    EXPECT_EQ(item.id, 7);
    EXPECT_EQ(item.type, 5);
    EXPECT_EQ(item.error, 161);
    EXPECT_EQ(item.flag, 3);
    EXPECT_EQ(fieldText(item.name), "");
    EXPECT_EQ(fieldText(item.unit), "");
}

TEST(PackedTagRecord, TextsAreCutToTheirFields) {
    const std::string desc(100, 'd');
    // Newlines separate the texts, which fill name, dbname, dbtagname, desc and unit in that
    // order. The two parts after the fifth have no field to go to. The texts take 5 + 23 + 6 + 101
    // + 15 = 150 bytes, so the length is 164 and stays below 512, where it would run into the mark
    // bits.
    const std::string texts = "NAME\nDB-NAME-LONGER-THAN-16\nDBTAG\n" + desc + "\nkg\nignored\nmore";
    const auto bytes = ByteString()
                           .u16(static_cast<uint16_t>(0x8000 | 0x7E00 | (14 + texts.size())))  // bit 15 is not examined
                           .i32(1).i16(2).i16(0).i32(0)
                           .text(texts)
                           .bytes;
    t_tagitem item;
    // The return value is the full record length, including text that was cut or ignored, because
    // a caller uses it to step to the next record.
    ASSERT_EQ(decodePackedTagRecord(bytes, item), 14 + texts.size());
    EXPECT_EQ(fieldText(item.name), "NAME");
    // Fifteen characters are kept, as the last byte of the field goes to the terminator. The
    // description is cut to 79 for the same reason.
    EXPECT_EQ(fieldText(item.dbname), "DB-NAME-LONGER-");
    EXPECT_EQ(fieldText(item.dbtagname), "DBTAG");
    EXPECT_EQ(fieldText(item.desc), desc.substr(0, 79));
    EXPECT_EQ(fieldText(item.unit), "kg");
}

TEST(PackedTagRecord, MalformedHeadersEndTheParse) {
    const auto good = ByteString().u16(0x7E00 | 16).i32(1).i16(1).i16(0).i32(0).text("A\n").bytes;
    // The mark 0x3E00 lacks bit 14 of 0x7E00. A length of 4 is smaller than the 14 fixed bytes,
    // and a length of 0 would keep a parser on the same spot for good if it were accepted.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"mark missing", ByteString().u16(0x3E00 | 14).i32(1).i16(1).i16(0).i32(0).bytes},
        {"length beyond the bytes", ByteString().u16(0x7E00 | 100).i32(1).i16(1).i16(0).i32(0).bytes},
        {"length below the fixed part", ByteString().u16(0x7E00 | 4).i32(1).i16(1).i16(0).i32(0).bytes},
        {"length zero", ByteString().u16(0x7E00).zeros(12).bytes},
        {"one byte", {0x7E}},
    };
    for (const auto& c : cases) {
        t_tagitem item;
        EXPECT_EQ(decodePackedTagRecord(c.bytes, item), 0u) << c.what;
        // The bad bytes sit between two good records, and a count of 1 shows that the parser stops
        // there and does not search for the next mark. The single byte 0x7E joins the 0x10 that
        // follows it into the word 0x107E, which has no mark either.
        std::vector<uint8_t> stream = good;
        stream.insert(stream.end(), c.bytes.begin(), c.bytes.end());
        stream.insert(stream.end(), good.begin(), good.end());
        EXPECT_EQ(decodePackedTagRecords(stream).size(), 1u) << c.what;
    }
}

TEST(PackedTagRecord, RoundTrip) {
    CByteBuffer out;
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(appendPackedTagRecord(out, sampleItem(i)));
    const auto items = decodePackedTagRecords(out.bytes());
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const t_tagitem expected = sampleItem(i + 1);
        // The comparison covers the whole struct, so it also sees the bytes behind the text
        // terminators. The decoder has to leave them as sampleItem does, not just produce equal
        // strings.
        EXPECT_EQ(std::memcmp(&items[i], &expected, sizeof(t_tagitem)), 0) << i;
    }
    // The second argument caps the number of records, so the third one is left unread.
    EXPECT_EQ(decodePackedTagRecords(out.bytes(), 2).size(), 2u);
}

// ---- Tag list chunks ----

TEST(TagListChunk, SingleSymbolDecodesToCopiesWithoutBits) {
    // The layout is an int32 output length, a byte holding the number of table entries less one,
    // then an int32 weight and a symbol byte per entry, and last the code bits. With one symbol
    // the length alone decides the output: five copies, although the weight is 3.
    const auto chunk = ByteString().i32(5).u8(0).i32(3).u8('A').bytes;
    const auto decoded = decodeTagListChunk(chunk);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(str(decoded.data), "AAAAA");
}

TEST(TagListChunk, EqualWeightsBuildTheTreeInTableOrder) {
    // Table A B C D, weight 1 each. D and C merge first (front), then B and A
    // merge and go after the first merged node of equal weight; the codes
    // are A=01 B=00 C=11 D=10 (first bit first).
    const auto chunk = ByteString().i32(4).u8(3).i32(1).u8('A').i32(1).u8('B').i32(1).u8('C').i32(1).u8('D').u8(0x72).bytes;
    // Bits are taken from the low end of a byte. 0x72 is 0111 0010, which reads as 0 1 0 0 1 1 1
    // 0, or 01 00 11 10, giving A B C D.
    const auto decoded = decodeTagListChunk(chunk);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(str(decoded.data), "ABCD");
}

TEST(TagListChunk, LeafCollectionStopsAtAZeroWeight) {
    // The zero weight of y ends the collection, so z is dropped despite its weight of 3. Only x is
    // left, which needs no bits; with x and z both kept, the decoder would ask for bits that the
    // chunk does not have.
    const auto chunk = ByteString().i32(3).u8(2).i32(5).u8('x').i32(0).u8('y').i32(3).u8('z').bytes;
    const auto decoded = decodeTagListChunk(chunk);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(str(decoded.data), "xxx");
}

TEST(TagListChunk, HostileChunksAreRefused) {
    // Two symbols take one bit each, so nine outputs need 9 bits and the single byte 0xFF runs dry
    // after 8. The huge length with one symbol needs no bits at all, so running out of input
    // cannot stop it and the length has to be bounded on its own.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ChunkError error;
    } cases[] = {
        {"empty", {}, ChunkError::Truncated},
        {"table cut", ByteString().i32(4).u8(3).i32(1).u8('A').bytes, ChunkError::Truncated},
        {"bits run out", ByteString().i32(4).u8(1).i32(1).u8('A').i32(1).u8('B').bytes, ChunkError::BitsExhausted},
        {"bits end mid-way", ByteString().i32(9).u8(1).i32(1).u8('A').i32(1).u8('B').u8(0xFF).bytes, ChunkError::BitsExhausted},
        {"negative length", ByteString().i32(-1).u8(0).i32(1).u8('A').bytes, ChunkError::BadLength},
        {"huge length, one symbol", ByteString().i32(0x7FFFFFFF).u8(0).i32(1).u8('A').bytes, ChunkError::BadLength},
        {"no symbol of weight", ByteString().i32(4).u8(0).i32(0).u8('A').bytes, ChunkError::NoSymbols},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeTagListChunk(c.bytes);
        EXPECT_EQ(decoded.error, c.error) << c.what;
        // A refused chunk hands back no partial output, even when some symbols were decoded before
        // the bits ended.
        EXPECT_TRUE(decoded.data.empty()) << c.what;
    }
}

TEST(TagListChunk, RoundTripOfPackedRecords) {
    CByteBuffer records;
    for (int i = 1; i <= 50; ++i) appendPackedTagRecord(records, sampleItem(i));
    CByteBuffer chunk;
    ASSERT_TRUE(appendTagListChunk(chunk, records.bytes()));
    // The chunk has to win back its own overhead, 5 bytes plus 5 for each table entry, which 50
    // similar records do easily.
    EXPECT_LT(chunk.size(), records.size());
    const auto decoded = decodeTagListChunk(chunk.bytes());
    ASSERT_TRUE(decoded.ok());
    // This has to be an ASSERT, because the memcmp below reads records.size() bytes from the
    // decoded data.
    ASSERT_EQ(decoded.data.size(), records.size());
    EXPECT_EQ(std::memcmp(decoded.data.data(), records.data(), records.size()), 0);
    EXPECT_EQ(decodePackedTagRecords(decoded.data).size(), 50u);
}

TEST(TagListChunk, RoundTripOfSkewedAndUniformBytes) {
    // The fixed seed gives the same data on each run, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<uint8_t> data(1 + rng() % 3000);
        // Odd rounds draw uniform bytes. Even rounds write 'e' in about six of seven places, which
        // gives a lopsided tree with short and long codes. Uniform data can bring in up to 256
        // symbols, the most that the entry count byte can express, as 255.
        for (auto& b : data) b = static_cast<uint8_t>(round % 2 ? rng() : (rng() % 7 == 0 ? rng() : 'e'));
        CByteBuffer chunk;
        ASSERT_TRUE(appendTagListChunk(chunk, data));
        const auto decoded = decodeTagListChunk(chunk.bytes());
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.data, data) << round;
    }
}

// ---- Compressed blocks ----

TEST(LzoBlock, RoundTripAndStatedLength) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "tag value " + std::to_string(i % 37) + ";";
    CByteBuffer block;
    ASSERT_TRUE(appendCompressedBlock(block, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
    int32_t stated;
    // The block starts with the uncompressed length as an int32. It is copied out with memcpy, so
    // the buffer needs no particular alignment.
    std::memcpy(&stated, block.data(), 4);
    EXPECT_EQ(stated, static_cast<int32_t>(text.size()));
    EXPECT_LT(block.size(), text.size() / 2);
    const auto decoded = decompressBlock(block.bytes());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(str(decoded.data), text);

    // Empty input still makes a valid block. The decoder must report success with no data, so
    // callers have to look at ok() and not at emptiness to detect a failure.
    CByteBuffer empty;
    ASSERT_TRUE(appendCompressedBlock(empty, {}));
    const auto none = decompressBlock(empty.bytes());
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.data.empty());
}

TEST(LzoBlock, LyingOrCorruptBlocksFail) {
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 251);
    CByteBuffer block;
    ASSERT_TRUE(appendCompressedBlock(block, data));
    const std::vector<uint8_t> good(block.data(), block.data() + block.size());
    // Replaces only the leading length and leaves the compressed bytes as they were, so a refusal
    // is due to the stated length alone.
    auto withLength = [&](int32_t n) {
        auto b = good;
        std::memcpy(b.data(), &n, 4);
        return b;
    };
    auto cut = good;
    cut.resize(good.size() / 2);
    auto flipped = good;
    // Starting at byte 6 keeps the 4 length bytes intact. The block therefore passes the length
    // check and has to fail in the decompression itself.
    for (size_t i = 6; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
    // The stated length must match exactly. For 5000 bytes of data, 5001 leaves one byte unfilled
    // and 4999 leaves no room for the last one, and both count as Corrupt. BadLength is for
    // lengths that are negative or more than the compressed size could yield.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        BlockError error;
    } cases[] = {
        {"too short", {1, 2, 3}, BlockError::Truncated},
        {"negative length", withLength(-5), BlockError::BadLength},
        {"beyond what LZO can expand to", withLength(0x7FFFFFF0), BlockError::BadLength},
        {"longer than the data", withLength(5001), BlockError::Corrupt},
        {"shorter than the data", withLength(4999), BlockError::Corrupt},
        {"data cut", cut, BlockError::Corrupt},
        {"data corrupt", flipped, BlockError::Corrupt},
    };
    for (const auto& c : cases) EXPECT_EQ(decompressBlock(c.bytes).error, c.error) << c.what;
    // The second argument is the caller's own ceiling. An intact block of 5000 bytes exceeds it by
    // one and is refused for its length.
    EXPECT_EQ(decompressBlock(good, 4999).error, BlockError::BadLength);
}

// ---- Composite payloads ----

TEST(PayloadCodec, CountedStrings) {
    CByteBuffer out;
    appendCountedString(out, "ab");
    appendCountedString(out, "");
    // The count includes the terminator, so "ab" is written as 3, while an empty string is just a
    // count of 0 with no terminator behind it.
    EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + out.size()),
              ByteString().i32(3).text("ab").u8(0).i32(0).bytes);
    // The count promises 50 bytes and 5 follow. The reader must compare the count with what is
    // left before it takes anything, and must refuse a negative count instead of treating it as a
    // large unsigned one.
    const auto lying = ByteString().i32(50).text("short").bytes;
    Reader in(lying);
    EXPECT_FALSE(readCountedString(in));
    const auto negative = ByteString().i32(-2).bytes;
    Reader in2(negative);
    EXPECT_FALSE(readCountedString(in2));
}

TEST(PayloadCodec, SectionsPlainCompressedAndHostile) {
    // A section is an int32 result, an int32 n, as many extra int32 values as the reader is told
    // to expect, and the body. With the argument 1 the 77 becomes an extra; with 0 it would be
    // read as part of the body.
    const auto plain = ByteString().i32(0).i32(2).i32(77).text("body").bytes;
    Section s = readSection(plain, 1);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.n, 2);
    ASSERT_EQ(s.extra.size(), 1u);
    EXPECT_EQ(s.extra[0], 77);
    EXPECT_EQ(str(s.body), "body");

    std::vector<uint8_t> body(3000, 'q');
    CByteBuffer out;
    ASSERT_EQ(appendSection(out, 9, {}, body, true), SectionStatus::Ok);
    Section c = readSection(out.bytes(), 0);
    // Compression shows in the compressed flag and not in the result, so callers can test the
    // result for 0 in both forms.
    EXPECT_EQ(c.result, 0);
    EXPECT_TRUE(c.compressed);
    EXPECT_EQ(c.body, body);

    // A block that cannot be decompressed gives 194, here one that claims 100 bytes with junk
    // behind it. A header that ends after its first int32 or has a negative n gives 196.
    EXPECT_EQ(readSection(ByteString().i32(1).i32(1).i32(100).text("junkjunk").bytes, 0).result, 194);
    EXPECT_EQ(readSection(ByteString().i32(0).bytes, 0).result, 196);
    EXPECT_EQ(readSection(ByteString().i32(0).i32(-1).bytes, 0).result, 196);
}

TEST(PayloadCodec, WireValuesNeverCarryPointers) {
    // A value takes 24 bytes: type, length, 8 value bytes, the time and two int16. The two odd
    // words lie in the value bytes, where a plain copy into t_value would turn them into a
    // pointer.
    const auto bytes = ByteString().i32(dtString).i32(5).u32(0xDEADBEEF).u32(0xFEEDFACE).i32(100).i16(1).i16(0).bytes;
    Reader in(bytes);
    t_value v;
    ASSERT_TRUE(readWireValue(in, v));
    EXPECT_EQ(v.type, dtString);
    EXPECT_EQ(v.length, 5);
    // The length stays 5 while the pointer is null, so a reader of the value must not conclude
    // from the length that text is present.
    EXPECT_EQ(v.value.str, nullptr);
    EXPECT_EQ(v.time, 100);
    char text[] = "hello";
    t_value out{};
    out.type = dtString;
    out.length = 5;
    out.value.str = text;
    CByteBuffer buffer;
    appendWireValue(buffer, out);
    ASSERT_EQ(buffer.size(), 24u);
    // Bytes 8 to 15 are the value. For a string they must go out as zeros, otherwise the address
    // of the local text would be sent.
    for (int i = 8; i < 16; ++i) EXPECT_EQ(buffer.data()[i], 0) << i;
}

TEST(PayloadCodec, WireValuesCarryOnlyTheBytesOfTheirType) {
    // The caller set 4 bytes; the other 4 are whatever was in memory.
    const struct {
        int32_t type;
        size_t kept;
    } cases[] = {{dtDigital, 4}, {dtInt32, 4}, {dtFloat32, 4}, {dtInt64, 8}, {dtFloat64, 8}, {dtVoid, 0}, {99, 0}};
    for (const auto& c : cases) {
        t_value v{};
        v.type = c.type;
        v.time = 7;
        std::memset(v.value.raw, 0xAB, sizeof v.value.raw);
        CByteBuffer buffer;
        ASSERT_TRUE(appendWireValue(buffer, v));
        ASSERT_EQ(buffer.size(), 24u);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(buffer.data()[8 + i], i < c.kept ? 0xAB : 0) << "type " << c.type << " byte " << i;
        // The time sits at offset 16, behind type, length and the 8 value bytes, so clearing too
        // much of the value would damage it.
        EXPECT_EQ(loadLe<int32_t>(buffer.data() + 16), 7) << "the time stays";
    }
}

TEST(PayloadCodec, SoeRecordsWithBinaryArguments) {
    t_soeitem item{};
    item.time = 1000;
    item.milliseconds = 250;
    setField(item.source, "station");
    item.classid = 4;
    const std::vector<uint8_t> binary{1, 2, 3, 4, 5};
    CByteBuffer out;
    ASSERT_TRUE(appendSoe(out, item, binary));
    // The binary argument follows the fixed part directly, which makes the record 5 bytes longer.
    ASSERT_EQ(out.size(), kSoeWireSize + 5);
    auto rec = readSoe(out.bytes());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->item.time, 1000);
    EXPECT_EQ(fieldText(rec->item.source), "station");
    EXPECT_EQ(rec->binary, binary);
    // The bytes are owned by rec->binary, and the raw pointer in the item stays null, so it must
    // not be used to reach them.
    EXPECT_EQ(rec->item.binargs, nullptr);

    std::vector<uint8_t> lying(out.data(), out.data() + out.size());
    const int32_t tooLong = 6;
    // The int32 at offset 656 is the size of the binary argument. Raising it from 5 to 6 promises
    // one byte more than the record has.
    std::memcpy(lying.data() + 656, &tooLong, 4);
    EXPECT_FALSE(readSoe(lying));
    const int32_t negative = -1;
    std::memcpy(lying.data() + 656, &negative, 4);
    EXPECT_FALSE(readSoe(lying));
    // A view of 663 bytes ends inside the fixed part, so it must be refused before a field near
    // its end is read.
    EXPECT_FALSE(readSoe({out.data(), 663}));
}

TEST(PayloadCodec, ExtendedAttributeReplies) {
    std::vector<TagAttrExEntry> entries(2);
    entries[0].item.item.id = 5;
    entries[0].item.lowlimit = -1.5;
    // The second entry carries an error code, while the first leaves its error at the default and
    // must come back with its record.
    entries[1].error = 161;
    CByteBuffer out;
    ASSERT_TRUE(appendTagAttrExReply(out, entries));
    // The second argument is the number of names that were asked for. The entries are matched to
    // them by position, so a reply with another count is useless and is refused as a whole.
    auto reply = readTagAttrExReply(out.bytes(), 2);
    ASSERT_EQ(reply.result, 0);
    ASSERT_EQ(reply.entries.size(), 2u);
    EXPECT_EQ(reply.entries[0].item.item.id, 5);
    EXPECT_EQ(reply.entries[0].item.lowlimit, -1.5);
    EXPECT_EQ(reply.entries[1].error, 161);
    EXPECT_EQ(readTagAttrExReply(out.bytes(), 3).result, 194);  // count differs from the names sent

    // Hand-built: n = 2 but only one int16 behind it.
    CByteBuffer shortBlock;
    // The block itself decompresses, so the 196 comes from checking its content and not from a
    // damaged block.
    const auto plain = ByteString().i32(2).i16(161).bytes;
    appendCompressedBlock(shortBlock, plain);
    EXPECT_EQ(readTagAttrExReply(shortBlock.bytes(), 2).result, 196);
    // A record announced by error 0 but cut.
    CByteBuffer cutBlock;
    appendCompressedBlock(cutBlock, ByteString().i32(1).i16(0).zeros(100).bytes);
    EXPECT_EQ(readTagAttrExReply(cutBlock.bytes(), 1).result, 196);
}

TEST(PayloadCodec, ServerGroupsAndCountedLists) {
    t_serveritem s{};
    setField(s.ip, "127.0.0.1");
    s.port = 5000;
    // The wire record is the memory image of t_serveritem, so a change to the struct's layout
    // changes the format too.
    const auto one = ByteString().i32(1).append(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&s),
                                                                      reinterpret_cast<uint8_t*>(&s) + sizeof s)).bytes;
    auto group = readServerGroup(one);
    ASSERT_TRUE(group);
    EXPECT_EQ((*group)[0].port, 5000);
    EXPECT_FALSE(readServerGroup(ByteString().i32(0).bytes));
    // Bytes for eleven records are supplied, so it is the count that is refused. In the next line
    // the count is fine but only one of two records is there.
    EXPECT_FALSE(readServerGroup(ByteString().i32(11).zeros(11 * 56).bytes));
    EXPECT_FALSE(readServerGroup(ByteString().i32(2).zeros(56).bytes));

    EXPECT_FALSE(readCountedNames(ByteString().i32(3).field("a", 80).bytes));
    // A count of 0x40000000 wraps to 0 in 32 bits when multiplied by 4, so the check must not rest
    // on a 32-bit product of count and record size.
    EXPECT_FALSE(readInsertTags(ByteString().i32(0x40000000).u8(1).bytes));
    // The second int32 is the count, followed by that many ids and then as many times. Two points
    // need 16 bytes and only 8 follow; the request below has a count of 1 and fits.
    EXPECT_FALSE(readMultiPointRequest(ByteString().i32(1).i32(2).i32(5).i32(6).bytes));
    auto mp = readMultiPointRequest(ByteString().i32(3).i32(1).i32(5).i32(6).bytes);
    ASSERT_TRUE(mp);
    EXPECT_EQ(mp->ids[0], 5);
    EXPECT_EQ(mp->times[0], 6);
    // Five bytes hold two int16 and one left over. The list ends at the last whole value, although
    // up to 10 were allowed.
    EXPECT_EQ(readInt16List(ByteString().i16(1).i16(-2).u8(9).bytes, 10), (std::vector<int16_t>{1, -2}));
}

TEST(PayloadCodec, TagSearchRequestAndReply) {
    TagSearchRequest r;
    r.namePattern = "B1.*";
    r.arg1 = 5;
    r.arg2 = -1;
    r.capacity = 10;
    r.position = 2;
    CByteBuffer out;
    ASSERT_TRUE(appendTagSearchRequest(out, r));
    // The three patterns come first as counted strings. The two that were not set shrink to a zero
    // count, then the four numbers follow in the order arg1, arg2, capacity, position.
    EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + out.size()),
              ByteString().i32(5).text("B1.*").u8(0).i32(0).i32(0).i32(5).i32(-1).i32(10).i32(2).bytes);
    auto back = readTagSearchRequest(out.bytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->namePattern, "B1.*");
    EXPECT_EQ(back->position, 2);

    std::vector<t_tagitem> items{sampleItem(1), sampleItem(2)};
    CByteBuffer reply;
    ASSERT_TRUE(appendTagSearchReply(reply, 4, 9, items));
    auto decoded = readTagSearchReply(reply.bytes());
    ASSERT_EQ(decoded.result, 0);
    EXPECT_EQ(decoded.out1, 4);
    EXPECT_EQ(decoded.out2, 9);
    ASSERT_EQ(decoded.items.size(), 2u);
    EXPECT_EQ(decoded.items[1].id, 2);
    // k larger than the records present yields only those present.
    CByteBuffer lying;
    // The 288 zero bytes make up one record, so a count of 1000 yields a single item. Unlike
    // readServerGroup, this reader takes the count as an upper bound and does not refuse the
    // reply.
    appendCompressedBlock(lying, ByteString().i32(1000).i32(0).i32(0).zeros(288).bytes);
    EXPECT_EQ(readTagSearchReply(lying.bytes()).items.size(), 1u);
    EXPECT_EQ(readTagSearchReply(ByteString().i32(100).bytes).result, 194);
}
