// The late-bound members of IQvtServerInfo: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtServerInfo.h"

namespace plantlink::automation {

const InterfaceInfo* IQvtServerInfo::info() {
    using Interface = IQvtServerInfo;
    static const Member members[] = {IQVTSERVERINFO_MEMBERS(QVT_BIND_GET, QVT_BIND_PUT, QVT_BIND_METHOD)};
    static const InterfaceInfo interface{"IQvtServerInfo", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
