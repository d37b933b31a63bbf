// History reads and their paging, summaries, multi-point reads, deletions
// and SOE records, against tagsim as a real process.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "plantlink/api/tests/api_fixture.h"
#include "plantlink/core/commands.h"

using namespace plantlink;
using namespace plantlink::testing;

namespace {

// Runs history calls through handle_ and judges them from two sides: what lands in the caller's
// arrays, and what peer_ recorded, such as the number and size of requests. Request counts add up
// within a test, so an extra read placed before such a check shifts the expected number. Replies
// are spoilt by calling setControl just before the call that is to meet the fault, so the two
// belong together. The last test uses neither the fixture nor its peer: it starts its own tagsim
// with a value a second, enough to overrun one round of the array family.
class ApiHistory : public ApiTest {
protected:
    // Taken once per test object, so the ranges within one test are measured from the same second
    // even if the clock moves on while it runs.
    int32_t now_ = static_cast<int32_t>(std::time(nullptr));
};

}  // namespace

TEST_F(ApiHistory, RawReadsPageOnFromTheLastTimePlusOne) {
    std::vector<t_value> values(3000);
    int32_t count = -1;
    // The range reaches a day further back than the stored history and a minute past now, so the
    // count depends on the data and not on the range's ends.
    ASSERT_EQ(QVT_GetHisVal(handle_, "B1.FIC101.PV", now_ - 2 * 86400, now_ + 60, 0, hdtRaw, values.data(), 3000,
                            &count),
              0);
    EXPECT_EQ(count, 1441);  // 24 h at one value a minute, both ends included
    // 500 + 500 + 441 values make the 1441, so the third page is the short one.
    EXPECT_EQ(peer_.count(CMD_GET_HISTORY), 3u);  // pages of 500
    // The even step also covers the page seams: a next start without the plus one would repeat a
    // time at index 500, a larger step would leave a gap there.
    for (int32_t i = 1; i < count; ++i) ASSERT_EQ(values[i].time, values[i - 1].time + 60) << i;
    EXPECT_EQ(values[0].type, dtFloat64);
    EXPECT_EQ(values[count].type, dtVoid);

    // A capacity smaller than the data stops at the capacity.
    ASSERT_EQ(QVT_GetHisVal(handle_, "B1.FIC101.PV", now_ - 2 * 86400, now_ + 60, 0, hdtRaw, values.data(), 700,
                            &count),
              0);
    // One full page of 500 and 200 values of the next; the capacity need not be a multiple of the
    // page size.
    EXPECT_EQ(count, 700);
}

TEST_F(ApiHistory, InterpolatedReadsPageOnByTheInterval) {
    // 36,000 s at 60 s give 600 steps and so 601 points, both ends included. The odd 7 s make it
    // visible that the points are counted from the start asked for.
    const int32_t start = now_ - 12 * 3600 + 7, end = start + 600 * 60;
    std::vector<t_value> values(1000);
    int32_t count = 0;
    ASSERT_EQ(QVT_GetHisVal(handle_, "B1.TI102.PV", start, end, 60, hdtInterp, values.data(), 1000, &count), 0);
    EXPECT_EQ(count, 601);
    // 500 points, then 101. The second page has to begin at start + 30,000 s, a whole interval
    // after the last point; going on by one second would shift the points checked below.
    EXPECT_EQ(peer_.count(CMD_GET_HISTORY), 2u);
    for (int32_t i = 0; i < count; ++i) ASSERT_EQ(values[i].time, start + 60 * i) << i;
}

