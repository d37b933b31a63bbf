// One value (a t_value record): time, quality, error and a typed value.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "plantlink/automation/runtime/member_list.h"

namespace plantlink::automation {

// The members of IQvtValue, one a line (runtime/member_list.h): dispatch
// id, name (a property's get_ and put_ functions are named after it) and
// parameters. The interface, its class and its member table are made
// from this list.
#define IQVTVALUE_MEMBERS(GET, PUT, METHOD)                                         \
    GET(1, Timestamp, int32_t*)                                                     \
    PUT(1, Timestamp, int32_t)                                                      \
    GET(2, Quality, int16_t*)                                                       \
    PUT(2, Quality, int16_t)                                                        \
    GET(3, ValueString, std::string*)                                               \
    PUT(3, ValueString, Text)                                                       \
    GET(4, TimestampString, std::string*)                                           \
    GET(5, QualityString, std::string*)                                             \
    GET(6, ErrorCode, int16_t*)                                                     \
    PUT(6, ErrorCode, int16_t)                                                      \
    GET(7, ValueInt32, int32_t*)                                                    \
    PUT(7, ValueInt32, int32_t)                                                     \
    GET(8, ValueDigital, int32_t*)                                                  \
    PUT(8, ValueDigital, int32_t)                                                   \
    GET(9, ValueFloat32, float*)                                                    \
    PUT(9, ValueFloat32, float)                                                     \
    GET(10, ValueFloat64, double*)                                                  \
    PUT(10, ValueFloat64, double)                                                   \
    GET(11, ValueInt64, int64_t*)                                                   \
    PUT(11, ValueInt64, int64_t)                                                    \
    GET(12, DataType, int32_t*)                                                     \
    PUT(12, DataType, int32_t)                                                      \
    GET(13, Value, QVT_VARIANT*)                                                    \
    PUT(13, Value, const QVT_VARIANT*)                                              \
    GET(14, Length, int32_t*)                                                       \
    METHOD(15, Init, (int32_t type), ("type"))                                      \
    METHOD(16, GetBlob, (int32_t* length, TaskBuffer* bytes), ("length", "bytes"))  \
    METHOD(17, SetBlob, (int32_t length, Bytes bytes), ("length", "bytes"))

// Each member returns an int32_t status and hands its data back through pointers. A get and a put
// of one property share an id, so a late-bound lookup needs the kind as well as the id.
// TimestampString, QualityString and Length have a GET line and no PUT line, so they can be read
// but not set through this interface.
class IQvtValue : public Dispatch {
public:
    // A reference to the shared id, not a copy. QueryInterface in ObjectBase compares against it,
    // and an IQvtValue* argument is queried with it before the member is called.
    static constexpr const Guid& kIid = IID_IQvtValue;
    // Reported as the object type of IQvtValue* and IQvtValue** parameters. The Interface concept
    // in binding.h requires both this and kIid.
    static constexpr const char* kName = "IQvtValue";
    // The table is a function static, built on the first call and shared by later ones, so the
    // pointer stays valid while the program runs.
    static const InterfaceInfo* info();

    // GET(1, Timestamp, int32_t*) becomes get_Timestamp(int32_t* value), while a METHOD line keeps
    // its bare name. GetBlob has two outputs, but only the last one, bytes, is the return value: a
    // late-bound caller still passes one argument, which receives length.
    IQVTVALUE_MEMBERS(QVT_PURE_GET, QVT_PURE_PUT, QVT_PURE_METHOD)
protected:
    // Protected, so a holder of an interface pointer cannot delete through it. The object goes
    // away when Release drops the last reference.
    ~IQvtValue() = default;
};

}  // namespace plantlink::automation
