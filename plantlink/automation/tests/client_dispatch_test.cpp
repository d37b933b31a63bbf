// The client object called late-bound through the C interface, against
// tagsim as a real process.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "plantlink/automation/tests/late_bound.h"
#include "plantlink/core/commands.h"
#include "tools/tagsim/testing/tagsim_process.h"

using namespace plantlink;
using namespace plantlink::testing;
using namespace tagsim::testing;

namespace {

constexpr int32_t kHistoryStart = 1700000000;

// 600 float tags T0 .. T599, one with 37 stored values a minute apart, and
// a few of every kind.
std::string plantText() {
    // Five tags of different kinds, with ids 1 to 5; the generated T tags start at id 100, so the
    // two groups never collide. Tests below depend on these literal values.
    std::string text =
        "1 | B1.FIC101.PV | float64 | DCS1 | 1#FIC101 | 给水流量 | t/h | 0\n"
        "2 | B1.RUN       | digital | DCS1 | 1#RUN    | boiler running |  | 1\n"
        "3 | W1.OPERATOR  | string  | PLC1 | DB5.STR  | operator |  | 2 | Zhang\n"
        "4 | W1.RECIPE    | blob    | PLC1 | DB6.BLOB | recipe |  | 2 | hex:0102030405\n"
        "5 | H.37         | float64 | DCS1 | H37      | thirty-seven values |  | 0\n"
        "@quality DCS1 1 Bad value\n";
    // Value i is i + 0.5 at kHistoryStart + 60 * i, so the series runs from 0.5 to 36.5 and its
    // last stamp is kHistoryStart + 2160.
    for (int i = 0; i < 37; ++i)
        text += "@history H.37 " + std::to_string(kHistoryStart + 60 * i) + " " + std::to_string(i) + ".5\n";
    for (int i = 0; i < 600; ++i) text += std::to_string(100 + i) + " | T" + std::to_string(i) + " | float64\n";
    return text;
}

// Yields the names plantText gives its generated tags, so up to 600 of them exist on the peer.
std::vector<std::string> manyNames(size_t n) {
    std::vector<std::string> names;
    for (size_t i = 0; i < n; ++i) names.push_back("T" + std::to_string(i));
    return names;
}

// A result of any other kind, including an empty one, counts as not true.
bool isTrue(const Var& v) { return v.vt() == QVT_VT_BOOL && (*v).u.boolean != 0; }

// Gives each test its own simulator process and a client already connected to it, so that tests
// can count requests and change stored data without affecting one another.
class ClientDispatch : public ::testing::Test {
protected:
    ClientDispatch() : peer_(TagsimProcess::Setup{plantText(), {}}) {}

    void SetUp() override {
        // Checked first, because without a running peer the later failures would hide the real
        // cause, which startError reports.
        ASSERT_TRUE(peer_.running()) << peer_.startError();
        client_ = Obj::create("PLANTLINK.QvtClient");
        ASSERT_TRUE(client_);
        const Reply open = client_.call("GroupOpen", args(Var::text("127.0.0.1"), Var::i4(peer_.port()),
                                                          Var::text("tester"), Var::text("secret"),
                                                          Var::boolean(false)));
        ASSERT_EQ(open.status, QVT_S_OK);
        // Connect reports its outcome in the boolean result, not in the status alone, so both are
        // checked.
        const Reply connect = client_.call("Connect");
        ASSERT_EQ(connect.status, QVT_S_OK);
        ASSERT_TRUE(isTrue(connect.result));
    }
    void TearDown() override {
        // Nothing else holds the client: its count returns to zero.
        if (client_) {
            // Release returns the remaining count. Anything other than 0 means that some object or
            // reply from the test still holds a reference to the client.
            EXPECT_EQ(client_.release(), 0u);
        }
    }

    // Declared before client_, so the peer is constructed first and destroyed last.
    TagsimProcess peer_;
    Obj client_;
};

}  // namespace

