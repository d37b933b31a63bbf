// The late-bound members of IQvtTagItem: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtTagItem.h"

namespace plantlink::automation {

const InterfaceInfo* IQvtTagItem::info() {
    using Interface = IQvtTagItem;
    static const Member members[] = {IQVTTAGITEM_MEMBERS(QVT_BIND_GET, QVT_BIND_PUT, QVT_BIND_METHOD)};
    static const InterfaceInfo interface{"IQvtTagItem", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
