// CQvtClient: the automation client. It owns one core handle for its whole
// life (created empty, replaced by each open, closed with the object);
// every member converts its arguments, calls one core operation and
// converts the results.
#pragma once

#include <memory>

#include "plantlink/automation/interfaces/IQvtClient.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

// Presents the core API as one automation object whose members share the handle in handle_. An
// open call installs a handle, Connect uses it, and the data calls follow on the same handle.
// Similar members go through private helpers that take the core function as a pointer, so argument
// checks and result handling stay in one place. Members return a status for the call itself and,
// where they have a result parameter, put the core's code there, so both need checking. The class
// declares no lock of its own around handle_, and its class record asks for apartment threading.
class CQvtClient final : public ObjectBase<IQvtClient, CQvtClient> {
public:
    static const ClassInfo kClass;
    CQvtClient();
    // A borrowed pointer, valid until the next successful open or the end of the object; callers
    // must not close it. It is null when the constructor could not create a handle.
    QVT_HANDLE handle() const { return handle_.get(); }

    int32_t get_Version(IQvtVersion** value) override;
    int32_t IsConnect(bool* connected) override;
    // The arrays are parallel: entry i takes its address, port, user and password from the same
    // index. n says how many entries to use, so n = 2 with arrays of three leaves the third
    // unread, while an array shorter than n is refused.
    int32_t Open(int32_t n, TextArray ips, std::span<const int32_t> ports, TextArray users,
                 TextArray passwords) override;
    // Address, user and password are each cut to their first 15 bytes, so a 20-byte user name is
    // sent as its first 15.
    int32_t GroupOpen(Text ip, int32_t port, Text user, Text password, bool useGroup) override;
    int32_t Connect(bool* connected) override;
    int32_t GetServerInfo(IQvtServerInfo** info, int32_t* result) override;
    int32_t GetTagAttribute(Text tagName, IQvtTagItem** item, int32_t* result) override;
    // On success the list holds n records in the order of names, including those whose own error
    // field is set.
    int32_t GetTagAttributes(int32_t n, TextArray names, IQvtTagItems** items, int32_t* result) override;
    int32_t QueryTag(Text namePattern, Text descPattern, int32_t dataType, int32_t tagType, IQvtTagItems** items,
                     int32_t* result) override;
    int32_t DisConnect() override;
    int32_t GetSnapshot(int32_t n, TextArray names, IQvtValues** values, int32_t* result) override;
    int32_t SetSnapshot(int32_t n, TextArray names, IQvtValues* values, int32_t* result) override;
    int32_t GetQvtValuesIntf(int32_t n, IQvtValues** values) override;
    int32_t GetSnapshotString(Text tagName, IQvtValue** value, int32_t* result) override;
    int32_t GetSnapshotBlob(Text tagName, IQvtValue** value, int32_t* result) override;
    int32_t SetSnapshotString(Text tagName, IQvtValue* value, int32_t* result) override;
    int32_t SetSnapshotBlob(Text tagName, IQvtValue* value, int32_t* result) override;
    int32_t GetQvtValueIntf(IQvtValue** value) override;
    // capacity sets the size of the array before the read, and the count the core reports then
    // shortens it.
    int32_t GetHistory(Text tagName, int32_t start, int32_t end, int32_t interval, int32_t historyType,
                       int32_t capacity, IQvtValues** values, int32_t* result) override;
    int32_t SetHistory(int32_t n, TextArray names, IQvtValues* values, int32_t* result) override;
    int32_t SetHistoryString(Text tagName, IQvtValue* value, int32_t* result) override;
    int32_t SetHistoryBlob(Text tagName, IQvtValue* value, int32_t* result) override;
    int32_t GetHistoryFilter(Text tagName, int32_t start, int32_t end, int32_t interval, int32_t historyType,
                             Text expression, int32_t capacity, IQvtValues** values, int32_t* result) override;
    int32_t DeleteHistory(Text tagName, int32_t start, int32_t end, int32_t* result) override;
    // names, times and results are parallel, and each must hold at least n entries. results[i]
    // belongs to names[i] at times[i], while *result stands for the whole call.
    int32_t DeleteHistory2(int32_t n, TextArray names, std::span<const int32_t> times, std::span<int16_t> results,
                           int32_t* result) override;
    int32_t GetSummary(Text tagName, int32_t start, int32_t end, int32_t interval, int32_t summaryType,
                       int32_t capacity, IQvtValues** values, int32_t* result) override;
    // counts and times are the caller's storage, filled in place. Each must hold at least
    // arraySize entries, and *number receives the count the core reports.
    int32_t GetDigitalSummary(Text tagName, int32_t start, int32_t end, int32_t interval, int32_t valueCounted,
                              int32_t arraySize, std::span<int32_t> counts, std::span<int32_t> times, int32_t* number,
                              int32_t* result) override;
    int32_t GetMultiPointHistory(int32_t n, TextArray names, std::span<const int32_t> times, int32_t readType,
                                 IQvtValues** values, int32_t* result) override;
    int32_t GetQvtSOEIntf(IQvtSOE** soe) override;
    // A zero *result with a null *soe is possible: the core reported success but gave no event.
    int32_t GetSoe(int32_t time, int32_t milliseconds, Text source, Text device, int32_t classId, int32_t readType,
                   IQvtSOE** soe, int32_t* result) override;
    int32_t SetSoe(IQvtSOE* soe, int32_t* result) override;
    // Writes an event from plain arguments, without an IQvtSOE object. binLength may be smaller
    // than binArgs, and then just the first binLength bytes are sent.
    int32_t SetSoe2(int32_t time, int32_t milliseconds, int32_t classId, Text source, Text device, Text description,
                    Text textArgs, int32_t binLength, Bytes binArgs, int32_t* result) override;
    int32_t DeleteSoe(int32_t start, int32_t startMs, int32_t end, int32_t endMs, int32_t classId, Text source,
                      Text device, int32_t* result) override;
    int32_t get_NowTime(int32_t* value) override;
    // A time of 0 stands for the current time, not for the start of the epoch.
    int32_t Time2String(int32_t time, std::string* text) override;
    int32_t String2Time(Text text, int32_t* time) override;
    int32_t GetErrorMessage(int32_t code, std::string* message) override;
    int32_t GetHistoryString(Text tagName, int32_t time, int32_t readType, IQvtValue** value,
                             int32_t* result) override;
    int32_t GetHistoryBlob(Text tagName, int32_t time, int32_t readType, IQvtValue** value,
                           int32_t* result) override;
    int32_t GetQvtConnectArgIntf(IQvtConnectArg** args) override;
    int32_t Open2(IQvtConnectArg* args) override;
    // *time is 0, with S_OK, when the fields give no time that fits.
    int32_t MakeTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                     int32_t* time) override;
    int32_t DecodeTime(int32_t time, int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,
                       int32_t* second) override;
    int32_t GetQualityName(Text tagName, int16_t quality, std::string* name, int32_t* result) override;

