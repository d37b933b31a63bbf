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

    int32_t get_Count(int32_t* value) override;
    int32_t GetItem(int32_t index, IQvtTagItem** item) override;

private:
    std::vector<t_tagitem> items_;
};

}  // namespace plantlink::automation
