// The attributes of one tag (a t_tagitem record).
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"

namespace plantlink::automation {

// Read-only view of one tag's attributes: five texts and four numbers, with no setter for any of
// them. Each getter writes to the caller's variable through a pointer.
class IQvtTagItem : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtTagItem;
    static constexpr const char* kName = "IQvtTagItem";
    static const InterfaceInfo* info();

    virtual int32_t get_TagName(std::string* value) = 0;
    virtual int32_t get_DbName(std::string* value) = 0;
    virtual int32_t get_DbTagName(std::string* value) = 0;
    virtual int32_t get_Description(std::string* value) = 0;
    virtual int32_t get_Unit(std::string* value) = 0;
    virtual int32_t get_TagID(int32_t* value) = 0;
    virtual int32_t get_DataType(int32_t* value) = 0;
    // The only 16-bit field here; the caller's variable must be an int16_t, unlike the int32_t of
    // the other numbers.
    virtual int32_t get_ErrorCode(int16_t* value) = 0;
    virtual int32_t get_TagFlag(int32_t* value) = 0;
protected:
    ~IQvtTagItem() = default;
};

}  // namespace plantlink::automation
