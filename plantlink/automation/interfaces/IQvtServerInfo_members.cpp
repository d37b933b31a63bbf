// The late-bound members of IQvtServerInfo: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtServerInfo.h"

namespace plantlink::automation {

// Lists the server information fields for late-bound callers as properties that can only be read.
// Each getter is bound under its C++ name without the get_ prefix, so get_CPUUsage is reached as
// CPUUsage. The descriptor is created on the first call and the same address is returned
// afterwards.
const InterfaceInfo* IQvtServerInfo::info() {
    // Ids 1 to 14 follow the declaration order in the class. A field added later should take 15
    // and not be slotted in, since renumbering would make an id already held by a caller select a
    // different field.
    static const Member members[] = {
        bind<&IQvtServerInfo::get_Version>(1, QVT_INVOKE_PROPERTYGET, "Version", {"value"}),
        bind<&IQvtServerInfo::get_NowTime>(2, QVT_INVOKE_PROPERTYGET, "NowTime", {"value"}),
        bind<&IQvtServerInfo::get_NowTimeString>(3, QVT_INVOKE_PROPERTYGET, "NowTimeString", {"value"}),
        bind<&IQvtServerInfo::get_StartupTime>(4, QVT_INVOKE_PROPERTYGET, "StartupTime", {"value"}),
        bind<&IQvtServerInfo::get_StartupTimeString>(5, QVT_INVOKE_PROPERTYGET, "StartupTimeString", {"value"}),
        bind<&IQvtServerInfo::get_ConnectCount>(6, QVT_INVOKE_PROPERTYGET, "ConnectCount", {"value"}),
        bind<&IQvtServerInfo::get_TagCount>(7, QVT_INVOKE_PROPERTYGET, "TagCount", {"value"}),
        bind<&IQvtServerInfo::get_CPUUsage>(8, QVT_INVOKE_PROPERTYGET, "CPUUsage", {"value"}),
        bind<&IQvtServerInfo::get_HandleCount>(9, QVT_INVOKE_PROPERTYGET, "HandleCount", {"value"}),
        bind<&IQvtServerInfo::get_ThreadsCount>(10, QVT_INVOKE_PROPERTYGET, "ThreadsCount", {"value"}),
        bind<&IQvtServerInfo::get_MemoryBytes>(11, QVT_INVOKE_PROPERTYGET, "MemoryBytes", {"value"}),
        bind<&IQvtServerInfo::get_MemoryBytesPeak>(12, QVT_INVOKE_PROPERTYGET, "MemoryBytesPeak", {"value"}),
        bind<&IQvtServerInfo::get_VirtualBytes>(13, QVT_INVOKE_PROPERTYGET, "VirtualBytes", {"value"}),
        bind<&IQvtServerInfo::get_VirtualBytesPeak>(14, QVT_INVOKE_PROPERTYGET, "VirtualBytesPeak", {"value"}),
    };
    // The name literal repeats kName from the header, so a rename has to touch both.
    static const InterfaceInfo interface{"IQvtServerInfo", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
