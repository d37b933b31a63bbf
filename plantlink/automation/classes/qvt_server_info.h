// CQvtServerInfo: a copy of one t_serverinfo record.
#pragma once

#include "plantlink/automation/interfaces/IQvtServerInfo.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

// A passive holder for server figures: set fills it, the getters only read it.
class CQvtServerInfo final : public ObjectBase<IQvtServerInfo, CQvtServerInfo> {
public:
    static const ClassInfo kClass;
    // Copies the whole record, so the caller's t_serverinfo may go away or change afterwards
    // without affecting this object.
    void set(const t_serverinfo& info) { info_ = info; }

    int32_t get_Version(IQvtVersion** value) override;
    int32_t get_NowTime(int32_t* value) override;
    int32_t get_NowTimeString(std::string* value) override;
    int32_t get_StartupTime(int32_t* value) override;
    int32_t get_StartupTimeString(std::string* value) override;
    int32_t get_ConnectCount(int32_t* value) override;
    int32_t get_TagCount(int32_t* value) override;
    int32_t get_CPUUsage(float* value) override;
    int32_t get_HandleCount(int32_t* value) override;
    int32_t get_ThreadsCount(int32_t* value) override;
    int32_t get_MemoryBytes(int32_t* value) override;
    int32_t get_MemoryBytesPeak(int32_t* value) override;
    int32_t get_VirtualBytes(int32_t* value) override;
    int32_t get_VirtualBytesPeak(int32_t* value) override;

private:
    // Zeroed at the start. Before set is called the numeric getters therefore yield 0, and the two
    // time strings fail with E_FAIL because 0 is below the smallest time they accept.
    t_serverinfo info_{};
};

}  // namespace plantlink::automation
