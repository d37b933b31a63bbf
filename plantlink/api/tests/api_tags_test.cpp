// Tag attributes, caches, queries, searches, administration and quality
// names, against tagsim as a real process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plantlink/api/tests/api_fixture.h"
#include "plantlink/core/commands.h"

using namespace plantlink;
using namespace plantlink::testing;

namespace {

// The peer counts a request's frame header in the size it reports, so the expected sizes below are
// this plus the payload.
constexpr size_t kHeader = 16;

class ApiTags : public ApiTest {};

// The vector starts with zeroed items, so copying at most 79 bytes leaves a terminator behind even
// a longer name.
std::vector<t_tagitem> itemsNamed(const std::vector<std::string>& names) {
    std::vector<t_tagitem> items(names.size());
    for (size_t i = 0; i < names.size(); ++i) std::strncpy(items[i].name, names[i].c_str(), 79);
    return items;
}

}  // namespace

// Names travel as 80-byte fields, at most 512 to a request, so 1030 names split into 512, 512 and
// 6. The two existing names besides the missing ones sit at index 3, in the first batch, and at
// index 1029, the last entry of the third, which shows that results land at the right offset in
// the caller's array.
TEST_F(ApiTags, AttributesOf1030NamesGoInThreeRequests) {
    std::vector<std::string> names;
    for (int i = 0; i < 1030; ++i) names.push_back("MISSING." + std::to_string(i));
    names[3] = "B1.RUN";
    names[1029] = "W1.ENERGY";
    auto items = itemsNamed(names);
    // The call returns 0 although nearly all names are unknown, because a missing tag is reported
    // in its own item's error.
    EXPECT_EQ(QVT_GetTagAttr(handle_, items.data(), 1030), 0);
    const auto sent = peer_.requests(CMD_GET_TAG_ATTR);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].first, kHeader + 512 * 80);
    EXPECT_EQ(sent[1].first, kHeader + 512 * 80);
    EXPECT_EQ(sent[2].first, kHeader + 6 * 80);
    EXPECT_EQ(items[3].error, 0);
    EXPECT_EQ(items[3].type, dtDigital);
    EXPECT_STREQ(items[3].dbname, "DCS1");
    EXPECT_STREQ(items[3].desc, "boiler running");
    EXPECT_EQ(items[1029].id, 5);
    EXPECT_EQ(items[0].error, E_QVTE_NOTAG);

    // A failing middle batch keeps 161 in its records; every batch runs.
    peer_.setControl("trim0 65 1\n");  // the first batch's reply loses its records
    // Fresh items drop the results of the first call, so the id of 0 checked below cannot be
    // hidden by an old value.
    items = itemsNamed(names);
    EXPECT_EQ(QVT_GetTagAttr(handle_, items.data(), 1030), 0);
    // The count is cumulative: three requests from the first call and three from this one, so the
    // damaged reply did not stop the later batches.
    EXPECT_EQ(peer_.count(CMD_GET_TAG_ATTR), 6u);
    EXPECT_EQ(items[3].error, E_QVTE_NOTAG);
    EXPECT_EQ(items[3].id, 0);
    EXPECT_EQ(items[1029].id, 5);
}

