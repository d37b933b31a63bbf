// The client's time helpers, messages and quality names.
#include <time.h>

#include "plantlink/automation/classes/core_text.h"
#include "plantlink/automation/classes/local_time.h"
#include "plantlink/automation/classes/qvt_client.h"
#include "plantlink/core/result_codes.h"

namespace plantlink::automation {

// Converts between seconds, calendar fields and text, and looks up error messages and quality
// names. Only GetQualityName uses the client's handle; the other members work without an open.
// Times are int32 seconds on the scale of time(), read as local time.
int32_t CQvtClient::get_NowTime(int32_t* value) {
    if (value == nullptr) return E_INVALIDARG;
    *value = static_cast<int32_t>(::time(nullptr));
    return S_OK;
}

int32_t CQvtClient::Time2String(int32_t time, std::string* text) {
    if (text == nullptr) return E_INVALIDARG;
    text->clear();
    // The :: is required, because the parameter named time hides the function.
    const int64_t t = time == 0 ? static_cast<int64_t>(::time(nullptr)) : time;
    auto local = localTimeText(t);
    if (!local) return E_FAIL;
    *text = std::move(*local);
    return S_OK;
}

int32_t CQvtClient::String2Time(Text text, int32_t* time) {
    if (time == nullptr) return E_INVALIDARG;
    *time = 0;
    // A null text is read as an empty one, since building a string_view from a null pointer is
    // undefined.
    const auto parsed = parseLocalTime(text ? text : "");
    if (!parsed) return E_FAIL;
    // A year before 1900 reads as 0.
    if (!parsed->beforeYear1900) *time = parsed->seconds;
    return S_OK;
}

int32_t CQvtClient::GetErrorMessage(int32_t code, std::string* message) {
    if (message == nullptr) return E_INVALIDARG;
    // The table ends at 195: the library's own 196-198 have no text here.
    *message = code >= 0 && code <= E_APIE_NOMOREBUF ? fromCore(plantlink::errorMessage(static_cast<uint32_t>(code)))
                                                     : "未知";
    return S_OK;
}

int32_t CQvtClient::MakeTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                             int32_t* time) {
    // Month 13 of 2024 rolls over to January 2025, while a date outside the int32 range gives 0.
    if (time == nullptr) return E_INVALIDARG;
    *time = makeLocalTime(year, month, day, hour, minute, second).value_or(0);
    return S_OK;
}

int32_t CQvtClient::DecodeTime(int32_t time, int32_t* year, int32_t* month, int32_t* day, int32_t* hour,
                               int32_t* minute, int32_t* second) {
    // All six pointers are checked before one is written, so a null among them leaves the caller's
    // other variables unchanged. After that they are zeroed, and a failed conversion leaves six
    // zeros.
    int32_t* outs[] = {year, month, day, hour, minute, second};
    for (int32_t* out : outs)
        if (out == nullptr) return E_INVALIDARG;
    for (int32_t* out : outs) *out = 0;
    const auto c = decodeLocalTime(time);
    if (!c) return E_FAIL;
    *year = c->year;
    *month = c->month;
    *day = c->day;
    *hour = c->hour;
    *minute = c->minute;
    *second = c->second;
    return S_OK;
}

int32_t CQvtClient::GetQualityName(Text tagName, int16_t quality, std::string* name, int32_t* result) {
    if (name == nullptr || result == nullptr) return E_INVALIDARG;
    *result = 1;
    name->clear();
    const auto tag = toCore(tagName);
    if (!tag) return E_INVALIDARG;
    char buffer[80] = {};
    // Passed by address with the buffer's 80 bytes as its starting value. The zeroed buffer reads
    // as an empty text if the core writes nothing.
    int32_t size = sizeof buffer;
    *result = QVT_GetQualityName(handle(), tag->c_str(), quality, buffer, &size);
    // Success with an empty buffer leaves *name empty, so callers should allow for a zero *result
    // without a name.
    if (*result == 0 && buffer[0] != 0) *name = fromField(buffer);
    return S_OK;
}

}  // namespace plantlink::automation
