// The late-bound members of IQvtValue: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtValue.h"

namespace plantlink::automation {

const InterfaceInfo* IQvtValue::info() {
    using Interface = IQvtValue;
    static const Member members[] = {IQVTVALUE_MEMBERS(QVT_BIND_GET, QVT_BIND_PUT, QVT_BIND_METHOD)};
    static const InterfaceInfo interface{"IQvtValue", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