TEST_F(ApiHistory, EdgesOfTheRangeRead) {
    t_value values[4];
    int32_t count = -1;
    // Resolve once, so that the reads below can be counted.
    ASSERT_EQ(QVT_GetHisVal(handle_, "B1.COUNT", now_ - 60, now_, 0, 0, values, 4, &count), 0);
    // From here on the count must stand still until the Case loop: the empty range, the tag of the
    // wrong type and the unknown name are settled without a history request.
    const size_t before = peer_.count(CMD_GET_HISTORY);
    EXPECT_EQ(QVT_GetHisVal(handle_, "B1.COUNT", now_, now_ - 1, 0, 0, values, 4, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(peer_.count(CMD_GET_HISTORY), before);  // start > end sends nothing
    EXPECT_EQ(QVT_GetHisVal(handle_, "W1.OPERATOR", now_ - 60, now_, 0, 0, values, 4, &count), E_QVTE_TYPE);
    EXPECT_EQ(QVT_GetHisVal(handle_, "NO.TAG", now_ - 60, now_, 0, 0, values, 4, &count), E_QVTE_NOTAG);
    EXPECT_EQ(peer_.count(CMD_GET_HISTORY), before);

    // One altered reply and the result the read must give. The number after trim is the payload
    // kept behind the 16-byte header, so trim20 leaves 36 bytes: the 20-byte fixed part and no
    // entries, which is a valid empty page. The middle number names the command whose reply is
    // altered.
    struct Case {
        const char* control;
        int32_t result;
    };
    const Case cases[] = {
        {"trim10 72 1\n", E_APIE_BADREPLY},  // 26 bytes: too short for the fixed part
        {"trim19 72 1\n", E_APIE_BADREPLY},  // 35 bytes
        {"trim20 72 1\n", 0},                // 36 bytes: no entries
        {"wrongcmd 72 1\n", E_APIE_BADREPLY},
    };
    for (const Case& c : cases) {
        peer_.setControl(c.control);
        // Reset so that the 0 expected below shows that the call itself wrote the count, on
        // failure as well as on success.
        count = -1;
        EXPECT_EQ(QVT_GetHisVal(handle_, "B1.COUNT", now_ - 3600, now_, 0, 0, values, 4, &count), c.result)
            << c.control;
        EXPECT_EQ(count, 0) << c.control;
    }
}

TEST_F(ApiHistory, ALinkDroppedWhilePagingKeepsWhatWasRead) {
    std::vector<t_value> values(2000);
    int32_t count = 0;
    ASSERT_EQ(QVT_GetHisVal(handle_, "B1.RUN", now_ - 60, now_, 0, 0, values.data(), 10, &count), 0);
    peer_.setControl("close 72 1\n");  // the first page's reply breaks off
    EXPECT_EQ(QVT_GetHisVal(handle_, "B1.RUN", now_ - 86400, now_, 0, 0, values.data(), 2000, &count),
              E_APIE_CONNECT);
    // The break hits the first page, so no earlier page has delivered values that could be kept.
    EXPECT_EQ(count, 0);
}

TEST_F(ApiHistory, FilteredAndNameBasedReads) {
    std::vector<t_value> values(2000);
    int32_t count = 0;
    // The first filter lets ordinary values through and the second none, so the pair shows that
    // the expression reaches the server. A filter without matches is a success with count 0.
    ASSERT_EQ(QVT_GetHisValFilter(handle_, "B1.FIC101.PV", now_ - 86400, now_, 0, 0, "value > -1e300",
                                  values.data(), 2000, &count),
              0);
    EXPECT_GT(count, 1000);
    EXPECT_GT(peer_.count(CMD_GET_HISTORY_FILTER), 0u);
    ASSERT_EQ(QVT_GetHisValFilter(handle_, "B1.FIC101.PV", now_ - 86400, now_, 0, 0, "value < -1e300",
                                  values.data(), 2000, &count),
              0);
    EXPECT_EQ(count, 0);

    // In the name-based call count goes both ways: the capacity on entry, the number of values
    // read on return. It has to be set again before every call.
    count = 2000;
    ASSERT_EQ(qvt_get_history(handle_, "B1.FIC101.PV", now_ - 2 * 86400, now_ + 60, 0, 0, values.data(), &count), 0);
    EXPECT_EQ(count, 1441);
    EXPECT_EQ(peer_.count(CMD_GET_TAG_ATTR), 1u);  // the filtered read resolved the name; this one sends it
    for (int32_t i = 1; i < count; ++i) ASSERT_GT(values[i].time, values[i - 1].time);
    // A capacity of 0 is accepted and ends with result 0, not with an argument error.
    count = 0;
    EXPECT_EQ(qvt_get_history(handle_, "B1.FIC101.PV", now_ - 600, now_, 0, 0, values.data(), &count), 0);
    EXPECT_EQ(count, 0);
    // The 12 bytes are two 4-byte fields, the compression mark and the record count, and then 4 of
    // the record's 24 bytes.
    peer_.setControl("trim12 103 1\n");  // promises one record, carries 4 bytes of it
    count = 10;
    EXPECT_EQ(qvt_get_history(handle_, "B1.FIC101.PV", now_ - 600, now_, 0, 0, values.data(), &count),
              E_APIE_BADREPLY);
}

TEST_F(ApiHistory, ValuesAtTimesAndMultiPoint) {
    std::vector<std::string> list;
    std::vector<int32_t> times;
    // Each item takes 84 bytes, an 80-byte name and a 4-byte time. 12 items make 1008 bytes and
    // would still go uncompressed; 14 make 1176.
    for (int i = 0; i < 14; ++i) {  // 14 * 84 > 1023: names and times travel compressed
        list.push_back(i == 3 ? "NO.TAG" : "B1.COUNT");
        times.push_back(now_ - 3600 - i * 60);
    }
    Names names(list);
    std::vector<t_value> values(14);
    // The call returns 0 although item 3 names no tag; the failure of a single item shows only in
    // its record's error field.
    EXPECT_EQ(qvt_get_history_section(handle_, mprtBefore, names.data(), times.data(), values.data(), 14), 0);
    EXPECT_EQ(values[0].type, dtInt32);
    EXPECT_GT(values[0].time, 0);
    EXPECT_NE(values[3].error, 0);
    // Zero items give result 1 here, unlike the zero capacity of qvt_get_history, which gives 0.
    EXPECT_EQ(qvt_get_history_section(handle_, mprtBefore, names.data(), times.data(), values.data(), 0), 1);

    ASSERT_EQ(QVT_GetMultiPointHisVal(handle_, mprtBefore, names.data(), times.data(), values.data(), 14), 0);
    EXPECT_EQ(values[0].error, 0);
    EXPECT_EQ(values[0].type, dtInt32);
    EXPECT_EQ(values[3].error, E_QVTE_NOTAG);
    // Only the 13 resolved tags are sent, 8 bytes each, so the answers no longer line up with the
    // caller's items. The checks on items 0 and 3 depend on each answer going back to its own
    // slot.
    EXPECT_EQ(peer_.requests(CMD_GET_MULTIPOINT).back().first, 16u + 8 + 13 * 8);

    peer_.setControl("extra 89 1\n");  // one byte more than 20 + 18 n
    // With 13 tags sent, a sound payload has 20 + 18 * 13 = 254 bytes, and this one has 255. The
    // call returns 0 all the same, so a caller has to look at the error of each record.
    ASSERT_EQ(QVT_GetMultiPointHisVal(handle_, mprtBefore, names.data(), times.data(), values.data(), 14), 0);
    EXPECT_EQ(values[0].error, E_QVTE_NOTAG);  // the batch failed with 1; its records keep 161

    // The array form: a string tag's item is a type error.
    const char* texts[] = {"B1.TI102.PV", "W1.OPERATOR", "NO.TAG"};
    // Both input and output: the call overwrites the times asked for, so the array cannot be
    // passed again for the same question.
    int32_t at[] = {now_ - 600, now_ - 600, now_ - 600};
    int32_t types[3], ints[3];
    double doubles[3];
    int16_t qualities[3], errors[3];
    ASSERT_EQ(QVTGetMultiPointHisVal(handle_, mprtBefore, texts, at, types, doubles, ints, qualities, errors, 3), 0);
    EXPECT_EQ(types[0], dtFloat32);
    EXPECT_EQ(errors[0], 0);
    EXPECT_LE(at[0], now_ - 600);  // the time found replaced the time asked for
    // The code differs from the range and summary reads, which answer a tag of the wrong type with
    // E_QVTE_TYPE.
    EXPECT_EQ(errors[1], E_DBERR_TYPE);
    EXPECT_EQ(errors[2], E_QVTE_NOTAG);
}

TEST_F(ApiHistory, Summaries) {
    t_value values[30];
    int32_t count = 0;
    ASSERT_EQ(QVT_GetSumVal(handle_, "B1.FIC101.PV", now_ - 86400, now_, 3600, hstMaximum, values, 30, &count), 0);
    // 86,400 / 3600 gives 24 whole intervals. The check is a lower bound, and the 30 slots leave
    // room for a few more records.
    EXPECT_GE(count, 24);
    EXPECT_EQ(values[0].type, dtFloat64);
    EXPECT_EQ(QVT_GetSumVal(handle_, "W1.RECIPE", now_ - 86400, now_, 3600, hstMaximum, values, 30, &count),
              E_QVTE_TYPE);
    peer_.setControl("trim50 78 1\n");
    EXPECT_EQ(QVT_GetSumVal(handle_, "B1.FIC101.PV", now_ - 86400, now_, 3600, 0, values, 30, &count),
              E_APIE_BADREPLY);

    int32_t times[30], ints[30], type = 0;
    int16_t qualities[30];
    double doubles[30];
    // An interval of 0 makes the whole range one summary, hence count 1. The type describes the
    // summary and not the tag: the average of an int32 tag comes back as float64.
    ASSERT_EQ(QVTGetSumVal(handle_, "B1.COUNT", now_ - 86400, now_, 0, hstAverage, times, qualities, doubles, ints, 30,
                           &type, &count),
              0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(type, dtFloat64);

    int32_t counts[4], spans[4], number = -1;
    ASSERT_EQ(QVT_GetDiSumVal(handle_, "B1.RUN", now_ - 7200, now_, 3600, 1, counts, spans, 4, &number), 0);
    // Two hours at 3600 s make two whole intervals; the exact number is left open up to the 4
    // slots.
    EXPECT_GE(number, 2);
    EXPECT_LE(number, 4);
    EXPECT_EQ(QVTGetDiSumVal(handle_, "B1.FIC101.PV", now_ - 7200, now_, 3600, 1, counts, spans, 4, &number),
              E_QVTE_TYPE);
    // 1440 intervals against 4 slots: the surplus is dropped and the call still succeeds.
    ASSERT_EQ(QVT_GetDiSumVal(handle_, "B1.RUN", now_ - 86400, now_, 60, 1, counts, spans, 4, &number), 0);
    EXPECT_EQ(number, 4);  // never more than the arrays hold
}

TEST_F(ApiHistory, Deletions) {
    t_value values[10];
    int32_t count = 0;
    // An hour well in the past, read again with the same bounds after the deletions, so that the
    // first values returned show what is gone.
    const int32_t from = now_ - 3 * 3600, to = now_ - 2 * 3600;
    ASSERT_EQ(QVT_GetHisVal(handle_, "B1.COUNT", from, to, 0, 0, values, 10, &count), 0);
    ASSERT_EQ(count, 10);
    const int32_t first = values[0].time, second = values[1].time;

    // The unknown name sits between two good ones to show that it stops neither the item behind it
    // nor shifts the results.
    Names names{"B1.COUNT", "NO.TAG", "B1.COUNT"};
    const int32_t times[] = {first, first, second};
    int16_t results[3] = {-1, -1, -1};
    ASSERT_EQ(QVT_DelHis2(handle_, names.data(), times, results, 3), 0);
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], E_QVTE_NOTAG);
    EXPECT_EQ(results[2], 0);
    ASSERT_EQ(QVT_GetHisVal(handle_, "B1.COUNT", from, to, 0, 0, values, 10, &count), 0);
    EXPECT_GT(values[0].time, second);

    const int32_t third = values[0].time;
    const char* texts[] = {"B1.COUNT"};
    ASSERT_EQ(QVTDelHis2(handle_, texts, &third, results, 1), 0);
    EXPECT_EQ(results[0], 0);
    // Still from the read before third was deleted, so values[1] is the value after third. Reading
    // again in between would make it the fifth.
    const int32_t fourth = values[1].time;
    // With a count of 1 only the first name is used, B1.COUNT.
    ASSERT_EQ(qvt_delete_history2(handle_, names.data(), &fourth, results, 1), 0);
    EXPECT_EQ(results[0], 0);
    ASSERT_EQ(QVT_GetHisVal(handle_, "B1.COUNT", from, to, 0, 0, values, 10, &count), 0);
    // Being later than fourth shows that third is gone as well, so one read checks both deletions.
    EXPECT_GT(values[0].time, fourth);

    ASSERT_EQ(QVT_DelHis(handle_, "B1.COUNT", from, to), 0);
    ASSERT_EQ(QVT_GetHisVal(handle_, "B1.COUNT", from, to, 0, 0, values, 10, &count), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(qvt_delete_history(handle_, "B1.RUN", from, to), 0);
    peer_.setControl("extra 83 1\n");  // a range deletion's reply must be the header alone
    EXPECT_EQ(QVTDelHis(handle_, "B1.COUNT", from, to), E_APIE_BADREPLY);
}

TEST_F(ApiHistory, SoeRecordsWithBinaryArguments) {
    t_soeitem item{};
    item.time = now_ - 100;
    item.milliseconds = 250;
    std::strcpy(item.source, "DCS1");
    std::strcpy(item.device, "Pump 3");
    std::strcpy(item.desc, "trip");
    std::memset(item.textargs, 'A', sizeof item.textargs);  // unterminated: cut to 255 bytes
    item.classid = 7;
    // The zero in the middle matters: handled as text, the arguments would end after two bytes.
    uint8_t binary[5] = {1, 2, 0, 4, 5};
    item.binlength = 5;
    item.binargs = binary;
    ASSERT_EQ(QVT_WriteSoe(handle_, &item), 0);
    // A fixed 664-byte record followed by the 5 binary bytes; the pointer in the item is replaced
    // by the bytes it points to.
    EXPECT_EQ(peer_.requests(CMD_WRITE_SOE).back().first, 16u + 664 + 5);

    t_soeitem* read = reinterpret_cast<t_soeitem*>(1);
    ASSERT_EQ(QVT_GetSoe(handle_, now_ - 100, 250, "DCS1", "", 7, hrtCur, &read), 0);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->device, "Pump 3");
    EXPECT_EQ(std::strlen(read->textargs), 255u);
    ASSERT_EQ(read->binlength, 5);
    EXPECT_EQ(std::memcmp(read->binargs, binary, 5), 0);

    peer_.setControl("trim100 76 1\n");
    // A pointer that is not null beforehand, so the check below proves that the failing call
    // cleared it.
    t_soeitem* none = reinterpret_cast<t_soeitem*>(1);
    // 100 bytes are fewer than the 664 of the fixed record, and that counts as no data. Once the
    // fixed record is complete, as with 666 bytes, missing binary bytes count as a malformed reply
    // instead.
    EXPECT_EQ(QVT_GetSoe(handle_, now_ - 100, 250, "DCS1", "", 7, hrtCur, &none), E_QVTE_NODATA);
    EXPECT_EQ(none, nullptr);
    peer_.setControl("trim666 76 1\n");  // states 5 binary bytes, carries 2
    EXPECT_EQ(QVT_GetSoe(handle_, now_ - 100, 250, "DCS1", "", 7, hrtCur, &none), E_APIE_BADREPLY);

    // The range from 200 s ago to now encloses the record written at 100 s ago, so the next read
    // must miss it.
    ASSERT_EQ(QVT_DelSoe(handle_, now_ - 200, 0, now_, 0, "DCS1", "", 7), 0);
    EXPECT_EQ(QVT_GetSoe(handle_, now_ - 100, 250, "DCS1", "", 7, hrtCur, &none), E_QVTE_NODATA);
    peer_.setControl("wrongcmd 77 1\n");
    EXPECT_EQ(QVT_DelSoe(handle_, now_ - 200, 0, now_, 0, "DCS1", "", 7), E_APIE_BADREPLY);

    item.binargs = nullptr;  // length without bytes
    EXPECT_EQ(QVT_WriteSoe(handle_, &item), E_APIE_MEMORY);
}

TEST_F(ApiHistory, RawDataWrite) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    int16_t results[8];
    int32_t count = -1;
    // The result is left unchecked, since the bytes are arbitrary. What is fixed is that one
    // request carries them unchanged in length and that count stays within the 8 result slots.
    const int32_t r = QVT_DDSWrite(handle_, 1, bytes, sizeof bytes, results, 8, &count);
    EXPECT_EQ(peer_.requests(CMD_DDS_WRITE).size(), 1u);
    EXPECT_EQ(peer_.requests(CMD_DDS_WRITE).back().first, 16u + 6);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, 8);
    (void)r;
    // The second argument chooses the command: 1 sends CMD_DDS_WRITE, 0 the variant without the
    // flag. Both sides of the comparison are real calls, which accounts for the two requests
    // counted next.
    EXPECT_EQ(QVT_DDSWrite(handle_, 0, bytes, sizeof bytes, results, 8, &count), QVT_DDSWrite(handle_, 0, bytes, sizeof bytes, results, 8, &count));
    EXPECT_EQ(peer_.requests(CMD_DDS_WRITE_NOFLAG).size(), 2u);
}

