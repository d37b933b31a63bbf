/*
 * Searches an interface's member table from front to back. A late-bound caller turns a name into
 * an id, then ObjectBase::Invoke finds the entry by id and kind.
 */
#include "plantlink/automation/runtime/type_info.h"

#include <strings.h>

namespace plantlink::automation {

const Member* findMember(const InterfaceInfo& info, int32_t id, int32_t kind) {
    const Member* getter = nullptr;
    for (const Member& m : info.members) {
        if (m.id != id) continue;
        if (m.kind == kind) return &m;
        // Only remembered, so that a real method with the same id later in the table still wins.
        if (m.kind == QVT_INVOKE_PROPERTYGET && kind == QVT_INVOKE_METHOD) getter = &m;
    }
    return getter;
}

int32_t findMemberId(const InterfaceInfo& info, std::string_view name) {
    for (const Member& m : info.members) {
        const std::string_view candidate(m.name);
        // Sizes are compared first, as name need not be null-terminated.
        if (candidate.size() == name.size() && strncasecmp(candidate.data(), name.data(), name.size()) == 0)
            return m.id;
    }
    return -1;
}

}  // namespace plantlink::automation
