/*
 * Puts property-style access on a single t_value record. Time, quality and error code are plain
 * fields, read and written here directly. Changes to the type or the payload go through the
 * values:: helpers, which the array class uses as well, so a single value and an array element
 * follow the same conversion rules. The payload is tied to the record and is released with the
 * object.
 */
#include "plantlink/automation/classes/qvt_value.h"

#include "plantlink/automation/classes/member_results.h"
#include "plantlink/automation/classes/value_access.h"
#include "plantlink/api/value_record.h"

namespace plantlink::automation {

// The address of this object also serves as the identity of the class: the client compares it
// before treating an IQvtValue as a CQvtValue.
const ClassInfo CQvtValue::kClass{"QvtValue",        CLSID_QvtValue,  "PLANTLINK.QvtValue.1",
                                  "PLANTLINK.QvtValue", Threading::Both, false,
                                  &IQvtValue::info,  [] { return static_cast<Dispatch*>(createRaw()); }};

// A t_value can hold memory of its own, as for text or blobs, which the default destructor would
// not give back.
CQvtValue::~CQvtValue() { plantlink::value::release(record_); }

int32_t CQvtValue::get_Timestamp(int32_t* value) { return put(value, record_.time); }
int32_t CQvtValue::put_Timestamp(int32_t value) {
    record_.time = value;
    return S_OK;
}
int32_t CQvtValue::get_Quality(int16_t* value) { return put(value, record_.quality); }
int32_t CQvtValue::put_Quality(int16_t value) {
    record_.quality = value;
    return S_OK;
}
// Text access converts between the record's current type and a string in the helpers; the record
// itself is passed, since type and payload are needed together.
int32_t CQvtValue::get_ValueString(std::string* value) { return values::valueString(record_, value); }
int32_t CQvtValue::put_ValueString(Text value) { return values::setValueString(record_, value); }
int32_t CQvtValue::get_TimestampString(std::string* value) { return values::timestampString(record_, value); }
int32_t CQvtValue::get_QualityString(std::string* value) { return values::qualityString(record_, value); }
int32_t CQvtValue::get_ErrorCode(int16_t* value) { return put(value, record_.error); }
int32_t CQvtValue::put_ErrorCode(int16_t value) {
    record_.error = value;
    return S_OK;
}
int32_t CQvtValue::get_ValueInt32(int32_t* value) { return values::asInt32(record_, value); }
int32_t CQvtValue::put_ValueInt32(int32_t value) { return values::assignInt32(record_, value); }
// Digital values are read by the same conversion as int32; only writing treats them differently.
int32_t CQvtValue::get_ValueDigital(int32_t* value) { return values::asInt32(record_, value); }
int32_t CQvtValue::put_ValueDigital(int32_t value) {
    // The number is stored first and the record is then changed to dtDigital. If the store fails,
    // that status is returned and the type change is not attempted.
    const int32_t status = values::assignInt32(record_, value);
    return failed(status) ? status : values::setDataType(record_, dtDigital);
}
int32_t CQvtValue::get_ValueFloat32(float* value) { return values::asFloat32(record_, value); }
int32_t CQvtValue::put_ValueFloat32(float value) { return values::assignFloat32(record_, value); }
int32_t CQvtValue::get_ValueFloat64(double* value) { return values::asFloat64(record_, value); }
int32_t CQvtValue::put_ValueFloat64(double value) { return values::assignFloat64(record_, value); }
int32_t CQvtValue::get_ValueInt64(int64_t* value) { return values::asInt64(record_, value); }
int32_t CQvtValue::put_ValueInt64(int64_t value) { return values::assignInt64(record_, value); }
int32_t CQvtValue::get_DataType(int32_t* value) { return put(value, record_.type); }
int32_t CQvtValue::put_DataType(int32_t value) { return values::setDataType(record_, value); }
int32_t CQvtValue::get_Value(QVT_VARIANT* value) { return values::getVariant(record_, value); }
int32_t CQvtValue::put_Value(const QVT_VARIANT* value) { return values::putVariant(record_, value); }
int32_t CQvtValue::get_Length(int32_t* value) { return put(value, record_.length); }
int32_t CQvtValue::Init(int32_t type) { return values::init(record_, type); }
// Passes the record and both outputs on together, so length and bytes come from the same payload.
int32_t CQvtValue::GetBlob(int32_t* length, TaskBuffer* bytes) { return values::getBlob(record_, length, bytes); }
int32_t CQvtValue::SetBlob(int32_t length, Bytes bytes) { return values::setBlob(record_, length, bytes); }

}  // namespace plantlink::automation
