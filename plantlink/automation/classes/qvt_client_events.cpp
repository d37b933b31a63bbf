// The client's sequence-of-events calls.
#include <cstring>

#include "plantlink/automation/classes/core_text.h"
#include "plantlink/automation/classes/qvt_client.h"
#include "plantlink/automation/classes/qvt_soe.h"

namespace plantlink::automation {

namespace {

// Source and device: an empty text means none.
const char* noneIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

// Hands out an empty event, owned by the caller, to be filled and given to SetSoe; an object made
// here passes SetSoe's class check.
int32_t CQvtClient::GetQvtSOEIntf(IQvtSOE** soe) {
    if (soe == nullptr) return E_INVALIDARG;
    *soe = CQvtSOE::createRaw();
    return *soe ? S_OK : E_OUTOFMEMORY;
}

int32_t CQvtClient::GetSoe(int32_t time, int32_t milliseconds, Text source, Text device, int32_t classId,
                           int32_t readType, IQvtSOE** soe, int32_t* result) {
    if (soe == nullptr || result == nullptr) return E_INVALIDARG;
    *soe = nullptr;
    // Both texts stay in locals until the core call returns, because noneIfEmpty gives out
    // pointers into them.
    const auto sourceText = toCore(source), deviceText = toCore(device);
    if (!sourceText || !deviceText) return E_INVALIDARG;
    t_soeitem* slot = nullptr;
    *result = QVT_GetSoe(handle(), time, milliseconds, noneIfEmpty(*sourceText), noneIfEmpty(*deviceText), classId,
                         readType, &slot);
    if (*result != 0 || slot == nullptr) return S_OK;
    Ref<CQvtSOE> object = CQvtSOE::create();
    // set can fail as well as create, and in both cases the Ref drops the object while *soe stays
    // null.
    if (!object || !object->set(*slot)) return E_OUTOFMEMORY;
    *soe = object.detach();
    return S_OK;
}

int32_t CQvtClient::SetSoe(IQvtSOE* soe, int32_t* result) {
    if (soe == nullptr || result == nullptr) return E_INVALIDARG;
    // The address of the ClassInfo identifies the class. This test must come before the cast
    // below, which reads the record straight out of the object.
    if (&soe->classInfo() != &CQvtSOE::kClass) return E_INVALIDARG;
    *result = QVT_WriteSoe(handle(), &static_cast<CQvtSOE*>(soe)->record());
    return S_OK;
}

int32_t CQvtClient::SetSoe2(int32_t time, int32_t milliseconds, int32_t classId, Text source, Text device,
                            Text description, Text textArgs, int32_t binLength, Bytes binArgs, int32_t* result) {
    if (result == nullptr) return E_INVALIDARG;
    // The length may not claim more bytes than were passed.
    if (binLength < 0 || (binLength > 0 && (binArgs.data() == nullptr || static_cast<size_t>(binLength) > binArgs.size())))
        return E_INVALIDARG;
    t_soeitem item{};
    item.time = time;
    item.milliseconds = milliseconds;
    item.classid = classId;
    // The first text that setSoeText refuses ends the call, so an event is either sent with all
    // four texts or not sent at all.
    if (!setSoeText(item.source, sizeof item.source, source, 63) ||
        !setSoeText(item.device, sizeof item.device, device, 63) ||
        !setSoeText(item.desc, sizeof item.desc, description, 255) ||
        !setSoeText(item.textargs, sizeof item.textargs, textArgs, 255))
        return E_INVALIDARG;
    // item.binargs points into this copy, so the vector must live until QVT_WriteSoe returns. With
    // binLength 0 and no data the range is empty, the vector stays empty and binargs becomes null.
    std::vector<uint8_t> binary(binArgs.data(), binArgs.data() + binLength);
    item.binlength = binLength;
    item.binargs = binary.empty() ? nullptr : binary.data();
    *result = QVT_WriteSoe(handle(), &item);
    return S_OK;
}

int32_t CQvtClient::DeleteSoe(int32_t start, int32_t startMs, int32_t end, int32_t endMs, int32_t classId,
                              Text source, Text device, int32_t* result) {
    if (result == nullptr) return E_INVALIDARG;
    // As in GetSoe, the locals keep the texts alive for the core call. Mind the argument order:
    // classId comes before the texts in this member but last in QVT_DelSoe.
    const auto sourceText = toCore(source), deviceText = toCore(device);
    if (!sourceText || !deviceText) return E_INVALIDARG;
    *result = QVT_DelSoe(handle(), start, startMs, end, endMs, noneIfEmpty(*sourceText), noneIfEmpty(*deviceText),
                         classId);
    return S_OK;
}

}  // namespace plantlink::automation
