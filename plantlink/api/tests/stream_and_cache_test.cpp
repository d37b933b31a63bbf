// The call stream's modes and positions, and the handle's caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include "plantlink/api/kept_batches.h"
#include "plantlink/api/large_table.h"
#include "plantlink/api/serialize_stream.h"
#include "plantlink/api/tag_cache.h"
#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/packed_tag_record.h"
#include "plantlink/core/wire.h"

using namespace plantlink;

TEST(SerializeStream, WriteAppendsAndSeekStaysInside) {
    CSerializeStream s;
    ASSERT_TRUE(s.write("abcdef", 6));
    EXPECT_EQ(s.position(), 6u);
    ASSERT_TRUE(s.seek(2, 0));
    ASSERT_TRUE(s.write("gh", 2));  // appends at the end, not at the position
    EXPECT_EQ(s.size(), 8u);
    EXPECT_EQ(s.position(), 8u);

    struct Case {
        int64_t offset;
        int origin;
        size_t from;
        size_t expected;
    };
    // The stream holds 8 bytes, and origins 0, 1 and 2 count from the start, the position and the
    // end. From position 5, -2 gives 3 and -100 stops at 0; 100 from the start stops at 8. From
    // the end, -3 gives 5, but 4 would lie beyond it and leaves the position at 1 instead of
    // moving it to the end.
    const Case cases[] = {{3, 0, 0, 3}, {100, 0, 0, 8}, {-2, 1, 5, 3}, {-100, 1, 5, 0},
                          {-3, 2, 1, 5}, {4, 2, 1, 1}, {0, 2, 1, 8}};
    for (const Case& c : cases) {
        ASSERT_TRUE(s.seek(static_cast<int64_t>(c.from), 0));
        ASSERT_TRUE(s.seek(c.offset, c.origin));
        EXPECT_EQ(s.position(), c.expected) << c.offset << " " << c.origin;
    }
    // An unknown origin is the one case here that fails. Offsets out of range still return true.
    EXPECT_FALSE(s.seek(0, 3));

    char buffer[16] = {};
    ASSERT_TRUE(s.seek(6, 0));
    // Sixteen bytes are asked for, but only 8 - 6 = 2 remain, and the shorter count is the result.
    EXPECT_EQ(s.read(buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "gh");
    EXPECT_EQ(s.read(buffer, sizeof buffer), 0);  // past the end: nothing, no failure
}

TEST(SerializeStream, ModesGuardReadsAndWrites) {
    CSerializeStream s;
    s.setMode(CSerializeStream::kWritable);
    char b[4];
    // A read the mode forbids gives -1, which differs from the 0 of a read at the end.
    EXPECT_EQ(s.read(b, 4), -1);
    s.setMode(CSerializeStream::kReadable);
    EXPECT_FALSE(s.write("x", 1));
}

TEST(SerializeStream, GrowsPastManyStepsAndClearReleases) {
    CSerializeStream s;
    // Three growth steps and 17 bytes, so a single write has to grow the buffer by more than one
    // step. The second write then starts in the middle of a step.
    std::vector<uint8_t> big(3 * CSerializeStream::kGrowthStep + 17, 0x5A);
    ASSERT_TRUE(s.write(big.data(), big.size()));
    ASSERT_TRUE(s.write(big.data(), 5));
    EXPECT_EQ(s.size(), big.size() + 5);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), s.bytes().begin()));
    s.clear();
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.position(), 0u);
    // A cleared stream can be written again and starts at its first byte.
    ASSERT_TRUE(s.write("z", 1));
    EXPECT_EQ(s.bytes()[0], 'z');
}

namespace {

// The cache takes records in their packed form, so the tests pack them first. The bytes are copied
// out because the buffer ends with this function.
std::vector<uint8_t> packed(const t_tagitem& item) {
    CByteBuffer out;
    appendPackedTagRecord(out, item);
    return {out.data(), out.data() + out.size()};
}

}  // namespace

