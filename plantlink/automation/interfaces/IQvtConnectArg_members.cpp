// The late-bound members of IQvtConnectArg: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtConnectArg.h"

namespace plantlink::automation {

const InterfaceInfo* IQvtConnectArg::info() {
    using Interface = IQvtConnectArg;
    static const Member members[] = {IQVTCONNECTARG_MEMBERS(QVT_BIND_GET, QVT_BIND_PUT, QVT_BIND_METHOD)};
    static const InterfaceInfo interface{"IQvtConnectArg", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
