/*
 * Manages an array of t_value records, addressed by index, that the client hands to the core as
 * one block. count_ is the number of records in use and capacity_ the number allocated; shrinking
 * changes only the first. Element methods pass a small lambda to onRecord, which applies it to the
 * chosen record, and leave conversions to the same values:: helpers as the single value class.
 * Records own their payloads, so they are cleared before reuse and released before the block is
 * freed.
 */
#include "plantlink/automation/classes/qvt_values.h"

#include <new>

#include "plantlink/automation/classes/member_results.h"
#include "plantlink/automation/classes/qvt_value.h"
#include "plantlink/automation/classes/value_access.h"
#include "plantlink/api/value_record.h"

namespace plantlink::automation {

namespace value = plantlink::value;

const ClassInfo CQvtValues::kClass{"QvtValues",        CLSID_QvtValues, "PLANTLINK.QvtValues.1",
                                   "PLANTLINK.QvtValues", Threading::Both, false,
                                   &IQvtValues::info,  [] { return static_cast<Dispatch*>(createRaw()); }};

CQvtValues::~CQvtValues() { freeRecords(); }

void CQvtValues::freeRecords() {
    // Runs to capacity_, not count_: after put_Count(10) and put_Count(3), records 3 to 9 may
    // still hold payloads that would otherwise be lost with the block.
    for (int32_t i = 0; i < capacity_; ++i) value::release(records_[static_cast<size_t>(i)]);
    records_.reset();
    count_ = capacity_ = 0;
}

// Cuts the array to its first n records and keeps their contents, where put_Count clears the
// records it keeps. A negative n counts as 0, and an n at or above the count changes nothing.
void CQvtValues::keepFirst(int32_t n) {
    if (n < 0) n = 0;
    if (n >= count_) return;
    // The dropped records give up their payloads now; the block itself stays allocated for a later
    // put_Count.
    for (int32_t i = n; i < count_; ++i) value::clear(records_[static_cast<size_t>(i)]);
    count_ = n;
}

int32_t CQvtValues::get_Count(int32_t* value) {
    if (value == nullptr) return E_INVALIDARG;
    *value = count_;
    return S_OK;
}

// Sets the number of records. Any change of the count discards the values, while asking for the
// present count returns early and leaves them alone.
int32_t CQvtValues::put_Count(int32_t n) {
    if (n <= 0) {
        freeRecords();
        return S_OK;
    }
    if (n == count_) return S_OK;
    if (n > capacity_) {
        // The new block is allocated before the old one is freed, so E_OUTOFMEMORY leaves the
        // array and its values intact. The trailing parentheses zero the records, which makes them
        // valid to release at once.
        std::unique_ptr<t_value[]> fresh(new (std::nothrow) t_value[static_cast<size_t>(n)]());
        if (!fresh) return E_OUTOFMEMORY;
        // This also resets the count and capacity to 0, so both have to be set again after the new
        // block is in place.
        freeRecords();
        records_ = std::move(fresh);
        count_ = capacity_ = n;
        return S_OK;
    }
    // The block is large enough and is reused: going from 10 to 3 and back to 8 allocates nothing.
    // Clearing all n records also removes values left from before the shrink.
    count_ = n;
    for (int32_t i = 0; i < n; ++i) value::clear(records_[static_cast<size_t>(i)]);
    return S_OK;
}

int32_t CQvtValues::GetTimestamp(int32_t index, int32_t* out) {
    return onRecord(index, [&](t_value& v) { return put(out, v.time); });
}
int32_t CQvtValues::GetQuality(int32_t index, int16_t* out) {
    return onRecord(index, [&](t_value& v) { return put(out, v.quality); });
}
// Returns a separate CQvtValue with a copy of the record, so later changes to the array do not
// reach it and writing to it does not alter the array.
int32_t CQvtValues::GetValue(int32_t index, IQvtValue** out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    return onRecord(index, [&](t_value& v) {
        CQvtValue* copy = CQvtValue::createRaw();
        if (copy == nullptr) return E_OUTOFMEMORY;
        if (!value::assign(copy->record(), v)) {
            // The object has not been handed out yet, so its reference must be dropped here; *out
            // is still null.
            copy->Release();
            return E_OUTOFMEMORY;
        }
        *out = copy;
        return S_OK;
    });
}
int32_t CQvtValues::GetTimestampString(int32_t index, std::string* out) {
    return onRecord(index, [&](t_value& v) { return values::timestampString(v, out); });
}
int32_t CQvtValues::GetQualityString(int32_t index, std::string* out) {
    return onRecord(index, [&](t_value& v) { return values::qualityString(v, out); });
}
int32_t CQvtValues::GetValueString(int32_t index, std::string* out) {
    return onRecord(index, [&](t_value& v) { return values::valueString(v, out); });
}
int32_t CQvtValues::GetErrorCode(int32_t index, int16_t* out) {
    return onRecord(index, [&](t_value& v) { return put(out, v.error); });
}
int32_t CQvtValues::GetValueInt32(int32_t index, int32_t* out) {
    return onRecord(index, [&](t_value& v) { return values::asInt32(v, out); });
}
int32_t CQvtValues::GetValueInt64(int32_t index, int64_t* out) {
    return onRecord(index, [&](t_value& v) { return values::asInt64(v, out); });
}
int32_t CQvtValues::GetValueFloat32(int32_t index, float* out) {
    return onRecord(index, [&](t_value& v) { return values::asFloat32(v, out); });
}
int32_t CQvtValues::GetValueFloat64(int32_t index, double* out) {
    return onRecord(index, [&](t_value& v) { return values::asFloat64(v, out); });
}
int32_t CQvtValues::SetValueInt32(int32_t index, int32_t x) {
    return onRecord(index, [&](t_value& v) { return values::assignInt32(v, x); });
}
int32_t CQvtValues::SetValueInt64(int32_t index, int64_t x) {
    return onRecord(index, [&](t_value& v) { return values::assignInt64(v, x); });
}
int32_t CQvtValues::SetValueFloat32(int32_t index, float x) {
    return onRecord(index, [&](t_value& v) { return values::assignFloat32(v, x); });
}
int32_t CQvtValues::SetValueFloat64(int32_t index, double x) {
    return onRecord(index, [&](t_value& v) { return values::assignFloat64(v, x); });
}
// As SetValueInt32: the record's type is kept, not changed to dtDigital.
int32_t CQvtValues::SetValueDigital(int32_t index, int32_t x) { return SetValueInt32(index, x); }
// Reads digital values as int32, matching SetValueDigital, which stores them the same way.
int32_t CQvtValues::GetValueDigital(int32_t index, int32_t* out) { return GetValueInt32(index, out); }
int32_t CQvtValues::SetErrorCode(int32_t index, int16_t x) {
    return onRecord(index, [&](t_value& v) {
        v.error = x;
        return S_OK;
    });
}
int32_t CQvtValues::SetTimestamp(int32_t index, int32_t x) {
    return onRecord(index, [&](t_value& v) {
        v.time = x;
        return S_OK;
    });
}
int32_t CQvtValues::SetQuality(int32_t index, int16_t x) {
    return onRecord(index, [&](t_value& v) {
        v.quality = x;
        return S_OK;
    });
}
int32_t CQvtValues::GetDataType(int32_t index, int32_t* out) {
    return onRecord(index, [&](t_value& v) { return put(out, v.type); });
}
int32_t CQvtValues::SetDataType(int32_t index, int32_t type) {
    return onRecord(index, [&](t_value& v) { return values::setDataType(v, type); });
}
int32_t CQvtValues::GetLength(int32_t index, int32_t* out) {
    return onRecord(index, [&](t_value& v) { return put(out, v.length); });
}
int32_t CQvtValues::Init(int32_t type) {
    // The type is checked once before the loop, so an invalid one is refused before any record has
    // been touched.
    if (!values::validType(type)) return E_INVALIDARG;
    for (int32_t i = 0; i < count_; ++i) values::init(records_[static_cast<size_t>(i)], type);
    return S_OK;
}
int32_t CQvtValues::GetBlob(int32_t index, int32_t* length, TaskBuffer* bytes) {
    // Both outputs are emptied before the index is used, so a call that fails on the index does
    // not leave an old length or buffer behind.
    if (length == nullptr || bytes == nullptr) return E_INVALIDARG;
    *length = 0;
    *bytes = {};
    return onRecord(index, [&](t_value& v) { return values::getBlob(v, length, bytes); });
}
int32_t CQvtValues::SetBlob(int32_t index, int32_t length, Bytes bytes) {
    return onRecord(index, [&](t_value& v) { return values::setBlob(v, length, bytes); });
}

}  // namespace plantlink::automation
