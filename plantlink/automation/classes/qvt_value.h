// CQvtValue: one t_value record, starting as dtVoid.
#pragma once

#include "plantlink/automation/interfaces/IQvtValue.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

// Owns one record together with its payload. The client reads core results into it and passes it
// to the core for single-tag writes.
class CQvtValue final : public ObjectBase<IQvtValue, CQvtValue> {
public:
    // There must be exactly one such object, because the client recognises the class by its
    // address.
    static const ClassInfo kClass;
    ~CQvtValue() override;
    // Gives direct access to the live record. Code that replaces the payload through it should use
    // the record helpers, such as value::assign, because the destructor releases whatever the
    // record holds at the end.
    t_value& record() { return record_; }

    int32_t get_Timestamp(int32_t* value) override;
    int32_t put_Timestamp(int32_t value) override;
    int32_t get_Quality(int16_t* value) override;
    int32_t put_Quality(int16_t value) override;
    int32_t get_ValueString(std::string* value) override;
    int32_t put_ValueString(Text value) override;
    int32_t get_TimestampString(std::string* value) override;
    int32_t get_QualityString(std::string* value) override;
    int32_t get_ErrorCode(int16_t* value) override;
    int32_t put_ErrorCode(int16_t value) override;
    int32_t get_ValueInt32(int32_t* value) override;
    int32_t put_ValueInt32(int32_t value) override;
    int32_t get_ValueDigital(int32_t* value) override;
    int32_t put_ValueDigital(int32_t value) override;
    int32_t get_ValueFloat32(float* value) override;
    int32_t put_ValueFloat32(float value) override;
    int32_t get_ValueFloat64(double* value) override;
    int32_t put_ValueFloat64(double value) override;
    int32_t get_ValueInt64(int64_t* value) override;
    int32_t put_ValueInt64(int64_t value) override;
    int32_t get_DataType(int32_t* value) override;
    int32_t put_DataType(int32_t value) override;
    int32_t get_Value(QVT_VARIANT* value) override;
    int32_t put_Value(const QVT_VARIANT* value) override;
    int32_t get_Length(int32_t* value) override;
    int32_t Init(int32_t type) override;
    int32_t GetBlob(int32_t* length, TaskBuffer* bytes) override;
    int32_t SetBlob(int32_t length, Bytes bytes) override;

private:
    // Starts zeroed, so the destructor can release it even when no value was stored.
    t_value record_{};
};

}  // namespace plantlink::automation
