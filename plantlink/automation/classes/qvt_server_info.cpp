/*
 * Presents one stored t_serverinfo record through getters that each return a status and write
 * through a pointer. Numbers are handed out as they stand in the record, the two times are also
 * offered as local-time text, and the version is wrapped in an object of its own. The getters do
 * not ask the server again, so repeated reads agree until set stores another record.
 */
#include "plantlink/automation/classes/qvt_server_info.h"

#include <time.h>

#include "plantlink/automation/classes/member_results.h"
#include "plantlink/automation/classes/qvt_version.h"

namespace plantlink::automation {

const ClassInfo CQvtServerInfo::kClass{"QvtServerInfo",        CLSID_QvtServerInfo,  "PLANTLINK.QvtServerInfo.1",
                                       "PLANTLINK.QvtServerInfo", Threading::Apartment, true,
                                       &IQvtServerInfo::info,  [] { return static_cast<Dispatch*>(createRaw()); }};

namespace {


// The local time with strftime's "%Y-%m-%d %H:%M:%S"; a time below 1 is
// empty and E_FAIL.
int32_t timeString(int32_t seconds, std::string* out) {
    // The text is cleared before the time is looked at, so a caller who ignores E_FAIL finds an
    // empty string and not an old one.
    if (out == nullptr) return E_INVALIDARG;
    out->clear();
    if (seconds < 1) return E_FAIL;
    // Widening to time_t gives localtime_r the type it needs. That function fills the caller's tm,
    // where localtime would use a buffer shared between threads.
    const time_t t = seconds;
    tm local{};
    if (localtime_r(&t, &local) == nullptr) return E_FAIL;
    char buffer[128];
    // The format gives 19 characters, as in 2024-01-31 08:05:09, so the buffer is ample. The
    // returned length leaves out the terminator and can go straight to assign.
    const size_t n = strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    out->assign(buffer, n);
    return S_OK;
}

}  // namespace

int32_t CQvtServerInfo::get_Version(IQvtVersion** value) {
    if (value == nullptr) return E_INVALIDARG;
    *value = nullptr;
    // The caller receives a separate CQvtVersion object; *value was set to null first so that a
    // failure does not leave an old pointer there.
    return handOutCopy<CQvtVersion>(info_.version, value);
}
int32_t CQvtServerInfo::get_NowTime(int32_t* value) { return put(value, info_.curtime); }
int32_t CQvtServerInfo::get_NowTimeString(std::string* value) { return timeString(info_.curtime, value); }
int32_t CQvtServerInfo::get_StartupTime(int32_t* value) { return put(value, info_.starttime); }
int32_t CQvtServerInfo::get_StartupTimeString(std::string* value) { return timeString(info_.starttime, value); }
int32_t CQvtServerInfo::get_ConnectCount(int32_t* value) { return put(value, info_.connections); }
int32_t CQvtServerInfo::get_TagCount(int32_t* value) { return put(value, info_.tags); }
int32_t CQvtServerInfo::get_CPUUsage(float* value) { return put(value, info_.cpu); }
int32_t CQvtServerInfo::get_HandleCount(int32_t* value) { return put(value, info_.handles); }
int32_t CQvtServerInfo::get_ThreadsCount(int32_t* value) { return put(value, info_.threads); }
int32_t CQvtServerInfo::get_MemoryBytes(int32_t* value) { return put(value, info_.memory); }
int32_t CQvtServerInfo::get_MemoryBytesPeak(int32_t* value) { return put(value, info_.memorypeak); }
int32_t CQvtServerInfo::get_VirtualBytes(int32_t* value) { return put(value, info_.virtualmemory); }
int32_t CQvtServerInfo::get_VirtualBytesPeak(int32_t* value) { return put(value, info_.virtualpeak); }

}  // namespace plantlink::automation
