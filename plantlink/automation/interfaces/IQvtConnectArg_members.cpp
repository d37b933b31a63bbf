// The late-bound members of IQvtConnectArg: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtConnectArg.h"

namespace plantlink::automation {

// Publishes the connect-argument list to late-bound callers as one read-only property, Count, and
// three methods, in a descriptor built once and then shared.
const InterfaceInfo* IQvtConnectArg::info() {
    // GetAt names ip, port, user and password in the order Add takes them, with index in front.
    static const Member members[] = {
        bind<&IQvtConnectArg::get_Count>(1, QVT_INVOKE_PROPERTYGET, "Count", {"value"}),
        bind<&IQvtConnectArg::Add>(2, QVT_INVOKE_METHOD, "Add", {"ip", "port", "user", "password"}),
        bind<&IQvtConnectArg::Clear>(3, QVT_INVOKE_METHOD, "Clear", {}),
        bind<&IQvtConnectArg::GetAt>(4, QVT_INVOKE_METHOD, "GetAt", {"index", "ip", "port", "user", "password"}),
    };
    static const InterfaceInfo interface{"IQvtConnectArg", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
