// The late-bound members of IQvtSOE: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtSOE.h"

namespace plantlink::automation {

const InterfaceInfo* IQvtSOE::info() {
    using Interface = IQvtSOE;
    static const Member members[] = {IQVTSOE_MEMBERS(QVT_BIND_GET, QVT_BIND_PUT, QVT_BIND_METHOD)};
    static const InterfaceInfo interface{"IQvtSOE", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
