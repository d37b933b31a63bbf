// Server information: the fields of one t_serverinfo record.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "plantlink/automation/interfaces/IQvtVersion.h"

namespace plantlink::automation {

// Read-only view of one server information record: there are getters and no setters, so a client
// can inspect the figures but not change them through this interface. Both times are offered
// twice, as an int32_t and as text, through separate members.
class IQvtServerInfo : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtServerInfo;
    static constexpr const char* kName = "IQvtServerInfo";
    static const InterfaceInfo* info();

    // The one member that yields another interface rather than a number or text; the caller passes
    // the address of an IQvtVersion pointer to be filled in.
    virtual int32_t get_Version(IQvtVersion** value) = 0;
    virtual int32_t get_NowTime(int32_t* value) = 0;
    virtual int32_t get_NowTimeString(std::string* value) = 0;
    virtual int32_t get_StartupTime(int32_t* value) = 0;
    virtual int32_t get_StartupTimeString(std::string* value) = 0;
    virtual int32_t get_ConnectCount(int32_t* value) = 0;
    virtual int32_t get_TagCount(int32_t* value) = 0;
    virtual int32_t get_CPUUsage(float* value) = 0;
    virtual int32_t get_HandleCount(int32_t* value) = 0;
    virtual int32_t get_ThreadsCount(int32_t* value) = 0;
    virtual int32_t get_MemoryBytes(int32_t* value) = 0;
    virtual int32_t get_MemoryBytesPeak(int32_t* value) = 0;
    virtual int32_t get_VirtualBytes(int32_t* value) = 0;
    virtual int32_t get_VirtualBytesPeak(int32_t* value) = 0;
protected:
    ~IQvtServerInfo() = default;
};

}  // namespace plantlink::automation
