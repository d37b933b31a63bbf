// One sequence-of-events record and its binary arguments.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "plantlink/automation/runtime/member_list.h"

namespace plantlink::automation {

// The members of IQvtSOE, one a line (runtime/member_list.h): dispatch
// id, name (a property's get_ and put_ functions are named after it) and
// parameters. The interface, its class and its member table are made
// from this list.
#define IQVTSOE_MEMBERS(GET, PUT, METHOD)                                              \
    GET(1, Timestamp, int32_t*)                                                        \
    PUT(1, Timestamp, int32_t)                                                         \
    GET(2, Millisecond, int32_t*)                                                      \
    PUT(2, Millisecond, int32_t)                                                       \
    GET(3, Source, std::string*)                                                       \
    PUT(3, Source, Text)                                                               \
    GET(4, Device, std::string*)                                                       \
    PUT(4, Device, Text)                                                               \
    GET(5, Description, std::string*)                                                  \
    PUT(5, Description, Text)                                                          \
    GET(6, TextArgs, std::string*)                                                     \
    PUT(6, TextArgs, Text)                                                             \
    GET(7, ClassID, int32_t*)                                                          \
    PUT(7, ClassID, int32_t)                                                           \
    GET(8, Length, int32_t*)                                                           \
    METHOD(9, SetBinArgs, (int32_t length, Bytes bytes), ("length", "bytes"))          \
    METHOD(10, GetBinArgs, (int32_t* length, TaskBuffer* bytes), ("length", "bytes"))  \
    METHOD(11, Clear, (), ())

class IQvtSOE : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtSOE;
    static constexpr const char* kName = "IQvtSOE";
    static const InterfaceInfo* info();

    IQVTSOE_MEMBERS(QVT_PURE_GET, QVT_PURE_PUT, QVT_PURE_METHOD)
protected:
    ~IQvtSOE() = default;
};

}  // namespace plantlink::automation
