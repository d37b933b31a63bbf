// The late-bound members of IQvtVersion: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtVersion.h"

namespace plantlink::automation {

const InterfaceInfo* IQvtVersion::info() {
    using Interface = IQvtVersion;
    static const Member members[] = {IQVTVERSION_MEMBERS(QVT_BIND_GET, QVT_BIND_PUT, QVT_BIND_METHOD)};
    static const InterfaceInfo interface{"IQvtVersion", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
