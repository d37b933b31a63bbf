// The late-bound members of IQvtTagItems: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtTagItems.h"

namespace plantlink::automation {

const InterfaceInfo* IQvtTagItems::info() {
    using Interface = IQvtTagItems;
    static const Member members[] = {IQVTTAGITEMS_MEMBERS(QVT_BIND_GET, QVT_BIND_PUT, QVT_BIND_METHOD)};
    static const InterfaceInfo interface{"IQvtTagItems", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