TEST_F(ClientDispatch, SnapshotOf600NamesGoesOutIn512And88) {
    // withOutputs appends one output place after the two inputs, which is why the values come back
    // in args[2].
    const Reply r = client_.call("GetSnapshot", withOutputs(args(Var::i4(600), Var::texts(manyNames(600))), 1));
    ASSERT_EQ(r.status, QVT_S_OK);
    EXPECT_EQ(r.result.i4(), 0);  // the result code
    const auto sent = peer_.requests(CMD_GET_SNAPSHOT);
    ASSERT_EQ(sent.size(), 2u);
    // The expected size is 16 bytes plus 4 per name: 16 + 512 * 4 = 2064 for the first request and
    // 16 + 88 * 4 = 368 for the second.
    EXPECT_EQ(sent[0].first, 16u + 512 * 4);
    EXPECT_EQ(sent[1].first, 16u + 88 * 4);

    Obj values = Obj::from(r.args[2]);
    ASSERT_TRUE(values);
    EXPECT_EQ(values.get("Count").result.i4(), 600);
    const t_value* records = nullptr;
    int32_t count = 0;
    ASSERT_EQ(qvt_obj_values_data(values.get(), &records, &count), QVT_S_OK);
    ASSERT_EQ(count, 600);
    // Record 599 is the last one of the second request (512 + 87), so a good value here shows that
    // both answers were joined into one array at the right offset.
    EXPECT_EQ(records[599].type, dtFloat64);
    EXPECT_EQ(records[599].error, 0);
}

TEST_F(ClientDispatch, MembersAnswerByIdAsByNameAndIgnoreCase) {
    int32_t id = 0;
    // The name is all lower case on purpose, so the lookup has to ignore case to find
    // GetErrorMessage.
    ASSERT_EQ(qvt_obj_id_of_name(client_.get(), "geterrormessage", &id), QVT_S_OK);
    EXPECT_EQ(id, 37);
    // The same member is reached by the bare id, without any name lookup, and then by name with
    // other codes below.
    const Reply byId = client_.invoke(37, QVT_INVOKE_METHOD, args(Var::i4(193)));
    ASSERT_EQ(byId.status, QVT_S_OK);
    EXPECT_EQ(byId.result.str(), "没有连接");
    EXPECT_EQ(client_.call("GetErrorMessage", args(Var::i4(196))).result.str(), "未知");
    EXPECT_EQ(client_.call("GetErrorMessage", args(Var::i4(195))).result.str(), "接收数据区不够");
    EXPECT_EQ(qvt_obj_id_of_name(client_.get(), "NoSuchMember", &id), QVT_DISP_E_UNKNOWNNAME);
    // An unused id gives MEMBERNOTFOUND, while an unknown name already fails at the lookup with
    // UNKNOWNNAME.
    EXPECT_EQ(client_.invoke(45, QVT_INVOKE_METHOD, {}).status, QVT_DISP_E_MEMBERNOTFOUND);
    // A method is no property to set.
    EXPECT_EQ(client_.put("GetSnapshot", Var::i4(1)).status, QVT_DISP_E_MEMBERNOTFOUND);
}

