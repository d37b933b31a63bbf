// A collection of tag attribute records.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "plantlink/automation/interfaces/IQvtTagItem.h"

namespace plantlink::automation {

// Gives indexed, read-only access to tag records: Count tells how many there are, and GetItem
// hands one out as an IQvtTagItem through a pointer the caller supplies.
class IQvtTagItems : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtTagItems;
    static constexpr const char* kName = "IQvtTagItems";
    static const InterfaceInfo* info();

    virtual int32_t get_Count(int32_t* value) = 0;
    virtual int32_t GetItem(int32_t index, IQvtTagItem** item) = 0;
protected:
    ~IQvtTagItems() = default;
};

}  // namespace plantlink::automation
