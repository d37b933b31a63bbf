// The client's history reads, summaries, multi-point reads and deletions.
#include <cstring>

#include "plantlink/automation/classes/batches.h"
#include "plantlink/automation/classes/core_text.h"
#include "plantlink/automation/classes/qvt_client.h"
#include "plantlink/automation/classes/qvt_values.h"

namespace plantlink::automation {

// Reads, summarises and deletes stored tag values. GetHistory, GetHistoryFilter and GetSummary
// share readRange, which checks the arguments, sizes an array to the capacity, lets the given core
// function fill it and trims it to the reported count. GetMultiPointHistory and DeleteHistory2
// instead pack the names into fixed-width fields that run parallel to an array of times. The
// returned status covers arguments and local failures, and the core's code goes to *result, so
// S_OK alone does not mean that the core call succeeded.
int32_t CQvtClient::readRange(int32_t (*read)(QVT_HANDLE, const char*, int32_t, int32_t, int32_t, int32_t,
                                              const char*, t_value*, int32_t, int32_t*),
                              Text tagName, int32_t start, int32_t end, int32_t interval, int32_t type,
                              Text expression, int32_t capacity, IQvtValues** values, int32_t* result) {
    if (values == nullptr || result == nullptr) return E_INVALIDARG;
    *values = nullptr;
    if (tagName == nullptr) return E_INVALIDARG;
    const auto name = toCore(tagName), filter = toCore(expression);
    if (!name || !filter) return E_INVALIDARG;
    Ref<CQvtValues> array = CQvtValues::create();
    if (!array) return E_OUTOFMEMORY;
    // Must run before records() is taken, since it gives the array the room the core writes into.
    // A capacity that put_Count refuses ends the call before the core is asked.
    if (const int32_t status = array->put_Count(capacity); failed(status)) return status;
    // Starting at 0 leaves an empty array when the core call fails without setting the count.
    int32_t count = 0;
    // An empty expression means none.
    *result = read(handle(), name->c_str(), start, end, interval, type, filter->empty() ? nullptr : filter->c_str(),
                   array->records(), capacity, &count);
    // A capacity of 100 with 30 values read leaves 30. This runs after a failed read too, so the
    // caller can receive an array together with a non-zero *result.
    array->keepFirst(count);
    *values = array.detach();
    return S_OK;
}

int32_t CQvtClient::GetHistory(Text tagName, int32_t start, int32_t end, int32_t interval, int32_t historyType,
                               int32_t capacity, IQvtValues** values, int32_t* result) {
    // QVT_GetHisVal takes no expression, so the lambda accepts one and drops it. It must stay
    // without captures, or it would no longer convert to the plain function pointer readRange
    // expects.
    return readRange([](QVT_HANDLE h, const char* name, int32_t s, int32_t e, int32_t i, int32_t t, const char*,
                        t_value* v, int32_t c, int32_t* n) { return QVT_GetHisVal(h, name, s, e, i, t, v, c, n); },
                     tagName, start, end, interval, historyType, nullptr, capacity, values, result);
}

int32_t CQvtClient::GetHistoryFilter(Text tagName, int32_t start, int32_t end, int32_t interval,
                                     int32_t historyType, Text expression, int32_t capacity, IQvtValues** values,
                                     int32_t* result) {
    // This core function already has the full signature, so it is passed without a wrapper.
    return readRange(&QVT_GetHisValFilter, tagName, start, end, interval, historyType, expression, capacity, values,
                     result);
}

int32_t CQvtClient::GetSummary(Text tagName, int32_t start, int32_t end, int32_t interval, int32_t summaryType,
                               int32_t capacity, IQvtValues** values, int32_t* result) {
    // The same adapter as in GetHistory, with the summary type travelling in the position of the
    // history type.
    return readRange([](QVT_HANDLE h, const char* name, int32_t s, int32_t e, int32_t i, int32_t t, const char*,
                        t_value* v, int32_t c, int32_t* n) { return QVT_GetSumVal(h, name, s, e, i, t, v, c, n); },
                     tagName, start, end, interval, summaryType, nullptr, capacity, values, result);
}

int32_t CQvtClient::GetDigitalSummary(Text tagName, int32_t start, int32_t end, int32_t interval,
                                      int32_t valueCounted, int32_t arraySize, std::span<int32_t> counts,
                                      std::span<int32_t> times, int32_t* number, int32_t* result) {
    // Both arrays need non-null data even when arraySize is 0.
    if (tagName == nullptr || counts.data() == nullptr || times.data() == nullptr || number == nullptr ||
        result == nullptr)
        return E_INVALIDARG;
    // The server may fill arraySize entries: both arrays must hold them.
    if (arraySize < 0 || counts.size() < static_cast<size_t>(arraySize) || times.size() < static_cast<size_t>(arraySize))
        return E_INVALIDARG;
    const auto name = toCore(tagName);
    if (!name) return E_INVALIDARG;
    *number = 0;
    *result = QVT_GetDiSumVal(handle(), name->c_str(), start, end, interval, valueCounted, counts.data(), times.data(),
                              arraySize, number);
    // *number was zeroed before the core call, so a failure that does not set it reads as no
    // entries.
    return S_OK;
}

int32_t CQvtClient::GetMultiPointHistory(int32_t n, TextArray names, std::span<const int32_t> times,
                                         int32_t readType, IQvtValues** values, int32_t* result) {
    if (values == nullptr || result == nullptr) return E_INVALIDARG;
    *values = nullptr;
    if (n <= 0 || names.data() == nullptr || times.data() == nullptr) return E_INVALIDARG;
    const auto count = static_cast<size_t>(n);
    if (names.size() < count || times.size() < count) return E_INVALIDARG;
    // Packs the names one after another, kNameField characters apart. A name that cannot be packed
    // refuses the whole request before the core is called.
    const auto fields = nameFields(names, count);
    if (!fields) return E_INVALIDARG;
    Ref<CQvtValues> array = CQvtValues::create();
    if (!array) return E_OUTOFMEMORY;
    // One record for each requested point. Unlike readRange, nothing is trimmed afterwards, so the
    // array keeps n entries whatever the core's result.
    if (const int32_t status = array->put_Count(n); failed(status)) return status;
    *result = QVT_GetMultiPointHisVal(handle(), readType, fields->data(), times.data(), array->records(), n);
    *values = array.detach();
    return S_OK;
}

int32_t CQvtClient::DeleteHistory(Text tagName, int32_t start, int32_t end, int32_t* result) {
    if (tagName == nullptr || result == nullptr) return E_INVALIDARG;
    const auto name = toCore(tagName);
    if (!name) return E_INVALIDARG;
    *result = QVT_DelHis(handle(), name->c_str(), start, end);
    return S_OK;
}

int32_t CQvtClient::DeleteHistory2(int32_t n, TextArray names, std::span<const int32_t> times,
                                   std::span<int16_t> results, int32_t* result) {
    if (result == nullptr) return E_INVALIDARG;
    // results is required as well: the outcome of single points is written there, not into
    // *result.
    if (n <= 0 || names.data() == nullptr || times.data() == nullptr || results.data() == nullptr)
        return E_INVALIDARG;
    const auto count = static_cast<size_t>(n);
    if (names.size() < count || times.size() < count || results.size() < count) return E_INVALIDARG;
    const auto fields = nameFields(names, count);
    if (!fields) return E_INVALIDARG;
    *result = runNameBatches(count, [&](size_t first, size_t k) {
        // first is the index where the batch starts and k its length. The names are one flat
        // character buffer, so their offset is scaled by kNameField, while times and results
        // advance by whole elements. A batch with first = 200 and k = 50 writes results[200] to
        // results[249].
        return QVT_DelHis2(handle(), fields->data() + first * kNameField, times.data() + first,
                           results.data() + first, static_cast<int32_t>(k));
    });
    return S_OK;
}

}  // namespace plantlink::automation