TEST(TagCache, NamesAreCaseSensitiveAndSharedWithIds) {
    TagCache cache;
    t_tagitem item{};
    setField(item.name, "Boiler.T1");
    setField(item.desc, "steam temperature");
    item.id = 41;
    item.type = dtFloat32;
    ASSERT_TRUE(cache.store("Boiler.T1", packed(item)));
    // A name already present is refused and its first record stays.
    EXPECT_FALSE(cache.store("Boiler.T1", packed(item)));  // already cached
    EXPECT_FALSE(cache.idOf("boiler.t1"));
    ASSERT_EQ(cache.idOf("Boiler.T1"), 41);
    t_tagitem byName{}, byId{};
    ASSERT_TRUE(cache.tagOf("Boiler.T1", byName));
    ASSERT_TRUE(cache.tagOfId(41, byId));
    // Both records began as zeros, so comparing them whole also shows that unpacking leaves
    // nothing behind in the unused bytes.
    EXPECT_EQ(std::memcmp(&byName, &item, sizeof item), 0);
    EXPECT_EQ(std::memcmp(&byId, &item, sizeof item), 0);

    // Each record differs from the accepted one in a single field and comes under a name not yet
    // cached, so the refusal is due to that field alone: first an error, then an id of 0.
    t_tagitem unknown = item;
    unknown.error = 161;
    EXPECT_FALSE(cache.store("Other", packed(unknown)));
    t_tagitem noId = item;
    noId.id = 0;
    EXPECT_FALSE(cache.store("Other", packed(noId)));
    EXPECT_FALSE(cache.store("Other", std::vector<uint8_t>{0x01, 0x02, 0x03}));  // not a record
    cache.clear();
    // Clearing must empty the lookup by id as well as the one by name.
    EXPECT_FALSE(cache.tagOfId(41, byId));
    EXPECT_FALSE(cache.idOf("Boiler.T1"));
}

// Enough tags to make the tables grow several times: every name and id is
// still found with its own record, and a second name of an id leaves the id
// with its first.
TEST(TagCache, ManyTagsSurviveTheTablesGrowing) {
    TagCache cache;
    char name[80];
    for (int i = 1; i <= 20000; ++i) {
        t_tagitem item{};
        std::snprintf(name, sizeof name, "UNIT%d.TAG%05d.PV", i % 9, i);
        setField(item.name, name);
        setField(item.unit, i % 2 ? "t/h" : "MPa");
        item.id = i;
        ASSERT_TRUE(cache.store(name, packed(item))) << i;
    }
    t_tagitem alias{};
    setField(alias.name, "ALIAS");
    alias.id = 7;
    ASSERT_TRUE(cache.store("ALIAS", packed(alias)));
    EXPECT_EQ(cache.size(), 20001u);
    for (int i = 1; i <= 20000; i += 997) {
        std::snprintf(name, sizeof name, "UNIT%d.TAG%05d.PV", i % 9, i);
        EXPECT_EQ(cache.idOf(name), i) << i;
        t_tagitem item{};
        ASSERT_TRUE(cache.tagOfId(i, item)) << i;
        EXPECT_EQ(fieldText(item.name), name);
        EXPECT_EQ(fieldText(item.unit), i % 2 ? "t/h" : "MPa");
    }
    // The same names looked up a block at a time from their fields, beside
    // names never stored.
    std::vector<char> fields(2 * 64 * 80, 0);
    for (int k = 0; k < 64; ++k) {
        std::snprintf(fields.data() + 2 * k * 80, 80, "UNIT%d.TAG%05d.PV", (k * 311 + 1) % 9, k * 311 + 1);
        std::snprintf(fields.data() + (2 * k + 1) * 80, 80, "UNIT%d.TAG%05d.XX", k % 9, k);
    }
    std::vector<TagCache::NameKey> keys(128);
    TagCache::keysOfFields(fields.data(), keys.size(), keys.data());
    std::vector<int32_t> ids(keys.size(), -1);
    cache.idsOf(keys, ids.data());
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(ids[static_cast<size_t>(2 * k)], k * 311 + 1) << k;
        EXPECT_EQ(ids[static_cast<size_t>(2 * k + 1)], 0) << k;
    }
    t_tagitem seven{};
    ASSERT_TRUE(cache.tagOfId(7, seven));
    EXPECT_EQ(fieldText(seven.name), "UNIT7.TAG00007.PV");
    EXPECT_EQ(cache.idOf("ALIAS"), 7);
}

