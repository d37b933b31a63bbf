/*
 * Read-only access to one stored tag record. Text fields are converted from the core's encoding
 * each time they are read, and numbers are passed on, widened where the interface uses a larger
 * type. A getter does not change the record, so the object keeps describing the tag as it was when
 * set was called.
 */
#include "plantlink/automation/classes/qvt_tag_item.h"

#include "plantlink/automation/classes/member_results.h"
#include "plantlink/automation/classes/core_text.h"

namespace plantlink::automation {

const ClassInfo CQvtTagItem::kClass{"QvtTagItem",        CLSID_QvtTagItem, "Plantlink.QvtTagItem.1",
                                    "Plantlink.QvtTagItem", Threading::Both, false,
                                    &IQvtTagItem::info,  [] { return static_cast<Dispatch*>(createRaw()); }};

int32_t CQvtTagItem::get_TagName(std::string* value) { return put(value, fromField(item_.name)); }
int32_t CQvtTagItem::get_DbName(std::string* value) { return put(value, fromField(item_.dbname)); }
int32_t CQvtTagItem::get_DbTagName(std::string* value) { return put(value, fromField(item_.dbtagname)); }
int32_t CQvtTagItem::get_Description(std::string* value) { return put(value, fromField(item_.desc)); }
int32_t CQvtTagItem::get_Unit(std::string* value) { return put(value, fromField(item_.unit)); }
int32_t CQvtTagItem::get_TagID(int32_t* value) { return put(value, item_.id); }
// The int16 type widened without sign.
int32_t CQvtTagItem::get_DataType(int32_t* value) { return put(value, int32_t{static_cast<uint16_t>(item_.type)}); }
// Handed out as a signed 16-bit number, unlike the data type above, which is widened without its
// sign.
int32_t CQvtTagItem::get_ErrorCode(int16_t* value) { return put(value, item_.error); }
int32_t CQvtTagItem::get_TagFlag(int32_t* value) { return put(value, item_.flag); }

}  // namespace plantlink::automation
