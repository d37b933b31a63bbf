// CQvtTagItem: a copy of one t_tagitem record.
#pragma once

#include "plantlink/automation/interfaces/IQvtTagItem.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

// Carries one tag's attributes, independent of the list it was taken from.
class CQvtTagItem final : public ObjectBase<IQvtTagItem, CQvtTagItem> {
public:
    static const ClassInfo kClass;
    // Copies the record by value, so the source list may grow or be freed later without touching
    // this object.
    void set(const t_tagitem& item) { item_ = item; }

    int32_t get_TagName(std::string* value) override;
    int32_t get_DbName(std::string* value) override;
    int32_t get_DbTagName(std::string* value) override;
    int32_t get_Description(std::string* value) override;
    int32_t get_Unit(std::string* value) override;
    int32_t get_TagID(int32_t* value) override;
    int32_t get_DataType(int32_t* value) override;
    int32_t get_ErrorCode(int16_t* value) override;
    int32_t get_TagFlag(int32_t* value) override;

private:
    // Zeroed, so an object on which set was not called reads as empty texts and zeros.
    t_tagitem item_{};
};

}  // namespace plantlink::automation
