// What the late-bound caller can see of an interface and a class: members
// with ids, kinds and parameters, and the class table's records.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "qvtauto.h"
#include "plantlink/automation/runtime/unknown.h"

namespace plantlink::automation {

inline constexpr size_t kMaxParams = 12;

using Invoker = int32_t (*)(Dispatch& self, std::span<QVT_VARIANT> args, QVT_VARIANT* result);

struct Member {
    int32_t id;
    int32_t kind;  // QVT_INVOKE_*
    const char* name;
    int32_t paramCount;
    std::array<QVT_PARAM_INFO, kMaxParams> params;
    Invoker invoke;
};

struct InterfaceInfo {
    const char* name;
    Guid iid;
    std::span<const Member> members;
};

enum class Threading { Apartment, Both };

struct ClassInfo {
    const char* name;  // "QvtClient"
    Guid clsid;
    const char* progId;         // versioned
    const char* plainProgId;    // version-independent
    Threading threading;
    bool programmable;          // current-version entry, "Programmable" mark, type library
    const InterfaceInfo* (*interface)();
    // A new object with one reference, null without memory.
    Dispatch* (*create)();
};

// Member by id and kind; a property get also answers a method call.
const Member* findMember(const InterfaceInfo& info, int32_t id, int32_t kind);
// Member id by name, ignoring ASCII case; -1 when unknown.
int32_t findMemberId(const InterfaceInfo& info, std::string_view name);

}  // namespace plantlink::automation