TEST_F(ClientDispatch, WrongArgumentsGiveTheirStatusAndSendNothing) {
    // Connecting in SetUp may already have left records, so the test compares with this count and
    // not with zero.
    const size_t before = peer_.records().size();
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing; each case builds
        // its arguments only when it runs.
        std::vector<Var> (*arguments)();
        int32_t status;
    };
    // GetSnapshot takes a count, names and one output. A wrong number of arguments gives
    // BADPARAMCOUNT, a value that cannot become the expected kind gives TYPEMISMATCH, and the
    // right kind with unusable content gives INVALIDARG. An empty variant for the names belongs to
    // the last group. The name with the four-byte UTF-8 character is refused as a whole, not sent
    // with a substitute.
    const Case cases[] = {
        {"too few", [] { return args(Var::i4(1)); }, QVT_DISP_E_BADPARAMCOUNT},
        {"too many", [] { return withOutputs({}, 5); }, QVT_DISP_E_BADPARAMCOUNT},
        {"text for a count", [] { return withOutputs(args(Var::text("many"), Var::texts({"T1"})), 1); },
         QVT_DISP_E_TYPEMISMATCH},
        {"number for names", [] { return withOutputs(args(Var::i4(1), Var::i4(7)), 1); }, QVT_DISP_E_TYPEMISMATCH},
        {"n = 0", [] { return withOutputs(args(Var::i4(0), Var::texts({"T1"})), 1); }, QVT_E_INVALIDARG},
        {"null names", [] { return withOutputs(args(Var::i4(2), Var()), 1); }, QVT_E_INVALIDARG},
        {"n beyond the names", [] { return withOutputs(args(Var::i4(3), Var::texts({"T1", "T2"})), 1); },
         QVT_E_INVALIDARG},
        {"a name GBK cannot hold", [] { return withOutputs(args(Var::i4(1), Var::texts({"T\xF0\x9F\x98\x80"})), 1); },
         QVT_E_INVALIDARG},
    };
    for (const Case& c : cases) {
        const Reply r = client_.call("GetSnapshot", c.arguments());
        EXPECT_EQ(r.status, c.status) << c.what << ": " << qvt_status_name(r.status);
    }
    // Each refusal must come before any traffic, so the peer has seen nothing new after all the
    // cases.
    EXPECT_EQ(peer_.records().size(), before);
}

TEST_F(ClientDispatch, SetSnapshotWritesTheSmallerOfNAndCount) {
    // The array gets four records on purpose, fewer than the ten names passed below.
    Reply made = client_.call("GetQvtValuesIntf", args(Var::i4(4)));
    ASSERT_EQ(made.status, QVT_S_OK);
    Obj values = Obj::from(made.result);
    ASSERT_EQ(values.call("Init", args(Var::i4(dtFloat64))).status, QVT_S_OK);
    const int32_t now = static_cast<int32_t>(std::time(nullptr));
    for (int32_t i = 0; i < 4; ++i) {
        // Stores 10.5, 11.5, 12.5 and 13.5 at indexes 0 to 3, so every record has both a value and
        // a time.
        ASSERT_EQ(values.call("SetValueFloat64", args(Var::i4(i), Var::r8(10.5 + i))).status, QVT_S_OK);
        ASSERT_EQ(values.call("SetTimestamp", args(Var::i4(i), Var::i4(now))).status, QVT_S_OK);
    }
    const Reply r =
        client_.call("SetSnapshot", args(Var::i4(10), Var::texts(manyNames(10)), Var::object(values.get())));
    ASSERT_EQ(r.status, QVT_S_OK);
    EXPECT_EQ(r.result.i4(), 0);
    ASSERT_EQ(peer_.count(CMD_WRITE_SNAPSHOT), 1u);
    // 16 bytes plus 24 per record: four records make 112, whereas ten would have made 256. The
    // smaller number therefore decided the length.
    EXPECT_EQ(peer_.requests(CMD_WRITE_SNAPSHOT).back().first, 16u + 4 * 24);

    // An object of another class is no value array.
    Obj version = Obj::create("PLANTLINK.QvtVersion");
    EXPECT_EQ(client_.call("SetSnapshot", args(Var::i4(1), Var::texts({"T1"}), Var::object(version.get()))).status,
              QVT_DISP_E_TYPEMISMATCH);
    // A missing object is told apart from one of the wrong class: INVALIDARG here, TYPEMISMATCH
    // above.
    EXPECT_EQ(client_.call("SetSnapshot", args(Var::i4(1), Var::texts({"T1"}), Var())).status, QVT_E_INVALIDARG);
}

