// Server information: the fields of one t_serverinfo record.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "plantlink/automation/runtime/member_list.h"
#include "plantlink/automation/interfaces/IQvtVersion.h"

namespace plantlink::automation {

// The members of IQvtServerInfo, one a line (runtime/member_list.h): dispatch
// id, name (a property's get_ and put_ functions are named after it) and
// parameters. The interface, its class and its member table are made
// from this list.
#define IQVTSERVERINFO_MEMBERS(GET, PUT, METHOD) \
    GET(1, Version, IQvtVersion**)           \
    GET(2, NowTime, int32_t*)                \
    GET(3, NowTimeString, std::string*)      \
    GET(4, StartupTime, int32_t*)            \
    GET(5, StartupTimeString, std::string*)  \
    GET(6, ConnectCount, int32_t*)           \
    GET(7, TagCount, int32_t*)               \
    GET(8, CPUUsage, float*)                 \
    GET(9, HandleCount, int32_t*)            \
    GET(10, ThreadsCount, int32_t*)          \
    GET(11, MemoryBytes, int32_t*)           \
    GET(12, MemoryBytesPeak, int32_t*)       \
    GET(13, VirtualBytes, int32_t*)          \
    GET(14, VirtualBytesPeak, int32_t*)

class IQvtServerInfo : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtServerInfo;
    static constexpr const char* kName = "IQvtServerInfo";
    static const InterfaceInfo* info();

    IQVTSERVERINFO_MEMBERS(QVT_PURE_GET, QVT_PURE_PUT, QVT_PURE_METHOD)
protected:
    ~IQvtServerInfo() = default;
};

}  // namespace plantlink::automation
