/*
 * Collects tag records in one vector and hands them out singly. append is the filling side and may
 * be called repeatedly while results arrive; get_Count and GetItem are the reading side.
 */
#include "plantlink/automation/classes/qvt_tag_items.h"

#include <new>

#include "plantlink/automation/classes/member_results.h"
#include "plantlink/automation/classes/qvt_tag_item.h"

namespace plantlink::automation {

const ClassInfo CQvtTagItems::kClass{"QvtTagItems",        CLSID_QvtTagItems, "Plantlink.QvtTagItems.1",
                                     "Plantlink.QvtTagItems", Threading::Both,  false,
                                     &IQvtTagItems::info,  [] { return static_cast<Dispatch*>(createRaw()); }};

bool CQvtTagItems::append(std::span<const t_tagitem> records) {
    try {
        // Capacity is rounded up to a whole number of blocks: 8000 records plus 500 new ones need
        // 8500, which gives 16384, and later appends reuse the spare room without another move.
        if (items_.size() + records.size() > items_.capacity())
            items_.reserve((items_.size() + records.size() + kGrowth - 1) / kGrowth * kGrowth);
        items_.insert(items_.end(), records.begin(), records.end());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int32_t CQvtTagItems::get_Count(int32_t* value) {
    if (value == nullptr) return E_INVALIDARG;
    *value = static_cast<int32_t>(items_.size());
    return S_OK;
}

int32_t CQvtTagItems::GetItem(int32_t index, IQvtTagItem** item) {
    if (item == nullptr) return E_INVALIDARG;
    *item = nullptr;
    // The negative test must come first, since the cast would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return E_INVALIDARG;
    return handOutCopy<CQvtTagItem>(items_[static_cast<size_t>(index)], item);
}

}  // namespace plantlink::automation
