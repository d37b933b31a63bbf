// Sequence-of-events records and the raw data write.
#include <algorithm>
#include <cstring>

#include "plantlink/api/event_operations.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/record_layout.h"
#include "plantlink/core/wire_layouts.h"

namespace plantlink {

int32_t EventOperations::writeSoe(const t_soeitem& item) {
    if (!link_.connected()) return E_APIE_CONNECT;
    if (item.binlength < 0 || (item.binlength > 0 && item.binargs == nullptr)) return E_APIE_MEMORY;
    // The texts are ended in a copy because the caller's item is const. A text that fills its
    // whole field loses its last byte to the NUL; shorter ones stay as they are.
    t_soeitem copy = item;
    copy.source[sizeof copy.source - 1] = 0;
    copy.device[sizeof copy.device - 1] = 0;
    copy.desc[sizeof copy.desc - 1] = 0;
    copy.textargs[sizeof copy.textargs - 1] = 0;
    CByteBuffer& out = link_.scratch();
    // The check above has ruled out a negative length, which the cast to size_t would turn into a
    // huge one.
    if (!appendSoe(out, copy, {item.binargs, static_cast<size_t>(item.binlength)})) return E_APIE_MEMORY;
    return link_.exchange(CMD_WRITE_SOE, out.bytes()).result();
}

int32_t EventOperations::readSoe(int32_t time, int32_t ms, std::string_view source, std::string_view device,
                         int32_t classId, int32_t mode, t_soeitem** out) {
    // Cleared before any check, so a failure leaves the caller a null pointer.
    if (out) *out = nullptr;
    if (!link_.connected()) return E_APIE_CONNECT;
    wire::SoeReadRequest request{};
    request.time = time;
    request.milliseconds = ms;
    request.classid = classId;
    request.mode = mode;
    setField(request.source, source);
    setField(request.device, device);
    const Exchange ex = link_.exchange(CMD_GET_SOE, {reinterpret_cast<const uint8_t*>(&request), sizeof request});
    if (!ex.parse()) return ex.result();
    // The stated length of the binary arguments must lie within the reply.
    auto record = plantlink::readSoe(ex.payload());
    if (!record) return E_APIE_BADREPLY;
    // The slot changes only now, after the reply has been decoded, so a failed read leaves the
    // former event in place.
    soeSlot_ = t_soeitem{};
    soeSlot_.time = record->item.time;
    soeSlot_.milliseconds = record->item.milliseconds;
    setField(soeSlot_.source, fieldText(record->item.source));
    setField(soeSlot_.device, fieldText(record->item.device));
    setField(soeSlot_.desc, fieldText(record->item.desc));
    setField(soeSlot_.textargs, fieldText(record->item.textargs));
    soeSlot_.classid = record->item.classid;
    // binargs points into soeBinary_, so the bytes must live as long as the slot and be moved here
    // before the pointer is taken. With no bytes it is null.
    soeBinary_ = std::move(record->binary);
    soeSlot_.binlength = static_cast<int32_t>(soeBinary_.size());
    soeSlot_.binargs = soeBinary_.empty() ? nullptr : soeBinary_.data();
    if (out) *out = &soeSlot_;
    return ex.result();
}

int32_t EventOperations::deleteSoe(int32_t startTime, int32_t startMs, int32_t endTime, int32_t endMs,
                           std::string_view source, std::string_view device, int32_t classId) {
    // Neither the order of the two times nor the connection is checked here; the result is that of
    // the exchange.
    wire::SoeDeleteRequest request{};
    request.startTime = startTime;
    request.startMs = startMs;
    request.endTime = endTime;
    request.endMs = endMs;
    setField(request.source, source);
    setField(request.device, device);
    request.classid = classId;
    return link_.exchange(CMD_DELETE_SOE, {reinterpret_cast<const uint8_t*>(&request), sizeof request}).result();
}

int32_t EventOperations::ddsWrite(bool flag, const void* bytes, size_t length, int16_t* results, int32_t capacity,
                          int32_t* count) {
    if (count) *count = 0;
    // Null bytes send an empty payload, whatever length says.
    const Bytes payload(static_cast<const uint8_t*>(bytes), bytes ? length : 0);
    const Exchange ex = link_.exchange(flag ? CMD_DDS_WRITE : CMD_DDS_WRITE_NOFLAG, payload);
    if (!ex.parse()) return ex.result();
    // A null results array or a negative capacity gives a limit of 0 for the list copied out
    // below; without std::max, -1 would become a huge size_t.
    const std::vector<int16_t> list =
        readInt16List(ex.payload(), results ? static_cast<size_t>(std::max(capacity, 0)) : 0);
    std::copy(list.begin(), list.end(), results);
    if (count) *count = static_cast<int32_t>(list.size());
    return ex.result();
}

}  // namespace plantlink