TEST_F(ApiTags, NamesAreCutTo79BytesAndCachesAreCaseSensitive) {
    std::string longName(80, 'X');
    char name[81];
    // Copies 80 letters and the terminator, one byte more than an 80-byte name field can hold with
    // its NUL.
    std::memcpy(name, longName.c_str(), 81);
    int32_t id = -1;
    int16_t type = -1, error = -1;
    // Null may be passed for each output the caller does not want; only id, type and error are
    // filled here.
    EXPECT_EQ(QVTGetTagAttr(handle_, name, nullptr, nullptr, nullptr, nullptr, &id, &type, &error, nullptr), 0);
    EXPECT_EQ(error, E_QVTE_NOTAG);
    EXPECT_EQ(std::strlen(name), 79u);  // the name sent (and returned) is the first 79 bytes

    char byName[80] = "B1.COUNT";
    char db[16], dbtag[80], desc[80], unit[16];
    int32_t flag = 0;
    ASSERT_EQ(QVTGetTagAttr(handle_, byName, db, dbtag, desc, unit, &id, &type, &error, &flag), 0);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(type, dtInt32);
    EXPECT_STREQ(dbtag, "1#COUNT");

    // Attribute calls neither read nor fill the caches: the snapshot asks.
    Names names{"B1.COUNT"};
    t_value v;
    // Taken after both attribute calls, so the counts below measure only what the snapshots ask
    // for. The first snapshot resolves the name and the second finds it cached, which makes one
    // request for two reads.
    const size_t before = peer_.count(CMD_GET_TAG_ATTR);
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), &v, 1), 0);
    ASSERT_EQ(QVT_GetSnapshot(handle_, names.data(), &v, 1), 0);
    EXPECT_EQ(peer_.count(CMD_GET_TAG_ATTR), before + 1);
    // The other spelling misses the cache entry of B1.COUNT and costs a second request, where a
    // cache that ignored case would have returned the known tag.
    Names otherCase{"b1.count"};
    ASSERT_EQ(QVT_GetSnapshot(handle_, otherCase.data(), &v, 1), 0);
    EXPECT_EQ(peer_.count(CMD_GET_TAG_ATTR), before + 2);
    EXPECT_EQ(v.error, E_QVTE_NOTAG);  // tagsim's names are case-sensitive too
}

TEST_F(ApiTags, ManyTagsInOneRequestOfTheArrayFamily) {
    char n0[80] = "B1.RUN", n1[80] = "NOPE", n2[80] = "W1.RECIPE";
    char* names[] = {n0, n1, n2};
    char d0[16], d1[16], d2[16];
    char* dbs[] = {d0, d1, d2};
    int32_t ids[3];
    int16_t types[3], errors[3];
    // The array family takes one array per attribute, with null for the columns not wanted. The
    // unknown middle name sets only its own error; its neighbours keep their positions.
    ASSERT_EQ(QVTGetTagAttrFromQvt(handle_, names, dbs, nullptr, nullptr, nullptr, ids, types, errors, nullptr, 3), 0);
    EXPECT_EQ(peer_.requests(CMD_GET_TAG_ATTR).back().first, kHeader + 3 * 80);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(errors[1], E_QVTE_NOTAG);
    EXPECT_EQ(types[2], dtBlob);
    EXPECT_STREQ(d2, "PLC1");
}

namespace {
// Counts callbacks apart from names, so that a query which never calls back can be told from one
// that delivers an empty batch.
struct Collected {
    std::vector<std::string> names;
    int calls = 0;
};
// The user pointer given to the query comes back unchanged and must point to a Collected that
// outlives the call. Names are copied out and appended, so several batches would add up in order.
void collect(t_tagitem* items, int32_t count, void* user) {
    auto* c = static_cast<Collected*>(user);
    ++c->calls;
    for (int32_t i = 0; i < count; ++i) c->names.emplace_back(items[i].name);
}
}  // namespace

TEST_F(ApiTags, QueriesDeliverThroughCallbackAndList) {
    Collected c;
    ASSERT_EQ(QVT_QueryTag(handle_, "B1.*", "*", 0, collect, &c), 0);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.names, (std::vector<std::string>{"B1.FIC101.PV", "B1.TI102.PV", "B1.RUN", "B1.COUNT"}));

    Collected none;
    // A query without a match succeeds and does not invoke the callback at all.
    ASSERT_EQ(QVT_QueryTag2(handle_, "NOTHING*", "*", 0, -1, collect, &none), 0);
    EXPECT_EQ(none.calls, 0);

    int32_t count = -1;
    ASSERT_EQ(QVTQueryTagFromQvt2(handle_, "*", "*", 0, 2, &count), 0);  // tag flag 2: the string and blob tags
    ASSERT_EQ(count, 2);
    char name[80];
    int32_t id = 0;
    // The query left its result in the handle, and this reads it by zero-based index. With a count
    // of 2, index 1 is the last valid one, while 2 and -1 are refused.
    ASSERT_EQ(QVTEnumTagAttr(handle_, name, nullptr, nullptr, nullptr, nullptr, &id, nullptr, nullptr, nullptr, 1), 0);
    EXPECT_STREQ(name, "W1.RECIPE");
    EXPECT_EQ(QVTEnumTagAttr(handle_, name, nullptr, nullptr, nullptr, nullptr, &id, nullptr, nullptr, nullptr, 2),
              E_APIE_BADREPLY);
    EXPECT_EQ(QVTEnumTagAttr(handle_, name, nullptr, nullptr, nullptr, nullptr, &id, nullptr, nullptr, nullptr, -1),
              E_APIE_BADREPLY);
    ASSERT_EQ(QVTQueryTagFromQvt(handle_, "*", "*", dtFloat64, &count), 0);  // the list is replaced
    EXPECT_EQ(count, 2);
}

