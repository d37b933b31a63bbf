// A list of up to ten tagserver records to open a client with.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "plantlink/automation/runtime/member_list.h"

namespace plantlink::automation {

// The members of IQvtConnectArg, one a line (runtime/member_list.h): dispatch
// id, name (a property's get_ and put_ functions are named after it) and
// parameters. The interface, its class and its member table are made
// from this list.
#define IQVTCONNECTARG_MEMBERS(GET, PUT, METHOD)                                                           \
    GET(1, Count, int32_t*)                                                                                \
    METHOD(2, Add, (Text ip, int32_t port, Text user, Text password), ("ip", "port", "user", "password"))  \
    METHOD(3, Clear, (), ())                                                                               \
    METHOD(4, GetAt,                                                                                       \
           (int32_t index, std::string* ip, int32_t* port, std::string* user, std::string* password),      \
           ("index", "ip", "port", "user", "password"))

class IQvtConnectArg : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtConnectArg;
    static constexpr const char* kName = "IQvtConnectArg";
    static const InterfaceInfo* info();

    IQVTCONNECTARG_MEMBERS(QVT_PURE_GET, QVT_PURE_PUT, QVT_PURE_METHOD)
protected:
    ~IQvtConnectArg() = default;
};

}  // namespace plantlink::automation
