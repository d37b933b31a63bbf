// A collection of tag attribute records.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "plantlink/automation/runtime/member_list.h"
#include "plantlink/automation/interfaces/IQvtTagItem.h"

namespace plantlink::automation {

// The members of IQvtTagItems, one a line (runtime/member_list.h): dispatch
// id, name (a property's get_ and put_ functions are named after it) and
// parameters. The interface, its class and its member table are made
// from this list.
#define IQVTTAGITEMS_MEMBERS(GET, PUT, METHOD)                                  \
    GET(1, Count, int32_t*)                                                     \
    METHOD(2, GetItem, (int32_t index, IQvtTagItem** item), ("index", "item"))

class IQvtTagItems : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtTagItems;
    static constexpr const char* kName = "IQvtTagItems";
    static const InterfaceInfo* info();

    IQVTTAGITEMS_MEMBERS(QVT_PURE_GET, QVT_PURE_PUT, QVT_PURE_METHOD)
protected:
    ~IQvtTagItems() = default;
};

}  // namespace plantlink::automation