// Capacity goes in as the size of the array and comes out as the number of items filled, position
// moves on past them, and total counts all matches. With room for 2 of the 5 DCS1 tags, the
// results are 2, 2 and 5.
TEST_F(ApiTags, SearchFillsTheCallersArrayAndTheHandlesArray) {
    t_tagitem items[2];
    int32_t capacity = 2, position = 0, total = -1;
    ASSERT_EQ(QVT_TagSearch(handle_, "*", "*", "DCS1", 0, -1, items, &capacity, &position, &total), 0);
    EXPECT_EQ(capacity, 2);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(position, 2);
    // A caller's array without room is an error here, unlike the handle's own array below, where a
    // count of 0 asks for the default.
    capacity = 0;
    EXPECT_EQ(QVT_TagSearch(handle_, "*", "*", "*", 0, -1, items, &capacity, &position, &total), E_APIE_NOMOREBUF);

    int32_t wanted = 0;  // below 1: up to 512
    position = 0;
    ASSERT_EQ(QVTTagSearch(handle_, "*", "*", "*", 0, -1, &wanted, &position, &total), 0);
    EXPECT_EQ(wanted, 9);
    char name[80];
    // Nine results were kept, so index 8 is the last and 9 lies outside.
    ASSERT_EQ(QVTGetTagSearchResult(handle_, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, 8),
              0);
    EXPECT_STREQ(name, "NODB.TAG");
    EXPECT_EQ(QVTGetTagSearchResult(handle_, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, 9),
              E_APIE_BADREPLY);
}