// Names up to half an arena block are kept, longer ones refused; big
// entries that leave a block's tail unused start the next block, and after
// clear() the reused blocks hand back the new records, not the old ones.
TEST(TagCache, NamesAtTheArenaLimitAndBlocksReused) {
    constexpr size_t kLongest = 32768;
    TagCache cache;
    // The record itself is acceptable, with a valid id and no error, so only the length of the
    // name can be the reason for the refusal.
    EXPECT_FALSE(cache.store(std::string(kLongest + 1, 'x'), packed([] {
        t_tagitem item{};
        item.id = 1;
        return item;
    }())));
    for (int round = 0; round < 2; ++round) {
        std::vector<std::string> names;
        for (int i = 0; i < 12; ++i) {
            // Every third name has 40 bytes and the others nearly fill half a block: the first has
            // exactly 32768, the next 32767. Long and short names thus alternate around the unused
            // tails of the blocks.
            const size_t length = i % 3 == 2 ? 40 : kLongest - static_cast<size_t>(i);
            names.emplace_back(length, static_cast<char>('a' + i));
            // The last character is the round's number, so the names of the second round differ
            // from those of the first at the same places.
            names.back().back() = static_cast<char>('0' + round);
            t_tagitem item{};
            setField(item.name, names.back().substr(0, 20));
            // The letter moves on by one in the second round: entry 0 has A and then B. A record
            // read from old contents of a reused block would show the wrong letter.
            setField(item.desc, std::string(60, static_cast<char>('A' + i + round)));
            // Ids run from 1 to 12 in the first round and from 101 to 112 in the second, so a
            // leftover id would be noticed too.
            item.id = 100 * round + i + 1;
            ASSERT_TRUE(cache.store(names.back(), packed(item))) << round << ' ' << i;
        }
        for (int i = 0; i < 12; ++i) {
            t_tagitem item{};
            ASSERT_TRUE(cache.tagOf(names[static_cast<size_t>(i)], item)) << round << ' ' << i;
            EXPECT_EQ(item.id, 100 * round + i + 1);
            EXPECT_EQ(fieldText(item.desc), std::string(60, static_cast<char>('A' + i + round)));
        }
        cache.clear();
        EXPECT_EQ(cache.size(), 0u);
        t_tagitem gone{};
        for (const auto& name : names) EXPECT_FALSE(cache.tagOf(name, gone)) << round;
    }
}

// A name read from its 80-byte field is the same key as the name given as
// text, at every length and whatever follows its NUL.
TEST(TagCache, FieldKeysMatchTextKeys) {
    for (size_t length = 0; length <= 79; ++length) {
        std::string text(length, 'x');
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('!' + (i * 7 + length) % 90);
        char field[80];
        std::memset(field, 'G', sizeof field);
        std::memcpy(field, text.data(), length);
        if (length < 79) field[length] = 0;
        const TagCache::NameKey key = TagCache::keyOfField(field);
        EXPECT_EQ(key.name, text) << length;
        EXPECT_EQ(key.hash, TagCache::hashOf(text)) << length;
    }
    EXPECT_NE(TagCache::hashOf("A"), TagCache::hashOf(std::string_view("A\0", 2)));
}

