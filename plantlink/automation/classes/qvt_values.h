// CQvtValues: an array of t_value records with a count and a capacity.
#pragma once

#include <memory>

#include "plantlink/automation/interfaces/IQvtValues.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

// Callers see count_ records of one heap array. Members that take an index share the same range
// rule through at() and onRecord(), so an index from 0 to count_ - 1 is valid and anything else
// has no record.
class CQvtValues final : public ObjectBase<IQvtValues, CQvtValues> {
public:
    static const ClassInfo kClass;
    ~CQvtValues() override;
    // Borrowed pointer into the object's own array, null until an array exists. It must not be
    // freed or kept once the array is replaced or the object goes away.
    t_value* records() { return records_.get(); }
    int32_t count() const { return count_; }
    // Lowers the count to what a read delivered, keeping those values
    // (never raises it; a negative number gives 0).
    void keepFirst(int32_t n);

    int32_t get_Count(int32_t* value) override;
    int32_t put_Count(int32_t value) override;
    int32_t GetTimestamp(int32_t index, int32_t* value) override;
    int32_t GetQuality(int32_t index, int16_t* value) override;
    int32_t GetValue(int32_t index, IQvtValue** value) override;
    int32_t GetTimestampString(int32_t index, std::string* value) override;
    int32_t GetQualityString(int32_t index, std::string* value) override;
    int32_t GetValueString(int32_t index, std::string* value) override;
    int32_t GetErrorCode(int32_t index, int16_t* value) override;
    int32_t GetValueInt32(int32_t index, int32_t* value) override;
    int32_t GetValueInt64(int32_t index, int64_t* value) override;
    int32_t GetValueFloat32(int32_t index, float* value) override;
    int32_t GetValueFloat64(int32_t index, double* value) override;
    int32_t SetValueInt32(int32_t index, int32_t value) override;
    int32_t SetValueInt64(int32_t index, int64_t value) override;
    int32_t SetValueFloat32(int32_t index, float value) override;
    int32_t SetValueFloat64(int32_t index, double value) override;
    int32_t SetValueDigital(int32_t index, int32_t value) override;
    int32_t GetValueDigital(int32_t index, int32_t* value) override;
    int32_t SetErrorCode(int32_t index, int16_t value) override;
    int32_t SetTimestamp(int32_t index, int32_t value) override;
    int32_t SetQuality(int32_t index, int16_t value) override;
    int32_t GetDataType(int32_t index, int32_t* value) override;
    int32_t SetDataType(int32_t index, int32_t type) override;
    int32_t GetLength(int32_t index, int32_t* value) override;
    int32_t Init(int32_t type) override;
    int32_t GetBlob(int32_t index, int32_t* length, TaskBuffer* bytes) override;
    int32_t SetBlob(int32_t index, int32_t length, Bytes bytes) override;

private:
    // The unique_ptr frees the array alone. A t_value can also point to text or blob memory, which
    // needs its own release while the records still exist.
    void freeRecords();
    // The record at index, null when the index is outside 0 .. count - 1.
    t_value* at(int32_t index) { return index >= 0 && index < count_ ? &records_[static_cast<size_t>(index)] : nullptr; }
    // Runs f on the record in place and returns f's status. With count_ 3, index 2 reaches f,
    // while index 3 or -1 gives E_INVALIDARG and f is not called.
    template <class F>
    int32_t onRecord(int32_t index, F&& f) {
        t_value* v = at(index);
        return v ? f(*v) : E_INVALIDARG;
    }

    // at() does not test this for null, so count_ must be 0 whenever no array is held.
    std::unique_ptr<t_value[]> records_;
    int32_t count_ = 0;
    // Room in the array, which is not the limit for access: with capacity 10 and count 4, index 4
    // is refused.
    int32_t capacity_ = 0;
};

}  // namespace plantlink::automation
