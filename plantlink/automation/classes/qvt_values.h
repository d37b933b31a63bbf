// CQvtValues: an array of t_value records with a count and a capacity.
#pragma once

#include <memory>

#include "plantlink/automation/interfaces/IQvtValues.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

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

    IQVTVALUES_MEMBERS(QVT_OVERRIDE_GET, QVT_OVERRIDE_PUT, QVT_OVERRIDE_METHOD)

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