TEST_F(ApiTags, InsertDeleteImportAndExtendedAttributes) {
    t_tagdef defs[2] = {};
    std::strcpy(defs[0].name, "NEW.ONE");
    defs[0].type = dtFloat64;
    std::strcpy(defs[0].dbname, "DCS9");
    std::strcpy(defs[1].name, "B1.RUN");  // exists
    defs[1].type = dtDigital;
    // Starting from -1 shows that the call writes a result for each definition, including the 0 of
    // the one that succeeds.
    defs[0].result = defs[1].result = -1;
    EXPECT_EQ(QVT_InsertTags(handle_, defs, 2, 0), 0);
    EXPECT_EQ(defs[0].result, 0);
    EXPECT_NE(defs[1].result, 0);
    // An empty list is refused with the no-tag code instead of counting as a success; deletion
    // below does the same.
    EXPECT_EQ(QVT_InsertTags(handle_, defs, 0, 0), E_QVTE_NOTAG);

    Names exNames{"NEW.ONE", "NOT.THERE"};
    t_tagitemex ex[2];
    int16_t exErrors[2] = {-1, -1};
    // Reads back the tag just inserted, so this step depends on the insertion above. The unknown
    // name gets its error and a zero id without failing the call.
    ASSERT_EQ(QVT_GetTagAttrEx(handle_, exNames.data(), ex, exErrors, 2), 0);
    EXPECT_EQ(exErrors[0], 0);
    EXPECT_STREQ(ex[0].item.dbname, "DCS9");
    EXPECT_EQ(exErrors[1], E_QVTE_NOTAG);
    EXPECT_EQ(ex[1].item.id, 0);

    // Deletion reports per name as well: the call returns 0 although the second tag does not
    // exist.
    Names gone{"NEW.ONE", "NOT.THERE"};
    int16_t results[2] = {-1, -1};
    EXPECT_EQ(QVT_DeleteTags(handle_, gone.data(), 2, results), 0);
    EXPECT_EQ(results[0], 0);
    EXPECT_NE(results[1], 0);
    EXPECT_EQ(QVT_DeleteTags(handle_, gone.data(), 0, results), E_QVTE_NOTAG);

    // The fields are id, name, type and database; the lookup below finds the tag under the id 20
    // given here.
    const std::string text = "20 | IMPORTED.TAG | int32 | DCS1\n";
    ASSERT_EQ(QVT_InportTags(handle_, text.data(), static_cast<int32_t>(text.size()), 0), 0);
    EXPECT_EQ(peer_.requests(CMD_IMPORT_TAGS).back().second, 1);  // flag 2 set for the caller's 0
    char name[80] = "IMPORTED.TAG";
    int32_t id = 0;
    ASSERT_EQ(QVTGetTagAttr(handle_, name, nullptr, nullptr, nullptr, nullptr, &id, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(id, 20);
}

TEST_F(ApiTags, TagAdministrationNeedsANewEnoughServer) {
    // A second tagsim that reports version 9000, separate from the fixture's own, so this test
    // opens and closes its own handle.
    TagsimProcess old(TagsimProcess::Setup{kTestPlant, {"--server-version", "9000"}});
    ASSERT_TRUE(old.running());
    const t_serveritem s = old.server();
    QVT_HANDLE h = QVT_Open(&s, 1);
    ASSERT_EQ(QVT_Connect(h), 0);
    t_tagitem items[1];
    int32_t capacity = 1, position = 0, total = 0;
    EXPECT_EQ(QVT_TagSearch(h, "*", "*", "*", 0, 0, items, &capacity, &position, &total), E_DBERR_NOTSUPPORT);
    t_tagdef def{};
    EXPECT_EQ(QVT_InsertTags(h, &def, 1, 0), E_DBERR_NOTSUPPORT);
    QVT_STREAM stream = nullptr;
    // Creating the stream works against an old server too; only the call on it is refused.
    ASSERT_EQ(qvt_rpc_create(h, &stream), 0);
    EXPECT_EQ(qvt_rpc_call(stream, "echo"), E_DBERR_NOTSUPPORT);
    // A sum of zero proves that the refusals came from the client, before anything was sent.
    EXPECT_EQ(old.count(CMD_TAG_SEARCH) + old.count(CMD_INSERT_TAGS) + old.count(CMD_RPC_CALL), 0u);
    // The old layout of the query (16-byte patterns) still finds tags.
    Collected c;
    ASSERT_EQ(QVT_QueryTag(h, "B1.RUN", "*", 0, collect, &c), 0);
    EXPECT_EQ(c.names, std::vector<std::string>{"B1.RUN"});
    EXPECT_EQ(old.requests(CMD_QUERY_TAGS).back().first, kHeader + 40);
    qvt_rpc_destroy(stream);
    QVT_Close(h);
}

// Arguments are checked before the name is looked up: a null or empty name, a null buffer or a
// size of 0 gives the parameter error, and only a well-formed request gets as far as the missing
// property.
TEST_F(ApiTags, PropertiesAreEmpty) {
    char buffer[8];
    EXPECT_EQ(qvt_get_property(handle_, "Timeout", buffer, sizeof buffer), E_APIE_NOPROPERTY);
    EXPECT_EQ(qvt_set_property(handle_, "Timeout", buffer, sizeof buffer), E_APIE_NOPROPERTY);
    EXPECT_EQ(qvt_get_property(handle_, "", buffer, sizeof buffer), E_APIE_PARAM);
    EXPECT_EQ(qvt_get_property(handle_, nullptr, buffer, sizeof buffer), E_APIE_PARAM);
    EXPECT_EQ(qvt_get_property(handle_, "Timeout", nullptr, 8), E_APIE_PARAM);
    EXPECT_EQ(qvt_set_property(handle_, "Timeout", buffer, 0), E_APIE_PARAM);
}
