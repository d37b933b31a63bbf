// CQvtValue: one t_value record, starting as dtVoid.
#pragma once

#include "plantlink/automation/interfaces/IQvtValue.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

class CQvtValue final : public ObjectBase<IQvtValue, CQvtValue> {
public:
    static const ClassInfo kClass;
    ~CQvtValue() override;
    // A mutable reference into this object, not a copy: whatever is written through it changes the
    // object itself, and it is valid only while the object lives.
    t_value& record() { return record_; }

    IQVTVALUE_MEMBERS(QVT_OVERRIDE_GET, QVT_OVERRIDE_PUT, QVT_OVERRIDE_METHOD)

private:
    t_value record_{};
};

}  // namespace plantlink::automation
