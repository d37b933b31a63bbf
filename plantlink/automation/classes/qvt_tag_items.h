// CQvtTagItems: tag attribute records, filled all at once (GetTagAttributes)
// or grown as a query delivers them (QueryTag).
#pragma once

#include <span>
#include <vector>

#include "plantlink/automation/interfaces/IQvtTagItems.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

class CQvtTagItems final : public ObjectBase<IQvtTagItems, CQvtTagItems> {
public:
    static const ClassInfo kClass;
    static constexpr size_t kGrowth = 8192;  // records added at a time while a query fills the list
    std::vector<t_tagitem>& items() { return items_; }
    // Appends records, growing the list a block at a time; false without memory.
    bool append(std::span<const t_tagitem> records);

    IQVTTAGITEMS_MEMBERS(QVT_OVERRIDE_GET, QVT_OVERRIDE_PUT, QVT_OVERRIDE_METHOD)

private:
    std::vector<t_tagitem> items_;
};

}  // namespace plantlink::automation
