// An array of values; every member with an index refuses one outside 0 to Count - 1.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"
#include "plantlink/automation/interfaces/IQvtValue.h"

namespace plantlink::automation {

// Offers the fields of IQvtValue for a whole array, so a caller can read or write one field of one
// element by index without first fetching an object for it. GetValue is the route to an element as
// an IQvtValue. Count can be set as well as read, and its current value fixes which indexes are
// accepted.
class IQvtValues : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtValues;
    static constexpr const char* kName = "IQvtValues";
    static const InterfaceInfo* info();

    virtual int32_t get_Count(int32_t* value) = 0;
    // Changes the accepted index range: after a count of 3, indexes 0 to 2 are valid, and after 0
    // the range is empty, so every indexed call is refused.
    virtual int32_t put_Count(int32_t value) = 0;
    virtual int32_t GetTimestamp(int32_t index, int32_t* value) = 0;
    virtual int32_t GetQuality(int32_t index, int16_t* value) = 0;
    virtual int32_t GetValue(int32_t index, IQvtValue** value) = 0;
    virtual int32_t GetTimestampString(int32_t index, std::string* value) = 0;
    virtual int32_t GetQualityString(int32_t index, std::string* value) = 0;
    virtual int32_t GetValueString(int32_t index, std::string* value) = 0;
    virtual int32_t GetErrorCode(int32_t index, int16_t* value) = 0;
    virtual int32_t GetValueInt32(int32_t index, int32_t* value) = 0;
    virtual int32_t GetValueInt64(int32_t index, int64_t* value) = 0;
    virtual int32_t GetValueFloat32(int32_t index, float* value) = 0;
    virtual int32_t GetValueFloat64(int32_t index, double* value) = 0;
    virtual int32_t SetValueInt32(int32_t index, int32_t value) = 0;
    virtual int32_t SetValueInt64(int32_t index, int64_t value) = 0;
    virtual int32_t SetValueFloat32(int32_t index, float value) = 0;
    virtual int32_t SetValueFloat64(int32_t index, double value) = 0;
    virtual int32_t SetValueDigital(int32_t index, int32_t value) = 0;
    virtual int32_t GetValueDigital(int32_t index, int32_t* value) = 0;
    virtual int32_t SetErrorCode(int32_t index, int16_t value) = 0;
    virtual int32_t SetTimestamp(int32_t index, int32_t value) = 0;
    virtual int32_t SetQuality(int32_t index, int16_t value) = 0;
    virtual int32_t GetDataType(int32_t index, int32_t* value) = 0;
    virtual int32_t SetDataType(int32_t index, int32_t type) = 0;
    virtual int32_t GetLength(int32_t index, int32_t* value) = 0;
    // Takes a type but no index, so unlike SetDataType it does not name a single element and the
    // index check does not apply.
    virtual int32_t Init(int32_t type) = 0;
    virtual int32_t GetBlob(int32_t index, int32_t* length, TaskBuffer* bytes) = 0;
    virtual int32_t SetBlob(int32_t index, int32_t length, Bytes bytes) = 0;
protected:
    ~IQvtValues() = default;
};

}  // namespace plantlink::automation
