// The attributes of one tag (a t_tagitem record).
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "plantlink/automation/runtime/member_list.h"

namespace plantlink::automation {

// The members of IQvtTagItem, one a line (runtime/member_list.h): dispatch
// id, name (a property's get_ and put_ functions are named after it) and
// parameters. The interface, its class and its member table are made
// from this list.
#define IQVTTAGITEM_MEMBERS(GET, PUT, METHOD) \
    GET(1, TagName, std::string*)      \
    GET(2, DbName, std::string*)       \
    GET(3, DbTagName, std::string*)    \
    GET(4, Description, std::string*)  \
    GET(5, Unit, std::string*)         \
    GET(6, TagID, int32_t*)            \
    GET(7, DataType, int32_t*)         \
    GET(8, ErrorCode, int16_t*)        \
    GET(9, TagFlag, int32_t*)

class IQvtTagItem : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtTagItem;
    static constexpr const char* kName = "IQvtTagItem";
    static const InterfaceInfo* info();

    IQVTTAGITEM_MEMBERS(QVT_PURE_GET, QVT_PURE_PUT, QVT_PURE_METHOD)
protected:
    ~IQvtTagItem() = default;
};

}  // namespace plantlink::automation
