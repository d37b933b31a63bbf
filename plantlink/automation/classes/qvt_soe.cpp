/*
 * Wraps one event record whose fixed-size text fields hold GBK and whose binary arguments live in
 * a separate vector. The binary pointer in the stored record is not kept current: record() sets it
 * just before the record is handed on. The length in the record and the size of the vector must
 * stay equal, so set, SetBinArgs and Clear change both.
 */
#include "plantlink/automation/classes/qvt_soe.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "plantlink/automation/classes/member_results.h"
#include "plantlink/automation/classes/core_text.h"

namespace plantlink::automation {

const ClassInfo CQvtSOE::kClass{"QvtSOE",        CLSID_QvtSOE,    "Plantlink.QvtSOE.1",
                                "Plantlink.QvtSOE", Threading::Both, false,
                                &IQvtSOE::info,  [] { return static_cast<Dispatch*>(createRaw()); }};

// The limit counts bytes after conversion, not characters. A Chinese character takes two bytes in
// GBK, so a limit of 63 has room for 31 of them. On a failed conversion the field keeps its old
// text.
bool setSoeText(char* field, size_t size, Text text, size_t limit) {
    const auto gbk = toCore(text);
    if (!gbk) return false;
    toField(field, size, *gbk, limit);
    return true;
}

bool CQvtSOE::set(const t_soeitem& item) {
    try {
        // A null pointer or a length of zero or less counts as no binary data, so a record with
        // binlength 16 but no pointer is stored with length 0.
        const size_t n = item.binargs != nullptr && item.binlength > 0 ? static_cast<size_t>(item.binlength) : 0;
        binary_.assign(item.binargs, item.binargs + n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The record is replaced only after the bytes were copied, so running out of memory does not
    // leave new fields beside old binary data.
    item_ = item;
    item_.binlength = static_cast<int32_t>(binary_.size());
    // The pointer belongs to the source record and may become invalid after this call, so it is
    // not kept.
    item_.binargs = nullptr;
    return true;
}

const t_soeitem& CQvtSOE::record() {
    // Set anew on each call, because an assign to the vector can move its storage. An empty vector
    // may return a non-null data(), so that case is turned into null explicitly.
    item_.binargs = binary_.empty() ? nullptr : binary_.data();
    return item_;
}

int32_t CQvtSOE::get_Timestamp(int32_t* value) { return put(value, item_.time); }
int32_t CQvtSOE::put_Timestamp(int32_t value) {
    item_.time = value;
    return S_OK;
}
int32_t CQvtSOE::get_Millisecond(int32_t* value) { return put(value, item_.milliseconds); }
int32_t CQvtSOE::put_Millisecond(int32_t value) {
    item_.milliseconds = value;
    return S_OK;
}
int32_t CQvtSOE::get_Source(std::string* value) { return put(value, fromField(item_.source)); }
int32_t CQvtSOE::put_Source(Text value) {
    return setSoeText(item_.source, sizeof item_.source, value, 63) ? S_OK : E_INVALIDARG;
}
int32_t CQvtSOE::get_Device(std::string* value) { return put(value, fromField(item_.device)); }
int32_t CQvtSOE::put_Device(Text value) {
    return setSoeText(item_.device, sizeof item_.device, value, 63) ? S_OK : E_INVALIDARG;
}
int32_t CQvtSOE::get_Description(std::string* value) { return put(value, fromField(item_.desc)); }
int32_t CQvtSOE::put_Description(Text value) {
    return setSoeText(item_.desc, sizeof item_.desc, value, 255) ? S_OK : E_INVALIDARG;
}
int32_t CQvtSOE::get_TextArgs(std::string* value) { return put(value, fromField(item_.textargs)); }
int32_t CQvtSOE::put_TextArgs(Text value) {
    return setSoeText(item_.textargs, sizeof item_.textargs, value, 255) ? S_OK : E_INVALIDARG;
}
int32_t CQvtSOE::get_ClassID(int32_t* value) { return put(value, item_.classid); }
int32_t CQvtSOE::put_ClassID(int32_t value) {
    item_.classid = value;
    return S_OK;
}
int32_t CQvtSOE::get_Length(int32_t* value) { return put(value, item_.binlength); }

int32_t CQvtSOE::SetBinArgs(int32_t length, Bytes bytes) {
    // The length may not claim more bytes than were passed.
    if (length < 0 || (length > 0 && (bytes.data() == nullptr || static_cast<size_t>(length) > bytes.size())))
        return E_INVALIDARG;
    try {
        // Takes the first length bytes, even if more were passed; a length of 0 empties the stored
        // data.
        binary_.assign(bytes.data(), bytes.data() + length);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    item_.binlength = length;
    return S_OK;
}

int32_t CQvtSOE::GetBinArgs(int32_t* length, TaskBuffer* bytes) {
    if (length == nullptr || bytes == nullptr) return E_INVALIDARG;
    *length = item_.binlength;
    *bytes = {};
    if (item_.binlength > 0) {
        // The copy comes from malloc and belongs to the caller, who has to release it with free.
        // With no data, nothing is allocated and the caller gets an empty buffer.
        auto* copy = static_cast<uint8_t*>(std::malloc(binary_.size()));
        if (copy == nullptr) {
            *length = 0;
            return E_OUTOFMEMORY;
        }
        std::memcpy(copy, binary_.data(), binary_.size());
        *bytes = {copy, static_cast<int32_t>(binary_.size())};
    }
    return S_OK;
}

int32_t CQvtSOE::Clear() {
    // Also resets the length and the pointer in the record, in step with the vector emptied next.
    item_ = {};
    binary_.clear();
    return S_OK;
}

}  // namespace plantlink::automation
