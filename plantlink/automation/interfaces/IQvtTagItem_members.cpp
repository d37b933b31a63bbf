// The late-bound members of IQvtTagItem: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtTagItem.h"

namespace plantlink::automation {

// Makes the tag attributes readable by late-bound callers, one get-only property for each getter,
// through a descriptor built once and shared.
const InterfaceInfo* IQvtTagItem::info() {
    // With no QVT_INVOKE_PROPERTYPUT rows, ids 1 to 9 each stand for exactly one method. Adding a
    // setter would mean a second row with the getter's id and name, as the tables for writable
    // records do.
    static const Member members[] = {
        bind<&IQvtTagItem::get_TagName>(1, QVT_INVOKE_PROPERTYGET, "TagName", {"value"}),
        bind<&IQvtTagItem::get_DbName>(2, QVT_INVOKE_PROPERTYGET, "DbName", {"value"}),
        bind<&IQvtTagItem::get_DbTagName>(3, QVT_INVOKE_PROPERTYGET, "DbTagName", {"value"}),
        bind<&IQvtTagItem::get_Description>(4, QVT_INVOKE_PROPERTYGET, "Description", {"value"}),
        bind<&IQvtTagItem::get_Unit>(5, QVT_INVOKE_PROPERTYGET, "Unit", {"value"}),
        bind<&IQvtTagItem::get_TagID>(6, QVT_INVOKE_PROPERTYGET, "TagID", {"value"}),
        bind<&IQvtTagItem::get_DataType>(7, QVT_INVOKE_PROPERTYGET, "DataType", {"value"}),
        bind<&IQvtTagItem::get_ErrorCode>(8, QVT_INVOKE_PROPERTYGET, "ErrorCode", {"value"}),
        bind<&IQvtTagItem::get_TagFlag>(9, QVT_INVOKE_PROPERTYGET, "TagFlag", {"value"}),
    };
    static const InterfaceInfo interface{"IQvtTagItem", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
