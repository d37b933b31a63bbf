// The client's snapshot reads and value writes.
#include <cstring>

#include "plantlink/automation/classes/batches.h"
#include "plantlink/automation/classes/core_text.h"
#include "plantlink/automation/classes/qvt_client.h"
#include "plantlink/automation/classes/qvt_value.h"
#include "plantlink/automation/classes/qvt_values.h"
#include "plantlink/api/value_record.h"

namespace plantlink::automation {

namespace {

// A value array made by this library (only those records can be handed to
// the core).
CQvtValues* ownValues(IQvtValues* values) {
    // Comparing the address of the class description accepts CQvtValues itself and nothing else,
    // which is what makes the static_cast below valid. Another implementation of IQvtValues gives
    // null, just as a null pointer does.
    if (values == nullptr || &values->classInfo() != &CQvtValues::kClass) return nullptr;
    return static_cast<CQvtValues*>(values);
}

// The single-value counterpart of ownValues, used by writeOne before it reaches into the object
// for its t_value.
CQvtValue* ownValue(IQvtValue* value) {
    if (value == nullptr || &value->classInfo() != &CQvtValue::kClass) return nullptr;
    return static_cast<CQvtValue*>(value);
}

}  // namespace

// Makes an array of n records for the caller to fill. A count of zero or less is not an error:
// put_Count then leaves the array empty and the call still returns S_OK.
int32_t CQvtClient::GetQvtValuesIntf(int32_t n, IQvtValues** values) {
    if (values == nullptr) return E_INVALIDARG;
    *values = nullptr;
    Ref<CQvtValues> array = CQvtValues::create();
    if (!array) return E_OUTOFMEMORY;
    // The Ref still owns the array here, so a failed allocation of the records drops it on return
    // and the caller keeps the null set above. Ownership passes to the caller only with detach.
    const int32_t status = array->put_Count(n);
    if (failed(status)) return status;
    *values = array.detach();
    return S_OK;
}

int32_t CQvtClient::GetQvtValueIntf(IQvtValue** value) {
    if (value == nullptr) return E_INVALIDARG;
    *value = CQvtValue::createRaw();
    return *value ? S_OK : E_OUTOFMEMORY;
}

// Reads the current values of n tags into a new array. The return status covers arguments and
// memory, while the outcome of the core calls goes to *result, so a caller has to look at both.
int32_t CQvtClient::GetSnapshot(int32_t n, TextArray names, IQvtValues** values, int32_t* result) {
    if (values == nullptr || result == nullptr) return E_INVALIDARG;
    *values = nullptr;
    // n is tested for being positive first, because the cast of a negative n to size_t would give
    // a huge number. More names than n are allowed and the surplus is ignored.
    if (n <= 0 || names.data() == nullptr || names.size() < static_cast<size_t>(n)) return E_INVALIDARG;
    const auto fields = nameFields(names, static_cast<size_t>(n));
    if (!fields) return E_INVALIDARG;
    Ref<CQvtValues> array = CQvtValues::create();
    if (!array) return E_OUTOFMEMORY;
    // The records must exist before the batches run, since the core writes straight into them.
    if (const int32_t status = array->put_Count(n); failed(status)) return status;
    *result = runNameBatches(static_cast<size_t>(n), [&](size_t first, size_t k) {
        // The same offset is applied to both sides, so name i always belongs to record i. With
        // first = 200, the batch starts 200 * kNameField bytes into the name block and at record
        // 200.
        return QVT_GetSnapshot(handle(), fields->data() + first * kNameField, array->records() + first,
                               static_cast<int32_t>(k));
    });
    *values = array.detach();
    // S_OK is returned, and the array handed out, even when *result reports a failure of the core.
    return S_OK;
}

// Shared body of SetSnapshot and SetHistory, which differ only in the core function called.
// *result is written only once the batches have run, so after E_INVALIDARG it still holds what the
// caller had in it.
int32_t CQvtClient::writeBatched(bool history, int32_t n, TextArray names, IQvtValues* values, int32_t* result) {
    if (result == nullptr) return E_INVALIDARG;
    if (n <= 0 || names.data() == nullptr || values == nullptr) return E_INVALIDARG;
    CQvtValues* array = ownValues(values);
    if (array == nullptr) return E_INVALIDARG;
    // The shorter of the two counts wins: n = 10 with an array of 6 records writes 6 tags, and
    // names then needs only 6 entries. An empty array gives m = 0 and is refused on the next line.
    const int32_t m = std::min(n, array->count());
    if (m <= 0 || names.size() < static_cast<size_t>(m)) return E_INVALIDARG;
    const auto fields = nameFields(names, static_cast<size_t>(m));
    if (!fields) return E_INVALIDARG;
    // Both core functions have the same signature, so one pointer can stand for either and the
    // batching code exists once.
    auto* write = history ? &QVT_WriteHis : &QVT_WriteReal;
    *result = runNameBatches(static_cast<size_t>(m), [&](size_t first, size_t k) {
        return write(handle(), fields->data() + first * kNameField, array->records() + first,
                     static_cast<int32_t>(k));
    });
    return S_OK;
}

int32_t CQvtClient::SetSnapshot(int32_t n, TextArray names, IQvtValues* values, int32_t* result) {
    return writeBatched(false, n, names, values, result);
}

int32_t CQvtClient::SetHistory(int32_t n, TextArray names, IQvtValues* values, int32_t* result) {
    return writeBatched(true, n, names, values, result);
}

// Shared body of the four single-tag string and blob reads. *result starts as 1 so that a return
// before the core call cannot be taken for success, which is 0.
int32_t CQvtClient::readOne(int32_t (*read)(QVT_HANDLE, const char*, int32_t, int32_t, t_value**), Text tagName,
                            int32_t time, int32_t readType, IQvtValue** value, int32_t* result) {
    if (value == nullptr || result == nullptr) return E_INVALIDARG;
    *value = nullptr;
    *result = 1;
    const auto name = toCore(tagName);
    if (!name) return E_INVALIDARG;
    Ref<CQvtValue> object = CQvtValue::create();
    if (!object) return E_OUTOFMEMORY;
    // The core reports its record through this pointer. It starts as null so that a call which
    // sets nothing is recognised below.
    t_value* slot = nullptr;
    *result = read(handle(), name->c_str(), time, readType, &slot);
    // The record is copied into the new object only when the core succeeded and delivered one. If
    // that copy fails, *value stays null although *result is already 0.
    if (*result == 0 && slot != nullptr && !plantlink::value::assign(object->record(), *slot)) return E_OUTOFMEMORY;
    *value = object.detach();
    // A failed read also ends here: the caller gets S_OK, a value object without data, and the
    // core's code in *result.
    return S_OK;
}

// The snapshot call takes no time or read type, so a lambda without captures adapts it to the
// pointer type readOne expects and drops the two zeros.
int32_t CQvtClient::GetSnapshotString(Text tagName, IQvtValue** value, int32_t* result) {
    return readOne([](QVT_HANDLE h, const char* name, int32_t, int32_t, t_value** slot) {
        return QVT_GetRealStr(h, name, slot);
    }, tagName, 0, 0, value, result);
}

int32_t CQvtClient::GetSnapshotBlob(Text tagName, IQvtValue** value, int32_t* result) {
    return readOne([](QVT_HANDLE h, const char* name, int32_t, int32_t, t_value** slot) {
        return QVT_GetRealBlob(h, name, slot);
    }, tagName, 0, 0, value, result);
}

// QVT_GetHisStr already has the signature readOne wants, so it is passed directly and time and
// readType reach the core unchanged.
int32_t CQvtClient::GetHistoryString(Text tagName, int32_t time, int32_t readType, IQvtValue** value,
                                     int32_t* result) {
    return readOne(&QVT_GetHisStr, tagName, time, readType, value, result);
}

int32_t CQvtClient::GetHistoryBlob(Text tagName, int32_t time, int32_t readType, IQvtValue** value,
                                   int32_t* result) {
    return readOne(&QVT_GetHisBlob, tagName, time, readType, value, result);
}

// Shared body of the four single-tag writes. The value must be a CQvtValue, because the core is
// given a pointer to the t_value inside it and not a copy.
int32_t CQvtClient::writeOne(int32_t (*write)(QVT_HANDLE, const char*, const t_value*), Text tagName,
                             IQvtValue* value, int32_t* result) {
    if (tagName == nullptr || value == nullptr || result == nullptr) return E_INVALIDARG;
    CQvtValue* object = ownValue(value);
    if (object == nullptr) return E_INVALIDARG;
    const auto name = toCore(tagName);
    if (!name) return E_INVALIDARG;
    *result = write(handle(), name->c_str(), &object->record());
    // As with the reads, S_OK only says that the core was called; whether it took the value is in
    // *result.
    return S_OK;
}

int32_t CQvtClient::SetSnapshotString(Text tagName, IQvtValue* value, int32_t* result) {
    return writeOne(&QVT_WriteRealStr, tagName, value, result);
}
int32_t CQvtClient::SetSnapshotBlob(Text tagName, IQvtValue* value, int32_t* result) {
    return writeOne(&QVT_WriteRealBlob, tagName, value, result);
}
int32_t CQvtClient::SetHistoryString(Text tagName, IQvtValue* value, int32_t* result) {
    return writeOne(&QVT_WriteHisStr, tagName, value, result);
}
int32_t CQvtClient::SetHistoryBlob(Text tagName, IQvtValue* value, int32_t* result) {
    return writeOne(&QVT_WriteHisBlob, tagName, value, result);
}

}  // namespace plantlink::automation
