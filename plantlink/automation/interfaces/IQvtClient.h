// The client: one connection to a tagserver and every operation on it.
// "result" arguments receive the operation's QvtErrorCode; the status
// reports only argument, memory and object-creation failures (and E_FAIL
// from GetTagAttribute and GetTagAttributes). Times are seconds since 1970
// UTC; texts are UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "plantlink/automation/interfaces/IQvtConnectArg.h"
#include "plantlink/automation/interfaces/IQvtSOE.h"
#include "plantlink/automation/interfaces/IQvtServerInfo.h"
#include "plantlink/automation/interfaces/IQvtTagItems.h"
#include "plantlink/automation/interfaces/IQvtValues.h"
#include "plantlink/automation/interfaces/IQvtVersion.h"
#include "plantlink/automation/runtime/binding.h"

namespace plantlink::automation {

// A caller has two outcomes to check: the returned status first, then `result` where the member
// has one. Members without a `result`, such as the Open and Get...Intf calls, have just the status
// and their other outputs to report with. Objects come back through pointer-to-pointer outputs and
// are reference-counted, so the receiver has to release them.
class IQvtClient : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtClient;
    static constexpr const char* kName = "IQvtClient";
    static const InterfaceInfo* info();

    virtual int32_t get_Version(IQvtVersion** value) = 0;
    virtual int32_t IsConnect(bool* connected) = 0;
    // The spans carry their own length beside n, so an implementation has to compare the two
    // before it indexes up to n.
    virtual int32_t Open(int32_t n, TextArray ips, std::span<const int32_t> ports, TextArray users,
                         TextArray passwords) = 0;
    virtual int32_t GroupOpen(Text ip, int32_t port, Text user, Text password, bool useGroup) = 0;
    // There is no `result` here: besides the status, `connected` is what tells whether the
    // connection stands.
    virtual int32_t Connect(bool* connected) = 0;
    virtual int32_t GetServerInfo(IQvtServerInfo** info, int32_t* result) = 0;
    virtual int32_t GetTagAttribute(Text tagName, IQvtTagItem** item, int32_t* result) = 0;
    virtual int32_t GetTagAttributes(int32_t n, TextArray names, IQvtTagItems** items, int32_t* result) = 0;
    virtual int32_t QueryTag(Text namePattern, Text descPattern, int32_t dataType, int32_t tagType,
                             IQvtTagItems** items, int32_t* result) = 0;
    virtual int32_t DisConnect() = 0;
    virtual int32_t GetSnapshot(int32_t n, TextArray names, IQvtValues** values, int32_t* result) = 0;
    virtual int32_t SetSnapshot(int32_t n, TextArray names, IQvtValues* values, int32_t* result) = 0;
    // Supplies an IQvtValues object, the type that SetSnapshot and SetHistory take as input.
    virtual int32_t GetQvtValuesIntf(int32_t n, IQvtValues** values) = 0;
    // The text and blob members handle one tag and one IQvtValue per call, unlike GetSnapshot,
    // which takes n names and returns an IQvtValues array.
    virtual int32_t GetSnapshotString(Text tagName, IQvtValue** value, int32_t* result) = 0;
    virtual int32_t GetSnapshotBlob(Text tagName, IQvtValue** value, int32_t* result) = 0;
    virtual int32_t SetSnapshotString(Text tagName, IQvtValue* value, int32_t* result) = 0;
    virtual int32_t SetSnapshotBlob(Text tagName, IQvtValue* value, int32_t* result) = 0;
    virtual int32_t GetQvtValueIntf(IQvtValue** value) = 0;
    // No output gives the number of records read; it is the Count of `values`.
    // CQvtValues::keepFirst lowers that count to what a read delivered, so 30 records read into
    // room for 100 leave Count at 30.
    virtual int32_t GetHistory(Text tagName, int32_t start, int32_t end, int32_t interval, int32_t historyType,
                               int32_t capacity, IQvtValues** values, int32_t* result) = 0;
    virtual int32_t SetHistory(int32_t n, TextArray names, IQvtValues* values, int32_t* result) = 0;
    virtual int32_t SetHistoryString(Text tagName, IQvtValue* value, int32_t* result) = 0;
    virtual int32_t SetHistoryBlob(Text tagName, IQvtValue* value, int32_t* result) = 0;
    virtual int32_t GetHistoryFilter(Text tagName, int32_t start, int32_t end, int32_t interval, int32_t historyType,
                                     Text expression, int32_t capacity, IQvtValues** values, int32_t* result) = 0;
    virtual int32_t DeleteHistory(Text tagName, int32_t start, int32_t end, int32_t* result) = 0;
    // `results` is the caller's memory, filled in place, so it must have its full size before the
    // call. It comes in addition to the overall `result`.
    virtual int32_t DeleteHistory2(int32_t n, TextArray names, std::span<const int32_t> times,
                                   std::span<int16_t> results, int32_t* result) = 0;
    virtual int32_t GetSummary(Text tagName, int32_t start, int32_t end, int32_t interval, int32_t summaryType,
                               int32_t capacity, IQvtValues** values, int32_t* result) = 0;
    // `counts` and `times` are filled in place as well. arraySize is given apart from the spans'
    // own sizes, and writing past the shorter of them would overrun the caller's memory.
    virtual int32_t GetDigitalSummary(Text tagName, int32_t start, int32_t end, int32_t interval,
                                      int32_t valueCounted, int32_t arraySize, std::span<int32_t> counts,
                                      std::span<int32_t> times, int32_t* number, int32_t* result) = 0;
    virtual int32_t GetMultiPointHistory(int32_t n, TextArray names, std::span<const int32_t> times,
                                         int32_t readType, IQvtValues** values, int32_t* result) = 0;
    virtual int32_t GetQvtSOEIntf(IQvtSOE** soe) = 0;
    // `time` holds whole seconds and `milliseconds` the part below a second: 1000 and 250 stand
    // for 1000.250 seconds.
    virtual int32_t GetSoe(int32_t time, int32_t milliseconds, Text source, Text device, int32_t classId,
                           int32_t readType, IQvtSOE** soe, int32_t* result) = 0;
    virtual int32_t SetSoe(IQvtSOE* soe, int32_t* result) = 0;
    // Takes the event's fields one by one, so no IQvtSOE object is needed. binLength and the size
    // carried by binArgs are separate numbers and can disagree.
    virtual int32_t SetSoe2(int32_t time, int32_t milliseconds, int32_t classId, Text source, Text device,
                            Text description, Text textArgs, int32_t binLength, Bytes binArgs, int32_t* result) = 0;
    // Both ends of the range are a pair of seconds and milliseconds. classId comes before source
    // and device here, but after them in GetSoe, which matters to late-bound callers who pass
    // arguments by position.
    virtual int32_t DeleteSoe(int32_t start, int32_t startMs, int32_t end, int32_t endMs, int32_t classId,
                              Text source, Text device, int32_t* result) = 0;
    virtual int32_t get_NowTime(int32_t* value) = 0;
    virtual int32_t Time2String(int32_t time, std::string* text) = 0;
    // The reverse of Time2String. With no `result` argument, a text that cannot be read has just
    // the status to show it.
    virtual int32_t String2Time(Text text, int32_t* time) = 0;
    virtual int32_t GetErrorMessage(int32_t code, std::string* message) = 0;
    virtual int32_t GetHistoryString(Text tagName, int32_t time, int32_t readType, IQvtValue** value,
                                     int32_t* result) = 0;
    virtual int32_t GetHistoryBlob(Text tagName, int32_t time, int32_t readType, IQvtValue** value,
                                   int32_t* result) = 0;
    // Supplies the argument object for Open2: get it here, fill it in, then pass it on.
    virtual int32_t GetQvtConnectArgIntf(IQvtConnectArg** args) = 0;
    virtual int32_t Open2(IQvtConnectArg* args) = 0;
    // The time is a signed 32-bit count of seconds, so nothing beyond 2147483647 can be returned.
    // DecodeTime goes the other way.
    virtual int32_t MakeTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                             int32_t* time) = 0;
    virtual int32_t DecodeTime(int32_t time, int32_t* year, int32_t* month, int32_t* day, int32_t* hour,
                               int32_t* minute, int32_t* second) = 0;
    // Needs a tag name beside the number and reports through `result`, unlike
    // values::qualityString, which works from the record alone.
    virtual int32_t GetQualityName(Text tagName, int16_t quality, std::string* name, int32_t* result) = 0;

protected:
    // Protected and not virtual, so `delete` on an IQvtClient pointer does not compile; callers
    // give up their reference instead.
    ~IQvtClient() = default;
};

}  // namespace plantlink::automation