TEST_F(ClientDispatch, HistoryCountIsLoweredToWhatWasRead) {
    // The window opens 10 seconds before the first value and closes 3600 seconds after it, so all
    // 37 values, the last at 2160 seconds, lie inside. The limit of 100 is deliberately larger
    // than that.
    const Reply r = client_.call("GetHistory", withOutputs(args(Var::text("H.37"), Var::i4(kHistoryStart - 10),
                                                                Var::i4(kHistoryStart + 3600), Var::i4(0),
                                                                Var::i4(hdtRaw), Var::i4(100)),
                                                           1));
    ASSERT_EQ(r.status, QVT_S_OK);
    EXPECT_EQ(r.result.i4(), 0);
    // Six inputs come first, so the output is args[6].
    Obj values = Obj::from(r.args[6]);
    EXPECT_EQ(values.get("Count").result.i4(), 37);
    const Reply last = values.call("GetValueFloat64", args(Var::i4(36)));
    ASSERT_EQ(last.status, QVT_S_OK);
    EXPECT_DOUBLE_EQ((*last.result).u.r8, 36.5);
    // The lowered Count also bounds the index: 36 is the last valid one, although 100 records were
    // asked for.
    EXPECT_EQ(values.call("GetValueFloat64", args(Var::i4(37))).status, QVT_E_INVALIDARG);
}

TEST_F(ClientDispatch, SummaryPassesIntervalAndTypeInTheirPlaces) {
    // The last three inputs are all i4, so exchanging them would raise no type error; only the
    // result can show that each reached its place. The window ends exactly on the stamp of the
    // last value, which is the maximum, 36.5.
    const Reply r = client_.call("GetSummary", withOutputs(args(Var::text("H.37"), Var::i4(kHistoryStart),
                                                                Var::i4(kHistoryStart + 36 * 60), Var::i4(0),
                                                                Var::i4(hstMaximum), Var::i4(10)),
                                                           1));
    ASSERT_EQ(r.status, QVT_S_OK);
    ASSERT_EQ(r.result.i4(), 0);
    Obj values = Obj::from(r.args[6]);
    // Must hold before record 0 is read below.
    ASSERT_GE(values.get("Count").result.i4(), 1);
    EXPECT_DOUBLE_EQ((*values.call("GetValueFloat64", args(Var::i4(0))).result).u.r8, 36.5);
}

TEST_F(ClientDispatch, UnknownTagAttributeIsAFailureWithItsCode) {
    const Reply r = client_.call("GetTagAttribute", withOutputs(args(Var::text("NO.SUCH.TAG")), 1));
    // Here the server's code turns the call itself into a failure, yet the result still carries
    // the code, so a caller can learn the reason.
    EXPECT_EQ(r.status, QVT_E_FAIL);
    EXPECT_EQ(r.result.i4(), E_QVTE_NOTAG);
    // The output is set even on failure: an object variant holding null, not an empty variant.
    EXPECT_EQ(r.args[1].vt(), QVT_VT_OBJECT);
    EXPECT_EQ(r.args[1].object(), nullptr);

    // The expected attributes are those of the first line of plantText.
    const Reply k = client_.call("GetTagAttribute", withOutputs(args(Var::text("B1.FIC101.PV")), 1));
    ASSERT_EQ(k.status, QVT_S_OK);
    Obj tag = Obj::from(k.args[1]);
    EXPECT_EQ(tag.get("Description").result.str(), "给水流量");
    EXPECT_EQ(tag.get("DataType").result.i4(), dtFloat64);
    EXPECT_EQ(tag.get("TagID").result.i4(), 1);
}

TEST_F(ClientDispatch, TagListsQueriesAndServerInformation) {
    // Unlike the single lookup, a list with an unknown name succeeds as a call; the error sits in
    // the item at the position of that name.
    const Reply r = client_.call("GetTagAttributes", withOutputs(args(Var::i4(2), Var::texts({"B1.RUN", "NO.SUCH"})), 1));
    ASSERT_EQ(r.status, QVT_S_OK);
    Obj list = Obj::from(r.args[2]);
    EXPECT_EQ(list.get("Count").result.i4(), 2);
    Obj missing = Obj::from(list.call("GetItem", args(Var::i4(1))).result);
    EXPECT_EQ(missing.get("ErrorCode").result.i2(), E_QVTE_NOTAG);
    // Positions count from 0, so 2 is just past the end of a list of two.
    EXPECT_EQ(list.call("GetItem", args(Var::i4(2))).status, QVT_E_INVALIDARG);

    const Reply query =
        client_.call("QueryTag", withOutputs(args(Var::text("T1*"), Var::text("*"), Var::i4(0), Var::i4(-1)), 1));
    ASSERT_EQ(query.status, QVT_S_OK);
    ASSERT_EQ(query.result.i4(), 0);
    // The pattern matches 1 + 10 + 100 names.
    EXPECT_EQ(Obj::from(query.args[4]).get("Count").result.i4(), 111);  // T1, T10-T19, T100-T199

    const Reply info = client_.call("GetServerInfo", withOutputs({}, 1));
    ASSERT_EQ(info.status, QVT_S_OK);
    ASSERT_EQ(info.result.i4(), 0);
    Obj server = Obj::from(info.args[0]);
    // Five literal tags and 600 generated ones.
    EXPECT_EQ(server.get("TagCount").result.i4(), 605);
    // Version is itself an object, so it is wrapped before its own properties can be read.
    Obj version = Obj::from(server.get("Version").result);
    EXPECT_EQ(version.get("VersionString").result.str().substr(0, 1), "V");
}