// Names of every length stored as text are found from their fields, a
// block at a time; a field differing in its last byte is not.
TEST(TagCache, FieldLookupsFindEveryLength) {
    TagCache cache;
    std::vector<char> fields(2 * 80 * 80, 0);
    std::vector<TagCache::NameKey> keys;
    for (size_t length = 1; length <= 79; ++length) {
        const std::string name(length, static_cast<char>('A' + length % 26));
        t_tagitem item{};
        setField(item.name, name);
        item.id = static_cast<int32_t>(length);
        ASSERT_TRUE(cache.store(name, packed(item))) << length;
        char* field = fields.data() + 2 * length * 80;
        std::memcpy(field, name.data(), length);
        std::memcpy(field + 80, name.data(), length);
        field[80 + length - 1] ^= 0x01;
        keys.push_back(TagCache::keyOfField(field));
        keys.push_back(TagCache::keyOfField(field + 80));
    }
    std::vector<int32_t> ids(keys.size(), -1);
    cache.idsOf(keys, ids.data());
    for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(ids[k], k % 2 ? 0 : static_cast<int32_t>(k / 2 + 1)) << k;
}

// A kept batch is found at its place with its count while every field holds
// its text (bytes behind a NUL may differ); any other text, order, count or
// place finds nothing, and a batch kept again at its place replaces it.
TEST(KeptBatches, FoundOnlyForTheSameTextsAtTheSamePlace) {
    std::vector<char> fields(3 * 80, 0);
    const std::string longest(79, 'Z');
    auto fill = [&](std::vector<char>& f, const std::vector<std::string>& names, char behind) {
        std::fill(f.begin(), f.end(), behind);
        for (size_t i = 0; i < names.size(); ++i) {
            std::memcpy(&f[i * 80], names[i].data(), names[i].size());
            if (names[i].size() < 79) f[i * 80 + names[i].size()] = 0;
        }
    };
    const std::vector<std::string> names{"B1.FIC101.PV", "A", longest};
    fill(fields, names, 0);
    KeptBatches<int> kept;
    auto keep = [&](const char* at, size_t count, int value) {
        kept.keep(at, count, sizeof value, [&] { return std::optional<int>(value); });
    };
    EXPECT_EQ(kept.find(fields.data(), 3), nullptr);
    keep(fields.data(), 3, 7);
    ASSERT_NE(kept.find(fields.data(), 3), nullptr);
    EXPECT_EQ(*kept.find(fields.data(), 3), 7);

    fill(fields, names, 'q');  // other bytes behind each NUL, and in byte 79
    ASSERT_NE(kept.find(fields.data(), 3), nullptr);

    struct Case {
        const char* what;
        std::vector<std::string> names;
    };
    const Case changed[] = {{"one field", {"B1.FIC101.PW", "A", longest}},
                            {"a longer text", {"B1.FIC101.PV", "AB", longest}},
                            {"a shorter text", {"B1.FIC101.PV", "A", longest.substr(1)}},
                            {"the order", {"A", "B1.FIC101.PV", longest}},
                            {"an empty field", {"B1.FIC101.PV", "", longest}}};
    for (const Case& c : changed) {
        fill(fields, c.names, 0);
        EXPECT_EQ(kept.find(fields.data(), 3), nullptr) << c.what;
    }
    fill(fields, names, 0);
    EXPECT_EQ(kept.find(fields.data(), 2), nullptr);         // another count
    std::vector<char> copy = fields;
    EXPECT_EQ(kept.find(copy.data(), 3), nullptr);           // another place

    fill(fields, changed[0].names, 0);
    keep(fields.data(), 3, 8);
    ASSERT_NE(kept.find(fields.data(), 3), nullptr);
    EXPECT_EQ(*kept.find(fields.data(), 3), 8);
    fill(fields, names, 0);
    EXPECT_EQ(kept.find(fields.data(), 3), nullptr);

    // Names changed again before they were found unchanged are kept only
    // the time after.
    fill(fields, changed[1].names, 0);
    keep(fields.data(), 3, 9);
    fill(fields, changed[2].names, 0);
    EXPECT_EQ(kept.find(fields.data(), 3), nullptr);
    keep(fields.data(), 3, 10);
    EXPECT_EQ(kept.find(fields.data(), 3), nullptr);
    keep(fields.data(), 3, 11);
    ASSERT_NE(kept.find(fields.data(), 3), nullptr);
    EXPECT_EQ(*kept.find(fields.data(), 3), 11);

    kept.clear();
    EXPECT_EQ(kept.find(fields.data(), 3), nullptr);
}

