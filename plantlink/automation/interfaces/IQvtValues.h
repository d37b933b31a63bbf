// An array of values; every member with an index refuses one outside 0 to Count - 1.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "plantlink/automation/runtime/member_list.h"
#include "plantlink/automation/interfaces/IQvtValue.h"

namespace plantlink::automation {

// The members of IQvtValues, one a line (runtime/member_list.h): dispatch
// id, name (a property's get_ and put_ functions are named after it) and
// parameters. The interface, its class and its member table are made
// from this list.
#define IQVTVALUES_MEMBERS(GET, PUT, METHOD)                                                                \
    GET(1, Count, int32_t*)                                                                                 \
    PUT(1, Count, int32_t)                                                                                  \
    METHOD(2, GetTimestamp, (int32_t index, int32_t* value), ("index", "value"))                            \
    METHOD(3, GetQuality, (int32_t index, int16_t* value), ("index", "value"))                              \
    METHOD(4, GetValue, (int32_t index, IQvtValue** value), ("index", "value"))                             \
    METHOD(5, GetTimestampString, (int32_t index, std::string* value), ("index", "value"))                  \
    METHOD(6, GetQualityString, (int32_t index, std::string* value), ("index", "value"))                    \
    METHOD(7, GetValueString, (int32_t index, std::string* value), ("index", "value"))                      \
    METHOD(8, GetErrorCode, (int32_t index, int16_t* value), ("index", "value"))                            \
    METHOD(9, GetValueInt32, (int32_t index, int32_t* value), ("index", "value"))                           \
    METHOD(10, GetValueInt64, (int32_t index, int64_t* value), ("index", "value"))                          \
    METHOD(11, GetValueFloat32, (int32_t index, float* value), ("index", "value"))                          \
    METHOD(12, GetValueFloat64, (int32_t index, double* value), ("index", "value"))                         \
    METHOD(13, SetValueInt32, (int32_t index, int32_t value), ("index", "value"))                           \
    METHOD(14, SetValueInt64, (int32_t index, int64_t value), ("index", "value"))                           \
    METHOD(15, SetValueFloat32, (int32_t index, float value), ("index", "value"))                           \
    METHOD(16, SetValueFloat64, (int32_t index, double value), ("index", "value"))                          \
    METHOD(17, SetValueDigital, (int32_t index, int32_t value), ("index", "value"))                         \
    METHOD(18, GetValueDigital, (int32_t index, int32_t* value), ("index", "value"))                        \
    METHOD(19, SetErrorCode, (int32_t index, int16_t value), ("index", "value"))                            \
    METHOD(20, SetTimestamp, (int32_t index, int32_t value), ("index", "value"))                            \
    METHOD(21, SetQuality, (int32_t index, int16_t value), ("index", "value"))                              \
    METHOD(22, GetDataType, (int32_t index, int32_t* value), ("index", "value"))                            \
    METHOD(23, SetDataType, (int32_t index, int32_t type), ("index", "type"))                               \
    METHOD(24, GetLength, (int32_t index, int32_t* value), ("index", "value"))                              \
    METHOD(25, Init, (int32_t type), ("type"))                                                              \
    METHOD(26, GetBlob, (int32_t index, int32_t* length, TaskBuffer* bytes), ("index", "length", "bytes"))  \
    METHOD(27, SetBlob, (int32_t index, int32_t length, Bytes bytes), ("index", "length", "bytes"))

// Apart from Count and Init, the members take the index as their first parameter, so one object
// serves a whole array without an IQvtValue for each element. GetValue is the exception that hands
// out an object: the binding treats the pointer it receives as a reference it owns and must
// release or pass on, so an implementation has to give one away.
class IQvtValues : public Dispatch {
public:
    // Identifies the array interface, apart from the IID of its elements. An object that
    // implements IQvtValues answers a query for this id, for Dispatch and for the unknown
    // interface.
    static constexpr const Guid& kIid = IID_IQvtValues;
    // The text late-bound callers see as the object type wherever a parameter is an IQvtValues
    // pointer.
    static constexpr const char* kName = "IQvtValues";
    // ObjectBase uses this table for both name lookup and Invoke, and dereferences the result
    // without a test, so it must not return null.
    static const InterfaceInfo* info();

    // The number of late-bound arguments follows from the last parameter. GetValueInt32(index,
    // value) ends in an output, so it takes one argument and returns value; SetValueInt32(index,
    // value) ends in an input, so it takes two and returns nothing but its status. GetBlob takes
    // two, index and a place for length, and returns bytes. Adding a parameter after the output
    // would turn the return value into an ordinary argument and change the count callers must
    // pass.
    IQVTVALUES_MEMBERS(QVT_PURE_GET, QVT_PURE_PUT, QVT_PURE_METHOD)
protected:
    // Keeps deletion with the reference count: Release in ObjectBase deletes the object as its
    // concrete class, so that class's destructor runs.
    ~IQvtValues() = default;
};

}  // namespace plantlink::automation
