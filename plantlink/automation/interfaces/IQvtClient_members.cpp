// The late-bound members of IQvtClient: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtClient.h"

namespace plantlink::automation {

// Builds, on the first call, the table through which late-bound callers reach the client's
// methods, and hands back the same descriptor on later calls. Each row ties a method pointer to a
// numeric id, an invoke kind, a public name and a list of parameter names; the descriptor then
// joins the rows to the interface's name and kIid. The rows span opening and closing a connection,
// tag queries, snapshots, history, summaries, event records and time conversion. No server is
// contacted here: the table only describes the methods, and the work is done by the object they
// are called on.
const InterfaceInfo* IQvtClient::info() {
    // Ids run from 1 to 44 without gaps or repeats, so a new member can take 45; changing an
    // existing id or name changes what late-bound callers have to use. The method is a template
    // argument, so renaming it in the class stops the build here, while a mistyped id or string
    // still compiles. Parameter names go by position: GetHistoryFilter has expression in sixth
    // place, so capacity is seventh there but sixth in GetHistory. Version and NowTime are the
    // only property rows, both with a getter alone; the rest are methods, including DisConnect,
    // which lists no parameters.
    static const Member members[] = {
        bind<&IQvtClient::get_Version>(1, QVT_INVOKE_PROPERTYGET, "Version", {"value"}),
        bind<&IQvtClient::IsConnect>(2, QVT_INVOKE_METHOD, "IsConnect", {"connected"}),
        bind<&IQvtClient::Open>(3, QVT_INVOKE_METHOD, "Open", {"n", "ips", "ports", "users", "passwords"}),
        bind<&IQvtClient::GroupOpen>(4, QVT_INVOKE_METHOD, "GroupOpen", {"ip", "port", "user", "password", "useGroup"}),
        bind<&IQvtClient::Connect>(5, QVT_INVOKE_METHOD, "Connect", {"connected"}),
        bind<&IQvtClient::GetServerInfo>(6, QVT_INVOKE_METHOD, "GetServerInfo", {"info", "result"}),
        bind<&IQvtClient::GetTagAttribute>(7, QVT_INVOKE_METHOD, "GetTagAttribute", {"tagName", "item", "result"}),
        bind<&IQvtClient::GetTagAttributes>(8, QVT_INVOKE_METHOD, "GetTagAttributes", {"n", "names", "items", "result"}),
        bind<&IQvtClient::QueryTag>(9, QVT_INVOKE_METHOD, "QueryTag", {"namePattern", "descPattern", "dataType", "tagType", "items", "result"}),
        bind<&IQvtClient::DisConnect>(10, QVT_INVOKE_METHOD, "DisConnect", {}),
        bind<&IQvtClient::GetSnapshot>(11, QVT_INVOKE_METHOD, "GetSnapshot", {"n", "names", "values", "result"}),
        bind<&IQvtClient::SetSnapshot>(12, QVT_INVOKE_METHOD, "SetSnapshot", {"n", "names", "values", "result"}),
        bind<&IQvtClient::GetQvtValuesIntf>(13, QVT_INVOKE_METHOD, "GetQvtValuesIntf", {"n", "values"}),
        bind<&IQvtClient::GetSnapshotString>(14, QVT_INVOKE_METHOD, "GetSnapshotString", {"tagName", "value", "result"}),
        bind<&IQvtClient::GetSnapshotBlob>(15, QVT_INVOKE_METHOD, "GetSnapshotBlob", {"tagName", "value", "result"}),
        bind<&IQvtClient::SetSnapshotString>(16, QVT_INVOKE_METHOD, "SetSnapshotString", {"tagName", "value", "result"}),
        bind<&IQvtClient::SetSnapshotBlob>(17, QVT_INVOKE_METHOD, "SetSnapshotBlob", {"tagName", "value", "result"}),
        bind<&IQvtClient::GetQvtValueIntf>(18, QVT_INVOKE_METHOD, "GetQvtValueIntf", {"value"}),
        bind<&IQvtClient::GetHistory>(19, QVT_INVOKE_METHOD, "GetHistory", {"tagName", "start", "end", "interval", "historyType", "capacity", "values", "result"}),
        bind<&IQvtClient::SetHistory>(20, QVT_INVOKE_METHOD, "SetHistory", {"n", "names", "values", "result"}),
        bind<&IQvtClient::SetHistoryString>(21, QVT_INVOKE_METHOD, "SetHistoryString", {"tagName", "value", "result"}),
        bind<&IQvtClient::SetHistoryBlob>(22, QVT_INVOKE_METHOD, "SetHistoryBlob", {"tagName", "value", "result"}),
        bind<&IQvtClient::GetHistoryFilter>(23, QVT_INVOKE_METHOD, "GetHistoryFilter", {"tagName", "start", "end", "interval", "historyType", "expression", "capacity", "values", "result"}),
        bind<&IQvtClient::DeleteHistory>(24, QVT_INVOKE_METHOD, "DeleteHistory", {"tagName", "start", "end", "result"}),
        bind<&IQvtClient::DeleteHistory2>(25, QVT_INVOKE_METHOD, "DeleteHistory2", {"n", "names", "times", "results", "result"}),
        bind<&IQvtClient::GetSummary>(26, QVT_INVOKE_METHOD, "GetSummary", {"tagName", "start", "end", "interval", "summaryType", "capacity", "values", "result"}),
        bind<&IQvtClient::GetDigitalSummary>(27, QVT_INVOKE_METHOD, "GetDigitalSummary", {"tagName", "start", "end", "interval", "valueCounted", "arraySize", "counts", "times", "number", "result"}),
        bind<&IQvtClient::GetMultiPointHistory>(28, QVT_INVOKE_METHOD, "GetMultiPointHistory", {"n", "names", "times", "readType", "values", "result"}),
        bind<&IQvtClient::GetQvtSOEIntf>(29, QVT_INVOKE_METHOD, "GetQvtSOEIntf", {"soe"}),
        bind<&IQvtClient::GetSoe>(30, QVT_INVOKE_METHOD, "GetSoe", {"time", "milliseconds", "source", "device", "classId", "readType", "soe", "result"}),
        bind<&IQvtClient::SetSoe>(31, QVT_INVOKE_METHOD, "SetSoe", {"soe", "result"}),
        bind<&IQvtClient::SetSoe2>(32, QVT_INVOKE_METHOD, "SetSoe2", {"time", "milliseconds", "classId", "source", "device", "description", "textArgs", "binLength", "binArgs", "result"}),
        bind<&IQvtClient::DeleteSoe>(33, QVT_INVOKE_METHOD, "DeleteSoe", {"start", "startMs", "end", "endMs", "classId", "source", "device", "result"}),
        bind<&IQvtClient::get_NowTime>(34, QVT_INVOKE_PROPERTYGET, "NowTime", {"value"}),
        bind<&IQvtClient::Time2String>(35, QVT_INVOKE_METHOD, "Time2String", {"time", "text"}),
        bind<&IQvtClient::String2Time>(36, QVT_INVOKE_METHOD, "String2Time", {"text", "time"}),
        bind<&IQvtClient::GetErrorMessage>(37, QVT_INVOKE_METHOD, "GetErrorMessage", {"code", "message"}),
        bind<&IQvtClient::GetHistoryString>(38, QVT_INVOKE_METHOD, "GetHistoryString", {"tagName", "time", "readType", "value", "result"}),
        bind<&IQvtClient::GetHistoryBlob>(39, QVT_INVOKE_METHOD, "GetHistoryBlob", {"tagName", "time", "readType", "value", "result"}),
        bind<&IQvtClient::GetQvtConnectArgIntf>(40, QVT_INVOKE_METHOD, "GetQvtConnectArgIntf", {"args"}),
        bind<&IQvtClient::Open2>(41, QVT_INVOKE_METHOD, "Open2", {"args"}),
        bind<&IQvtClient::MakeTime>(42, QVT_INVOKE_METHOD, "MakeTime", {"year", "month", "day", "hour", "minute", "second", "time"}),
        bind<&IQvtClient::DecodeTime>(43, QVT_INVOKE_METHOD, "DecodeTime", {"time", "year", "month", "day", "hour", "minute", "second"}),
        bind<&IQvtClient::GetQualityName>(44, QVT_INVOKE_METHOD, "GetQualityName", {"tagName", "quality", "name", "result"}),
    };
    // Defined after members because its initializer uses that array. Both are static locals, which
    // C++ initializes once even if several threads make the first call together, and both outlive
    // the call, so whatever the descriptor keeps of the array stays valid. kIid needs no prefix,
    // since the body of a member function looks names up in its own class.
    static const InterfaceInfo interface{"IQvtClient", kIid, members};
    // The pointer refers to static storage, so callers share one read-only descriptor and must not
    // delete it.
    return &interface;
}

}  // namespace plantlink::automation