// Keeping more than the bound forgets what was kept and starts again.
TEST(KeptBatches, KeptBytesStayWithinTheBound) {
    std::vector<char> fields(2 * 80, 0);
    std::memcpy(fields.data(), "T1", 2);
    std::memcpy(fields.data() + 80, "T2", 2);
    KeptBatches<int> kept;
    auto keep = [&](const char* at, size_t count, int value, size_t bytes) {
        kept.keep(at, count, bytes, [&] { return std::optional<int>(value); });
    };
    const size_t half = KeptBatches<int>::kMaxBytes / 2;
    keep(fields.data(), 1, 1, half);
    keep(fields.data() + 80, 1, 2, half - 100);
    EXPECT_NE(kept.find(fields.data(), 1), nullptr);
    EXPECT_NE(kept.find(fields.data() + 80, 1), nullptr);
    keep(fields.data(), 2, 3, 200);  // over the bound: the others go
    EXPECT_EQ(kept.find(fields.data(), 1), nullptr);
    EXPECT_EQ(kept.find(fields.data() + 80, 1), nullptr);
    ASSERT_NE(kept.find(fields.data(), 2), nullptr);
    keep(fields.data(), 1, 4, KeptBatches<int>::kMaxBytes + 1);  // never kept
    EXPECT_EQ(kept.find(fields.data(), 1), nullptr);
    EXPECT_NE(kept.find(fields.data(), 2), nullptr);
}

// Tables below 2 MiB come from the heap, larger ones in whole aligned huge
// pages; growing across the line keeps every slot.
TEST(LargeTableAllocator, GrowsAcrossTheHugePageLine) {
    std::vector<uint64_t, LargeTableAllocator<uint64_t>> table;
    const size_t slots = 3 * LargeTableAllocator<uint64_t>::kHugePage / sizeof(uint64_t) + 5;
    for (size_t i = 0; i < slots; ++i) table.push_back(i * 0x9E3779B97F4A7C15ull);
    ASSERT_GE(table.capacity() * sizeof(uint64_t), LargeTableAllocator<uint64_t>::kHugePage);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(table.data()) % LargeTableAllocator<uint64_t>::kHugePage, 0u);
    for (size_t i = 0; i < slots; ++i) ASSERT_EQ(table[i], i * 0x9E3779B97F4A7C15ull) << i;
    table.assign(16, 7);
    table.shrink_to_fit();
    EXPECT_EQ(table.back(), 7u);
}

TEST(QualityNameCache, KeysAndSixHundredSecondLife) {
    // The database name is put in lower case and joined to the number with an underscore, sign
    // included.
    EXPECT_EQ(QualityNameCache::keyOf("PlantDB", -3), "plantdb_-3");
    // The trail byte 0x41 of a GBK character stays a capital.
    EXPECT_EQ(QualityNameCache::keyOf("\x81\x41X", 1), "\x81\x41x_1");

    int64_t now = 1000;
    // The cache reads the time through this function, so the test can move the clock without
    // waiting.
    QualityNameCache cache([&] { return now; });
    const std::string key = QualityNameCache::keyOf("DB", 1);
    cache.update(key, "Good");
    // At an age of 599 seconds the entry still counts as fresh. One second more makes it exactly
    // 600, and it has expired.
    now += 599;
    ASSERT_NE(cache.fresh(key), nullptr);
    now += 1;
    EXPECT_EQ(cache.fresh(key), nullptr);
    // The update starts a new life for the expired entry, measured from the present time.
    cache.update(key, "Changed");  // refresh keeps the first text
    ASSERT_NE(cache.fresh(key), nullptr);
    EXPECT_EQ(*cache.fresh(key), "Good");
}