TEST_F(ClientDispatch, StringBlobAndSoeRoundTrips) {
    Obj value = Obj::from(client_.call("GetQvtValueIntf").result);
    // Replaces the text that plantText stored, so reading the same text back below proves the
    // write; its non-ASCII characters also test the conversion both ways.
    ASSERT_EQ(value.put("ValueString", Var::text("李四")).status, QVT_S_OK);
    ASSERT_EQ(value.put("Timestamp", Var::i4(static_cast<int32_t>(std::time(nullptr)))).status, QVT_S_OK);
    const Reply written = client_.call("SetSnapshotString", args(Var::text("W1.OPERATOR"), Var::object(value.get())));
    ASSERT_EQ(written.status, QVT_S_OK);
    EXPECT_EQ(written.result.i4(), 0);
    const Reply read = client_.call("GetSnapshotString", withOutputs(args(Var::text("W1.OPERATOR")), 1));
    ASSERT_EQ(read.status, QVT_S_OK);
    ASSERT_EQ(read.result.i4(), 0);
    EXPECT_EQ(Obj::from(read.args[1]).get("ValueString").result.str(), "李四");

    const Reply blob = client_.call("GetSnapshotBlob", withOutputs(args(Var::text("W1.RECIPE")), 1));
    ASSERT_EQ(blob.result.i4(), 0);
    // GetBlob hands back the bytes as its result and their length through the output argument,
    // hence args[0] for the 5 and result for the data.
    const Reply bytes = Obj::from(blob.args[1]).call("GetBlob", withOutputs({}, 1));
    ASSERT_EQ(bytes.status, QVT_S_OK);
    EXPECT_EQ(bytes.args[0].i4(), 5);
    ASSERT_EQ(bytes.result.vt(), QVT_VT_BYTES);
    // The last of the stored bytes 01 02 03 04 05.
    EXPECT_EQ(bytes.result.item<uint8_t>(4), 5);

    // Kept in a variable because the event is read back by the same second and the same 250 that
    // it is written with.
    const int32_t when = static_cast<int32_t>(std::time(nullptr)) - 5;
    const Reply soe = client_.call("SetSoe2", args(Var::i4(when), Var::i4(250), Var::i4(7), Var::text("锅炉"),
                                                   Var::text("1号泵"), Var::text("跳闸"), Var::text("A=1"),
                                                   Var::i4(3), Var::bytes({9, 8, 7})));
    ASSERT_EQ(soe.status, QVT_S_OK);
    ASSERT_EQ(soe.result.i4(), 0);
    const Reply got = client_.call("GetSoe", withOutputs(args(Var::i4(when), Var::i4(250), Var::text(""),
                                                              Var::text(""), Var::i4(0), Var::i4(hrtCur)),
                                                         1));
    ASSERT_EQ(got.status, QVT_S_OK);
    ASSERT_EQ(got.result.i4(), 0);
    Obj event = Obj::from(got.args[6]);
    ASSERT_TRUE(event);
    EXPECT_EQ(event.get("Device").result.str(), "1号泵");
    EXPECT_EQ(event.get("Description").result.str(), "跳闸");
    // The length passed with the three bytes 9, 8, 7.
    EXPECT_EQ(event.get("Length").result.i4(), 3);

    // The binary length may not claim more than was passed.
    EXPECT_EQ(client_.call("SetSoe2", args(Var::i4(when), Var::i4(0), Var::i4(0), Var::text("x"), Var::text("x"),
                                           Var::text("x"), Var::text("x"), Var::i4(100), Var::bytes({1})))
                  .status,
              QVT_E_INVALIDARG);
}

