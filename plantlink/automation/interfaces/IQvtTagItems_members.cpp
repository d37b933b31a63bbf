// The late-bound members of IQvtTagItems: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtTagItems.h"

namespace plantlink::automation {

const InterfaceInfo* IQvtTagItems::info() {
    static const Member members[] = {
        bind<&IQvtTagItems::get_Count>(1, QVT_INVOKE_PROPERTYGET, "Count", {"value"}),
        bind<&IQvtTagItems::GetItem>(2, QVT_INVOKE_METHOD, "GetItem", {"index", "item"}),
    };
    static const InterfaceInfo interface{"IQvtTagItems", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
