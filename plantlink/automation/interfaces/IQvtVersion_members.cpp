// The late-bound members of IQvtVersion: ids, names and parameters.
#include "plantlink/automation/interfaces/IQvtVersion.h"

namespace plantlink::automation {

// ObjectBase reaches this table through interfaceInfo(), so GetIdOfName and Invoke both search it.
const InterfaceInfo* IQvtVersion::info() {
    // Built once, on the first call, and kept for the life of the process. Callers select members
    // by the id in each entry, so changing an id breaks callers that stored it.
    static const Member members[] = {
        bind<&IQvtVersion::get_VersionString>(1, QVT_INVOKE_PROPERTYGET, "VersionString", {"value"}),
        bind<&IQvtVersion::get_Version4>(2, QVT_INVOKE_PROPERTYGET, "Version4", {"value"}),
        bind<&IQvtVersion::get_Version3>(3, QVT_INVOKE_PROPERTYGET, "Version3", {"value"}),
        bind<&IQvtVersion::get_Version2>(4, QVT_INVOKE_PROPERTYGET, "Version2", {"value"}),
        bind<&IQvtVersion::get_Version1>(5, QVT_INVOKE_PROPERTYGET, "Version1", {"value"}),
        bind<&IQvtVersion::get_Version>(6, QVT_INVOKE_PROPERTYGET, "Version", {"value"}),
    };
    // The record holds only a span over members, so members must be static as well.
    static const InterfaceInfo interface{"IQvtVersion", kIid, members};
    return &interface;
}

}  // namespace plantlink::automation
