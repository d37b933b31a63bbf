// CQvtServerInfo: a copy of one t_serverinfo record.
#pragma once

#include "plantlink/automation/interfaces/IQvtServerInfo.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

class CQvtServerInfo final : public ObjectBase<IQvtServerInfo, CQvtServerInfo> {
public:
    static const ClassInfo kClass;
    // Replaces every field at once; nothing of an earlier record remains.
    void set(const t_serverinfo& info) { info_ = info; }

    IQVTSERVERINFO_MEMBERS(QVT_OVERRIDE_GET, QVT_OVERRIDE_PUT, QVT_OVERRIDE_METHOD)

private:
    // Value-initialised, so the members read zeros, not indeterminate bytes, until set() is
    // called.
    t_serverinfo info_{};
};

}  // namespace plantlink::automation