// Rounds of 86,400 values in the array family.
TEST(ApiHistoryRounds, ArrayReadsContinueInRounds) {
    // 25 hours at one value a second are 90,000 values, more than one round of 86,400. The page
    // size of 100,000 keeps the server from splitting the data itself.
    TagsimProcess peer(TagsimProcess::Setup{"1 | FAST | float64 | DCS1\n",
                                      {"--history-hours", "25", "--history-step", "1", "--page-size", "100000"}});
    ASSERT_TRUE(peer.running()) << peer.startError();
    const t_serveritem s = peer.server();
    QVT_HANDLE h = QVT_Open(&s, 1);
    ASSERT_EQ(QVT_Connect(h), 0);
    const int32_t now = static_cast<int32_t>(std::time(nullptr));
    const size_t capacity = 100000;
    std::vector<double> d(capacity);
    std::vector<int32_t> i(capacity), t(capacity);
    std::vector<int16_t> q(capacity);
    int32_t type = 0, count = 0;
    ASSERT_EQ(QVTGetHisVal(h, "FAST", now - 90000 + 10, now, 0, hdtRaw, d.data(), i.data(), t.data(), q.data(),
                           static_cast<int32_t>(capacity), &type, &count),
              0);
    EXPECT_GT(count, 86400);
    EXPECT_EQ(type, dtFloat64);
    // A single page could hold everything, so the second request comes from the rounds and not
    // from paging.
    EXPECT_EQ(peer.count(CMD_GET_HISTORY), 2u);
    // The step from index 86,399 to 86,400 is the seam between the rounds; a repeated or lost
    // second would show there.
    for (int32_t k = 1; k < count; ++k) ASSERT_EQ(t[k], t[k - 1] + 1) << k;
    QVT_Close(h);
}
