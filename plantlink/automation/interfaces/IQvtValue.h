// One value (a t_value record): time, quality, error and a typed value.
#pragma once

#include <cstdint>
#include <string>

#include "plantlink/automation/runtime/binding.h"

namespace plantlink::automation {

// Abstract access to one value record, whose payload can be read or written as text, as one of
// several numeric types, as a variant or as a block of bytes. Time, quality and error code sit
// beside the payload, each with its own getter and setter. The text forms of time and quality can
// only be read; to change them a caller sets the number.
class IQvtValue : public Dispatch {
public:
    static constexpr const Guid& kIid = IID_IQvtValue;
    static constexpr const char* kName = "IQvtValue";
    static const InterfaceInfo* info();

    virtual int32_t get_Timestamp(int32_t* value) = 0;
    virtual int32_t put_Timestamp(int32_t value) = 0;
    virtual int32_t get_Quality(int16_t* value) = 0;
    virtual int32_t put_Quality(int16_t value) = 0;
    virtual int32_t get_ValueString(std::string* value) = 0;
    virtual int32_t put_ValueString(Text value) = 0;
    virtual int32_t get_TimestampString(std::string* value) = 0;
    virtual int32_t get_QualityString(std::string* value) = 0;
    virtual int32_t get_ErrorCode(int16_t* value) = 0;
    virtual int32_t put_ErrorCode(int16_t value) = 0;
    virtual int32_t get_ValueInt32(int32_t* value) = 0;
    virtual int32_t put_ValueInt32(int32_t value) = 0;
    // Has the same C++ type as ValueInt32, so only the member name tells the two apart and the
    // compiler cannot catch a mix-up.
    virtual int32_t get_ValueDigital(int32_t* value) = 0;
    virtual int32_t put_ValueDigital(int32_t value) = 0;
    virtual int32_t get_ValueFloat32(float* value) = 0;
    virtual int32_t put_ValueFloat32(float value) = 0;
    virtual int32_t get_ValueFloat64(double* value) = 0;
    virtual int32_t put_ValueFloat64(double value) = 0;
    virtual int32_t get_ValueInt64(int64_t* value) = 0;
    virtual int32_t put_ValueInt64(int64_t value) = 0;
    virtual int32_t get_DataType(int32_t* value) = 0;
    virtual int32_t put_DataType(int32_t value) = 0;
    virtual int32_t get_Value(QVT_VARIANT* value) = 0;
    virtual int32_t put_Value(const QVT_VARIANT* value) = 0;
    // Get-only: a caller gives a length only together with bytes, in SetBlob.
    virtual int32_t get_Length(int32_t* value) = 0;
    virtual int32_t Init(int32_t type) = 0;
    virtual int32_t GetBlob(int32_t* length, TaskBuffer* bytes) = 0;
    virtual int32_t SetBlob(int32_t length, Bytes bytes) = 0;
protected:
    // Protected, so code that holds just an IQvtValue pointer cannot delete the object through it.
    ~IQvtValue() = default;
};

}  // namespace plantlink::automation
