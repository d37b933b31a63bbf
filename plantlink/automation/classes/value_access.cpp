/*
 * Reads and writes single t_value records for the automation objects and turns each outcome into a
 * status. Typed reads and the text form convert a temporary copy, so the source record keeps its
 * type and value. Number writes build a small source record and let value::assign fit it to the
 * target, while variant writes follow the type the record already has. Output pointers are checked
 * for null before any work starts.
 */
#include "plantlink/automation/classes/value_access.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "plantlink/automation/classes/core_text.h"
#include "plantlink/api/value_record.h"
#include "plantlink/automation/runtime/variant.h"

namespace plantlink::automation::values {

namespace value = plantlink::value;

namespace {

// A converted copy of the record, released at the end of the scope.
class Converted {
public:
    // The copy comes first because value::convert works in place and would otherwise change the
    // caller's record. If the copy fails, the conversion is skipped.
    Converted(const t_value& from, int32_t type) {
        ok_ = value::assign(copy_, from) && value::convert(copy_, type);
    }
    // Runs after a failed copy or conversion too; copy_ starts zeroed, so it has no stray pointers
    // to release.
    ~Converted() { value::release(copy_); }
    Converted(const Converted&) = delete;
    Converted& operator=(const Converted&) = delete;
    bool ok() const { return ok_; }
    const t_value& get() const { return copy_; }

private:
    t_value copy_{};
    bool ok_;
};

// Shared body of the asInt32 to asFloat64 reads; `read` picks the union field that matches `type`,
// so the two must agree. On failure *out is left as it was.
template <class T, class Read>
int32_t convertedNumber(const t_value& v, int32_t type, T* out, Read read) {
    if (out == nullptr) return E_INVALIDARG;
    Converted c(v, type);
    if (!c.ok()) return E_OUTOFMEMORY;
    *out = read(c.get());
    return S_OK;
}

// Assigns `source` (a dtInt32/dtInt64/... record) into v keeping v's time,
// quality and error.
int32_t assignNumber(t_value& v, t_value source) {
    // The callers start from a zeroed record, so without these three lines value::assign would be
    // given zeros for time, quality and error.
    source.time = v.time;
    source.quality = v.quality;
    source.error = v.error;
    return value::assign(v, source) ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// The range test needs the type constants to stay contiguous from dtVoid to dtBlob.
bool validType(int32_t type) { return type >= dtVoid && type <= dtBlob; }

int32_t valueString(const t_value& v, std::string* out) {
    if (out == nullptr) return E_INVALIDARG;
    // Cleared first, so a failed conversion leaves an empty text and not an old one.
    out->clear();
    if (v.type == dtVoid) return S_OK;
    // The copy must live until fromCore has taken the text out of it.
    Converted c(v, dtString);
    if (!c.ok()) return E_OUTOFMEMORY;
    *out = fromCore(value::stringOf(c.get()));
    return S_OK;
}

int32_t setValueString(t_value& v, Text text) {
    // Converted before v is touched, so a text that toCore refuses leaves the record unchanged.
    const auto gbk = toCore(text);
    if (!gbk) return E_INVALIDARG;
    return value::setString(v, *gbk) ? S_OK : E_OUTOFMEMORY;
}

int32_t timestampString(const t_value& v, std::string* out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = value::timeText(v);
    return S_OK;
}

int32_t qualityString(const t_value& v, std::string* out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = value::qualityText(v);
    return S_OK;
}

int32_t asInt32(const t_value& v, int32_t* out) {
    return convertedNumber<int32_t>(v, dtInt32, out, [](const t_value& c) { return c.value.i32; });
}
int32_t asInt64(const t_value& v, int64_t* out) {
    return convertedNumber<int64_t>(v, dtInt64, out, [](const t_value& c) { return c.value.i64; });
}
int32_t asFloat32(const t_value& v, float* out) {
    return convertedNumber<float>(v, dtFloat32, out, [](const t_value& c) { return c.value.f32; });
}
int32_t asFloat64(const t_value& v, double* out) {
    return convertedNumber<double>(v, dtFloat64, out, [](const t_value& c) { return c.value.f64; });
}

// The number travels with its own type: for a dtFloat64 record, value::assign receives a dtInt32
// source and does the conversion.
int32_t assignInt32(t_value& v, int32_t x) {
    t_value s{};
    s.type = dtInt32;
    s.value.i32 = x;
    return assignNumber(v, s);
}
int32_t assignInt64(t_value& v, int64_t x) {
    t_value s{};
    s.type = dtInt64;
    s.value.i64 = x;
    return assignNumber(v, s);
}
int32_t assignFloat32(t_value& v, float x) {
    t_value s{};
    s.type = dtFloat32;
    s.value.f32 = x;
    return assignNumber(v, s);
}
int32_t assignFloat64(t_value& v, double x) {
    t_value s{};
    s.type = dtFloat64;
    s.value.f64 = x;
    return assignNumber(v, s);
}

int32_t setDataType(t_value& v, int32_t type) {
    if (!validType(type)) return E_INVALIDARG;
    return value::convert(v, type) ? S_OK : E_OUTOFMEMORY;
}

int32_t init(t_value& v, int32_t type) {
    if (!validType(type)) return E_INVALIDARG;
    // No conversion here: an int32 5 is dropped by init to dtString, while setDataType asks for it
    // as text.
    value::clear(v, type);
    return S_OK;
}

int32_t getVariant(const t_value& v, QVT_VARIANT* out) {
    if (out == nullptr) return E_INVALIDARG;
    // Emptied before the switch because the default branch returns success without writing
    // anything.
    clearVariant(*out);
    switch (v.type) {
    // Both types keep their value in the i32 field.
    case dtDigital:
    case dtInt32:
        out->vt = QVT_VT_I4;
        out->u.i4 = v.value.i32;
        return S_OK;
    case dtFloat32:
        out->vt = QVT_VT_R4;
        out->u.r4 = v.value.f32;
        return S_OK;
    case dtInt64:
        out->vt = QVT_VT_I8;
        out->u.i8 = v.value.i64;
        return S_OK;
    case dtFloat64:
        out->vt = QVT_VT_R8;
        out->u.r8 = v.value.f64;
        return S_OK;
    case dtString:
        // Keeps a null string apart from an empty one; u.text is expected to be null after the
        // clear above.
        if (v.value.str == nullptr) {
            out->vt = QVT_VT_TEXT;  // a null text
            return S_OK;
        }
        return setText(*out, fromCore(value::stringOf(v))) ? S_OK : E_OUTOFMEMORY;
    default:
        return S_OK;  // dtVoid and dtBlob: empty
    }
}

int32_t putVariant(t_value& v, const QVT_VARIANT* in) {
    if (in == nullptr) return E_INVALIDARG;
    // The record's type picks the conversion, not the variant's, and the number cases write just
    // the value field.
    switch (v.type) {
    case dtDigital:
    case dtInt32: {
        // The limits keep the cast below lossless: 2147483648 is one too many, gives E_FAIL and
        // leaves the old value.
        const auto x = variantToInteger(*in, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (!x) return E_FAIL;
        v.value.i32 = static_cast<int32_t>(*x);
        return S_OK;
    }
    case dtInt64: {
        const auto x = variantToInteger(*in, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
        if (!x) return E_FAIL;
        v.value.i64 = *x;
        return S_OK;
    }
    case dtFloat32: {
        const auto x = variantToReal(*in);
        // A finite double beyond the float range, such as 1e39, must not reach the cast, where the
        // result would be undefined. Infinity and NaN pass and are stored as such.
        if (!x || (std::isfinite(*x) && std::fabs(*x) > std::numeric_limits<float>::max())) return E_FAIL;
        v.value.f32 = static_cast<float>(*x);
        return S_OK;
    }
    case dtFloat64: {
        const auto x = variantToReal(*in);
        if (!x) return E_FAIL;
        v.value.f64 = *x;
        return S_OK;
    }
    case dtString: {
        const auto text = variantToText(*in);
        if (!text) return E_FAIL;
        // Goes through setValueString, so this case can also return its E_INVALIDARG or
        // E_OUTOFMEMORY.
        return setValueString(v, text->c_str());
    }
    default:
        return S_OK;  // dtVoid and dtBlob take no variant
    }
}

int32_t getBlob(const t_value& v, int32_t* length, TaskBuffer* bytes) {
    if (length == nullptr || bytes == nullptr) return E_INVALIDARG;
    *length = 0;
    *bytes = {};
    if (v.type != dtBlob) return E_FAIL;
    // An empty blob still succeeds, with length 0 and no buffer, so S_OK does not promise a
    // non-null pointer.
    if (v.length > 0 && v.value.blob != nullptr) {
        // The caller gets its own copy, which stays valid when v changes or is released.
        auto* copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(v.length)));
        if (copy == nullptr) return E_OUTOFMEMORY;
        std::memcpy(copy, v.value.blob, static_cast<size_t>(v.length));
        *bytes = {copy, v.length};
        *length = v.length;
    }
    return S_OK;
}

int32_t setBlob(t_value& v, int32_t length, Bytes bytes) {
    // With 5 bytes passed, length 3 stores the first three, 6 gives E_INVALIDARG and 0 gives
    // E_FAIL.
    if (bytes.data() == nullptr || length == 0) return E_FAIL;
    // The length may not claim more bytes than were passed.
    if (length < 0 || static_cast<size_t>(length) > bytes.size()) return E_INVALIDARG;
    return value::setBlob(v, bytes.data(), static_cast<size_t>(length)) ? S_OK : E_OUTOFMEMORY;
}

}  // namespace plantlink::automation::values
