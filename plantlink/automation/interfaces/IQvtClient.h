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
#include "plantlink/automation/runtime/member_list.h"

namespace plantlink::automation {

// The members of IQvtClient, one a line (runtime/member_list.h): dispatch
// id, name (a property's get_ and put_ functions are named after it) and
// parameters. The interface, its class and its member table are made
// from this list.
#define IQVTCLIENT_MEMBERS(GET, PUT, METHOD)                                                                          \
    GET(1, Version, IQvtVersion**)                                                                                    \
    METHOD(2, IsConnect, (bool* connected), ("connected"))                                                            \
    METHOD(3, Open,                                                                                                   \
           (int32_t n, TextArray ips, std::span<const int32_t> ports, TextArray users, TextArray passwords),          \
           ("n", "ips", "ports", "users", "passwords"))                                                               \
    METHOD(4, GroupOpen,                                                                                              \
           (Text ip, int32_t port, Text user, Text password, bool useGroup),                                          \
           ("ip", "port", "user", "password", "useGroup"))                                                            \
    METHOD(5, Connect, (bool* connected), ("connected"))                                                              \
    METHOD(6, GetServerInfo, (IQvtServerInfo** info, int32_t* result), ("info", "result"))                            \
    METHOD(7, GetTagAttribute, (Text tagName, IQvtTagItem** item, int32_t* result), ("tagName", "item", "result"))    \
    METHOD(8, GetTagAttributes,                                                                                       \
           (int32_t n, TextArray names, IQvtTagItems** items, int32_t* result),                                       \
           ("n", "names", "items", "result"))                                                                         \
    METHOD(9, QueryTag,                                                                                               \
           (Text namePattern, Text descPattern, int32_t dataType, int32_t tagType, IQvtTagItems** items,              \
            int32_t* result),                                                                                         \
           ("namePattern", "descPattern", "dataType", "tagType", "items", "result"))                                  \
    METHOD(10, DisConnect, (), ())                                                                                    \
    METHOD(11, GetSnapshot,                                                                                           \
           (int32_t n, TextArray names, IQvtValues** values, int32_t* result),                                        \
           ("n", "names", "values", "result"))                                                                        \
    METHOD(12, SetSnapshot,                                                                                           \
           (int32_t n, TextArray names, IQvtValues* values, int32_t* result),                                         \
           ("n", "names", "values", "result"))                                                                        \
    METHOD(13, GetQvtValuesIntf, (int32_t n, IQvtValues** values), ("n", "values"))                                   \
    METHOD(14, GetSnapshotString,                                                                                     \
           (Text tagName, IQvtValue** value, int32_t* result),                                                        \
           ("tagName", "value", "result"))                                                                            \
    METHOD(15, GetSnapshotBlob, (Text tagName, IQvtValue** value, int32_t* result), ("tagName", "value", "result"))   \
    METHOD(16, SetSnapshotString, (Text tagName, IQvtValue* value, int32_t* result), ("tagName", "value", "result"))  \
    METHOD(17, SetSnapshotBlob, (Text tagName, IQvtValue* value, int32_t* result), ("tagName", "value", "result"))    \
    METHOD(18, GetQvtValueIntf, (IQvtValue** value), ("value"))                                                       \
    METHOD(19, GetHistory,                                                                                            \
           (Text tagName, int32_t start, int32_t end, int32_t interval, int32_t historyType, int32_t capacity,        \
            IQvtValues** values, int32_t* result),                                                                    \
           ("tagName", "start", "end", "interval", "historyType", "capacity", "values", "result"))                    \
    METHOD(20, SetHistory,                                                                                            \
           (int32_t n, TextArray names, IQvtValues* values, int32_t* result),                                         \
           ("n", "names", "values", "result"))                                                                        \
    METHOD(21, SetHistoryString, (Text tagName, IQvtValue* value, int32_t* result), ("tagName", "value", "result"))   \
    METHOD(22, SetHistoryBlob, (Text tagName, IQvtValue* value, int32_t* result), ("tagName", "value", "result"))     \
    METHOD(23, GetHistoryFilter,                                                                                      \
           (Text tagName, int32_t start, int32_t end, int32_t interval, int32_t historyType, Text expression,         \
            int32_t capacity, IQvtValues** values, int32_t* result),                                                  \
           ("tagName", "start", "end", "interval", "historyType", "expression", "capacity", "values", "result"))      \
    METHOD(24, DeleteHistory,                                                                                         \
           (Text tagName, int32_t start, int32_t end, int32_t* result),                                               \
           ("tagName", "start", "end", "result"))                                                                     \
    METHOD(25, DeleteHistory2,                                                                                        \
           (int32_t n, TextArray names, std::span<const int32_t> times, std::span<int16_t> results,                   \
            int32_t* result),                                                                                         \
           ("n", "names", "times", "results", "result"))                                                              \
    METHOD(26, GetSummary,                                                                                            \
           (Text tagName, int32_t start, int32_t end, int32_t interval, int32_t summaryType, int32_t capacity,        \
            IQvtValues** values, int32_t* result),                                                                    \
           ("tagName", "start", "end", "interval", "summaryType", "capacity", "values", "result"))                    \
    METHOD(27, GetDigitalSummary,                                                                                     \
           (Text tagName, int32_t start, int32_t end, int32_t interval, int32_t valueCounted, int32_t arraySize,      \
            std::span<int32_t> counts, std::span<int32_t> times, int32_t* number, int32_t* result),                   \
           ("tagName", "start", "end", "interval", "valueCounted", "arraySize", "counts", "times", "number",          \
            "result"))                                                                                                \
    METHOD(28, GetMultiPointHistory,                                                                                  \
           (int32_t n, TextArray names, std::span<const int32_t> times, int32_t readType, IQvtValues** values,        \
            int32_t* result),                                                                                         \
           ("n", "names", "times", "readType", "values", "result"))                                                   \
    METHOD(29, GetQvtSOEIntf, (IQvtSOE** soe), ("soe"))                                                               \
    METHOD(30, GetSoe,                                                                                                \
           (int32_t time, int32_t milliseconds, Text source, Text device, int32_t classId, int32_t readType,          \
            IQvtSOE** soe, int32_t* result),                                                                          \
           ("time", "milliseconds", "source", "device", "classId", "readType", "soe", "result"))                      \
    METHOD(31, SetSoe, (IQvtSOE* soe, int32_t* result), ("soe", "result"))                                            \
    METHOD(32, SetSoe2,                                                                                               \
           (int32_t time, int32_t milliseconds, int32_t classId, Text source, Text device, Text description,          \
            Text textArgs, int32_t binLength, Bytes binArgs, int32_t* result),                                        \
           ("time", "milliseconds", "classId", "source", "device", "description", "textArgs", "binLength",            \
            "binArgs", "result"))                                                                                     \
    METHOD(33, DeleteSoe,                                                                                             \
           (int32_t start, int32_t startMs, int32_t end, int32_t endMs, int32_t classId, Text source, Text device,    \
            int32_t* result),                                                                                         \
           ("start", "startMs", "end", "endMs", "classId", "source", "device", "result"))                             \
    GET(34, NowTime, int32_t*)                                                                                        \
    METHOD(35, Time2String, (int32_t time, std::string* text), ("time", "text"))                                      \
    METHOD(36, String2Time, (Text text, int32_t* time), ("text", "time"))                                             \
    METHOD(37, GetErrorMessage, (int32_t code, std::string* message), ("code", "message"))                            \
    METHOD(38, GetHistoryString,                                                                                      \
           (Text tagName, int32_t time, int32_t readType, IQvtValue** value, int32_t* result),                        \
           ("tagName", "time", "readType", "value", "result"))                                                        \
    METHOD(39, GetHistoryBlob,                                                                                        \
           (Text tagName, int32_t time, int32_t readType, IQvtValue** value, int32_t* result),                        \
           ("tagName", "time", "readType", "value", "result"))                                                        \
    METHOD(40, GetQvtConnectArgIntf, (IQvtConnectArg** args), ("args"))                                               \
    METHOD(41, Open2, (IQvtConnectArg* args), ("args"))                                                               \
    METHOD(42, MakeTime,                                                                                              \
           (int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t* time),   \
           ("year", "month", "day", "hour", "minute", "second", "time"))                                              \
    METHOD(43, DecodeTime,                                                                                            \
           (int32_t time, int32_t* year, int32_t* month, int32_t* day, int32_t* hour, int32_t* minute,                \
            int32_t* second),                                                                                         \
           ("time", "year", "month", "day", "hour", "minute", "second"))                                              \
    METHOD(44, GetQualityName,                                                                                        \
           (Text tagName, int16_t quality, std::string* name, int32_t* result),                                       \
           ("tagName", "quality", "name", "result"))

class IQvtClient : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtClient;
    static constexpr const char* kName = "IQvtClient";
    static const InterfaceInfo* info();

    IQVTCLIENT_MEMBERS(QVT_PURE_GET, QVT_PURE_PUT, QVT_PURE_METHOD)

protected:
    // Protected and not virtual, so `delete` on an IQvtClient pointer does not compile; callers
    // give up their reference instead.
    ~IQvtClient() = default;
};

}  // namespace plantlink::automation
