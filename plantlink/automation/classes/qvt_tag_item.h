// CQvtTagItem: a copy of one t_tagitem record.
#pragma once

#include "plantlink/automation/interfaces/IQvtTagItem.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

class CQvtTagItem final : public ObjectBase<IQvtTagItem, CQvtTagItem> {
public:
    static const ClassInfo kClass;
    // Overwrites the whole record, so one object can be reused for another tag without leftovers.
    void set(const t_tagitem& item) { item_ = item; }

    IQVTTAGITEM_MEMBERS(QVT_OVERRIDE_GET, QVT_OVERRIDE_PUT, QVT_OVERRIDE_METHOD)

private:
    // The braces zero the record, giving defined fields before the first set().
    t_tagitem item_{};
};

}  // namespace plantlink::automation
