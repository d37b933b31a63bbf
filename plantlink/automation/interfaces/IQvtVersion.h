// A packed version number: major, minor, build and revision bytes.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "plantlink/automation/runtime/member_list.h"

namespace plantlink::automation {

// The members of IQvtVersion, one a line (runtime/member_list.h): dispatch
// id, name (a property's get_ and put_ functions are named after it) and
// parameters. The interface, its class and its member table are made
// from this list.
#define IQVTVERSION_MEMBERS(GET, PUT, METHOD) \
    GET(1, VersionString, std::string*)  \
    GET(2, Version4, int32_t*)           \
    GET(3, Version3, int32_t*)           \
    GET(4, Version2, int32_t*)           \
    GET(5, Version1, int32_t*)           \
    GET(6, Version, int32_t*)

class IQvtVersion : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtVersion;
    static constexpr const char* kName = "IQvtVersion";
    static const InterfaceInfo* info();

    IQVTVERSION_MEMBERS(QVT_PURE_GET, QVT_PURE_PUT, QVT_PURE_METHOD)
  // the whole number
protected:
    ~IQvtVersion() = default;
};

}  // namespace plantlink::automation