private:
    // Makes unique_ptr release the handle through QVT_Close instead of delete. unique_ptr skips
    // the deleter for a null handle, so the out-of-memory case needs no test here.
    struct CloseHandle {
        void operator()(QVT_HANDLE h) const { QVT_Close(h); }
    };
    using Handle = std::unique_ptr<CQvtApi, CloseHandle>;

    // Takes a freshly opened handle in place of the current one; a null one
    // (bad server records) leaves everything as it was.
    int32_t replaceHandle(QVT_HANDLE opened);
    int32_t writeBatched(bool history, int32_t n, TextArray names, IQvtValues* values, int32_t* result);
    int32_t writeOne(int32_t (*write)(QVT_HANDLE, const char*, const t_value*), Text tagName, IQvtValue* value,
                     int32_t* result);
    int32_t readOne(int32_t (*read)(QVT_HANDLE, const char*, int32_t, int32_t, t_value**), Text tagName,
                    int32_t time, int32_t readType, IQvtValue** value, int32_t* result);
    // read has the signature of QVT_GetHisValFilter. Core functions without an expression
    // parameter are wrapped in lambdas that drop it.
    int32_t readRange(int32_t (*read)(QVT_HANDLE, const char*, int32_t, int32_t, int32_t, int32_t, const char*,
                                      t_value*, int32_t, int32_t*),
                      Text tagName, int32_t start, int32_t end, int32_t interval, int32_t type, Text expression,
                      int32_t capacity, IQvtValues** values, int32_t* result);

    // Being a unique_ptr, it also keeps the client from being copied, which would otherwise close
    // one handle twice.
    Handle handle_;
};

}  // namespace plantlink::automation
