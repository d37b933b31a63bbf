// The late-bound members of IQvtValues: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtValues.h"

namespace plantlink::automation {

const InterfaceInfo* IQvtValues::info() {
    using Interface = IQvtValues;
    static const Member members[] = {IQVTVALUES_MEMBERS(QVT_BIND_GET, QVT_BIND_PUT, QVT_BIND_METHOD)};
    static const InterfaceInfo interface{"IQvtValues", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