TEST_F(ClientDispatch, DeleteHistory2FillsItsResultsInPlace) {
    // The last argument supplies one 16-bit slot per tag, and the call writes its per-tag codes
    // into that array instead of returning a new one.
    const Reply r = client_.call("DeleteHistory2", args(Var::i4(2), Var::texts({"H.37", "NO.SUCH"}),
                                                        Var::i4s({kHistoryStart, kHistoryStart}), Var::i2s(2)));
    // One unknown tag does not fail the call; its code appears only in its own slot.
    ASSERT_EQ(r.status, QVT_S_OK);
    EXPECT_EQ(r.args[3].item<int16_t>(0), 0);
    EXPECT_EQ(r.args[3].item<int16_t>(1), E_QVTE_NOTAG);

    // Two tags but a single slot: the call is refused, since the second code would have no place.
    EXPECT_EQ(client_.call("DeleteHistory2", args(Var::i4(2), Var::texts({"H.37", "H.37"}),
                                                  Var::i4s({kHistoryStart, kHistoryStart}), Var::i2s(1)))
                  .status,
              QVT_E_INVALIDARG);
}

TEST_F(ClientDispatch, OpenChecksItsArraysAndOpen2OnlyTrustsItsOwnList) {
    EXPECT_EQ(client_.call("Open", args(Var::i4(0), Var::texts({"127.0.0.1"}), Var::i4s({1}), Var::texts({"u"}),
                                        Var::texts({"p"})))
                  .status,
              QVT_E_INVALIDARG);
    // Still connected: a refused open touches nothing.
    EXPECT_TRUE(isTrue(client_.call("IsConnect").result));

    // The client is a valid object but of the wrong class, so the kind is refused; the empty
    // variant below is refused as a value instead.
    EXPECT_EQ(client_.call("Open2", args(Var::object(client_.get()))).status, QVT_DISP_E_TYPEMISMATCH);
    EXPECT_EQ(client_.call("Open2", args(Var())).status, QVT_E_INVALIDARG);

    // Twelve servers: the first ten are kept, the tenth being this peer.
    std::vector<int32_t> ports(12, 1);
    // Index 9 is the tenth entry and the only one with the peer's port. If fewer than ten were
    // kept, Connect at the end could not reach the peer.
    ports[9] = peer_.port();
    ASSERT_EQ(client_.call("Open", args(Var::i4(12), Var::texts(std::vector<std::string>(12, "127.0.0.1")),
                                        Var::i4s(ports), Var::texts(std::vector<std::string>(12, "tester")),
                                        Var::texts(std::vector<std::string>(12, "secret"))))
                  .status,
              QVT_S_OK);
    EXPECT_FALSE(isTrue(client_.call("IsConnect").result));  // a new handle, not connected yet
    EXPECT_TRUE(isTrue(client_.call("Connect").result));
}

TEST_F(ClientDispatch, OperationsBeforeConnectReport193) {
    // Created by the id with the version suffix, while SetUp uses the one without it. The
    // fixture's connected client plays no part here.
    Obj fresh = Obj::create("PLANTLINK.QvtClient.1");
    const Reply r = fresh.call("GetSnapshot", withOutputs(args(Var::i4(1), Var::texts({"T1"})), 1));
    // Being unconnected is no failure of the call: the status is S_OK and the code is in the
    // result.
    ASSERT_EQ(r.status, QVT_S_OK);
    EXPECT_EQ(r.result.i4(), E_APIE_CONNECT);
    EXPECT_FALSE(isTrue(fresh.call("Connect").result));  // no server list yet
    EXPECT_EQ(fresh.release(), 0u);
}
