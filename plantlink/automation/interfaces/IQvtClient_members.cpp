// The late-bound members of IQvtClient: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtClient.h"

namespace plantlink::automation {

const InterfaceInfo* IQvtClient::info() {
    using Interface = IQvtClient;
    static const Member members[] = {IQVTCLIENT_MEMBERS(QVT_BIND_GET, QVT_BIND_PUT, QVT_BIND_METHOD)};
    static const InterfaceInfo interface{"IQvtClient", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
