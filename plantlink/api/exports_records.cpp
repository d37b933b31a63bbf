// The record family: arrays of fixed-size records and 80-byte names.
#include "plantlink/api/api_handle.h"
#include "plantlink/api/export_guard.h"
#include "plantlink/core/commands.h"

using namespace plantlink;

extern "C" {

QVT_API int32_t QVT_GetTagAttr(QVT_HANDLE handle, t_tagitem* items, int32_t count) {
    return withHandle("QVT_GetTagAttr", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {items})) return int32_t{E_APIE_MEMORY};
        for (size_t i = 0; i < n; ++i) items[i].error = E_QVTE_NOTAG;
        // Every batch runs; the last one's result is the call's.
        int32_t result = 0;
        for (size_t first = 0; first < n; first += kTagBatch)
            result = h.tags().getTagAttr(items + first, std::min(kTagBatch, n - first));
        return result;
    });
}

QVT_API int32_t QVT_GetTagAttrEx(QVT_HANDLE handle, const char* names, t_tagitemex* items, int16_t* errors,
                                 int32_t count) {
    return withHandle("QVT_GetTagAttrEx", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, items, errors})) return int32_t{E_APIE_MEMORY};
        return runBatches(n, kTagBatch, BatchKind::Read, [&](size_t first, size_t k) {
            return h.tags().getTagAttrEx(names80(names, first), items + first, errors + first, k);
        });
    });
}

QVT_API int32_t QVT_QueryTag2(QVT_HANDLE handle, const char* namePattern, const char* descPattern, int32_t dataType,
                              int32_t tagType, QVT_QUERY_CALLBACK callback, void* user) {
    return withHandle("QVT_QueryTag2", handle, [&](CQvtApi& h) {
        return h.tags().queryTags(textOf(namePattern), textOf(descPattern), dataType, tagType,
                           [&](t_tagitem* items, int32_t k) {
                               if (callback) callback(items, k, user);
                           });
    });
}

QVT_API int32_t QVT_QueryTag(QVT_HANDLE handle, const char* namePattern, const char* descPattern, int32_t dataType,
                             QVT_QUERY_CALLBACK callback, void* user) {
    // The shorter form has no tag type argument and passes a fixed -1 in its place.
    return QVT_QueryTag2(handle, namePattern, descPattern, dataType, -1, callback, user);
}

QVT_API int32_t QVT_TagSearch(QVT_HANDLE handle, const char* pattern1, const char* pattern2, const char* pattern3,
                              int32_t arg1, int32_t arg2, t_tagitem* items, int32_t* capacity, int32_t* position,
                              int32_t* total) {
    return withHandle("QVT_TagSearch", handle, [&](CQvtApi& h) {
        return h.tags().tagSearch(textOf(pattern1), textOf(pattern2), textOf(pattern3), arg1, arg2, items, capacity,
                           position, total);
    });
}

QVT_API int32_t QVT_InsertTags(QVT_HANDLE handle, t_tagdef* tags, int32_t count, int32_t flag) {
    return withHandle("QVT_InsertTags", handle, [&](CQvtApi& h) {
        if (count < 1) return h.tags().insertTags(tags, 0, flag != 0);
        const size_t n = countOf(count);
        if (!arraysPresent(n, {tags})) return int32_t{E_APIE_MEMORY};
        return runBatches(n, kTagBatch, BatchKind::Write,
                          [&](size_t first, size_t k) { return h.tags().insertTags(tags + first, k, flag != 0); });
    });
}

QVT_API int32_t QVT_DeleteTags(QVT_HANDLE handle, const char* names, int32_t count, int16_t* results) {
    return withHandle("QVT_DeleteTags", handle, [&](CQvtApi& h) {
        if (count < 1) return h.tags().deleteTags(names, 0, results);
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, results})) return int32_t{E_APIE_MEMORY};
        return runBatches(n, kTagBatch, BatchKind::Write, [&](size_t first, size_t k) {
            return h.tags().deleteTags(names80(names, first), k, results + first);
        });
    });
}

QVT_API int32_t QVT_InportTags(QVT_HANDLE handle, const void* bytes, int32_t length, int32_t flag) {
    return withHandle("QVT_InportTags", handle, [&](CQvtApi& h) {
        if (length < 0 || (length > 0 && bytes == nullptr)) return int32_t{E_APIE_MEMORY};
        return h.tags().importTags(bytes, countOf(length), flag != 0);
    });
}

QVT_API int32_t QVT_GetSnapshot(QVT_HANDLE handle, const char* names, t_value* values, int32_t count) {
    return withHandle("QVT_GetSnapshot", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, values})) return int32_t{E_APIE_MEMORY};
        return runBatches(n, kTagBatch, BatchKind::Read, [&](size_t first, size_t k) {
            return h.values().getSnapshot(names80(names, first), values + first, k);
        });
    });
}

static int32_t writeValues(std::string_view call, QVT_HANDLE handle, bool history, const char* names, t_value* values,
                           int32_t count) {
    return withHandle(call, handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, values})) return int32_t{E_APIE_MEMORY};
        return runBatches(n, kTagBatch, BatchKind::Write, [&](size_t first, size_t k) {
            return h.values().writeValues(history, names80(names, first), values + first, k);
        });
    });
}

QVT_API int32_t QVT_WriteReal(QVT_HANDLE handle, const char* names, t_value* values, int32_t count) {
    return writeValues("QVT_WriteReal", handle, false, names, values, count);
}

QVT_API int32_t QVT_WriteHis(QVT_HANDLE handle, const char* names, t_value* values, int32_t count) {
    return writeValues("QVT_WriteHis", handle, true, names, values, count);
}

static int32_t writeString(std::string_view call, QVT_HANDLE handle, uint8_t command, const char* tagname,
                           const t_value* value) {
    return withHandle(call, handle, [&](CQvtApi& h) {
        if (value == nullptr) return int32_t{E_APIE_MEMORY};
        return h.values().writeString(command, nameOf(tagname), *value);
    });
}

QVT_API int32_t QVT_WriteRealStr(QVT_HANDLE handle, const char* tagname, const t_value* value) {
    return writeString("QVT_WriteRealStr", handle, CMD_WRITE_SNAPSHOT_STR, tagname, value);
}
QVT_API int32_t QVT_WriteHisStr(QVT_HANDLE handle, const char* tagname, const t_value* value) {
    return writeString("QVT_WriteHisStr", handle, CMD_WRITE_HISTORY_STR, tagname, value);
}
QVT_API int32_t QVT_WriteRealBlob(QVT_HANDLE handle, const char* tagname, const t_value* value) {
    return writeString("QVT_WriteRealBlob", handle, CMD_WRITE_SNAPSHOT_BLOB, tagname, value);
}
QVT_API int32_t QVT_WriteHisBlob(QVT_HANDLE handle, const char* tagname, const t_value* value) {
    return writeString("QVT_WriteHisBlob", handle, CMD_WRITE_HISTORY_BLOB, tagname, value);
}

static int32_t readString(std::string_view call, QVT_HANDLE handle, uint8_t command, const char* tagname, int32_t time,
                          int32_t mode, t_value** value) {
    if (value) *value = nullptr;
    return withHandle(call, handle,
                      [&](CQvtApi& h) { return h.values().readString(command, nameOf(tagname), time, mode, value); });
}

QVT_API int32_t QVT_GetRealStr(QVT_HANDLE handle, const char* tagname, t_value** value) {
    return readString("QVT_GetRealStr", handle, CMD_GET_SNAPSHOT_STR, tagname, 0, 0, value);
}
QVT_API int32_t QVT_GetRealBlob(QVT_HANDLE handle, const char* tagname, t_value** value) {
    return readString("QVT_GetRealBlob", handle, CMD_GET_SNAPSHOT_BLOB, tagname, 0, 0, value);
}
QVT_API int32_t QVT_GetHisStr(QVT_HANDLE handle, const char* tagname, int32_t time, int32_t mode, t_value** value) {
    return readString("QVT_GetHisStr", handle, CMD_GET_HISTORY_STR, tagname, time, mode, value);
}
QVT_API int32_t QVT_GetHisBlob(QVT_HANDLE handle, const char* tagname, int32_t time, int32_t mode, t_value** value) {
    return readString("QVT_GetHisBlob", handle, CMD_GET_HISTORY_BLOB, tagname, time, mode, value);
}

QVT_API int32_t QVT_GetHisValFilter(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end,
                                    int32_t interval, int32_t type, const char* filter, t_value* values,
                                    int32_t capacity, int32_t* count) {
    if (count) *count = 0;
    return withHandle("QVT_GetHisValFilter", handle, [&](CQvtApi& h) {
        if (!arraysPresent(countOf(capacity), {values})) return int32_t{E_APIE_MEMORY};
        return h.history().getHistory(nameOf(tagname), start, end, interval, type, textOf(filter), values, capacity, count);
    });
}

QVT_API int32_t QVT_GetHisVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                              int32_t type, t_value* values, int32_t capacity, int32_t* count) {
    return QVT_GetHisValFilter(handle, tagname, start, end, interval, type, nullptr, values, capacity, count);
}

QVT_API int32_t QVT_GetSumVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                              int32_t summaryType, t_value* values, int32_t capacity, int32_t* count) {
    if (count) *count = 0;
    return withHandle("QVT_GetSumVal", handle, [&](CQvtApi& h) {
        if (!arraysPresent(countOf(capacity), {values})) return int32_t{E_APIE_MEMORY};
        return h.history().getSummary(nameOf(tagname), start, end, interval, summaryType, values, capacity, count);
    });
}

QVT_API int32_t QVT_GetDiSumVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                                int32_t value, int32_t* counts, int32_t* times, int32_t size, int32_t* number) {
    if (number) *number = 0;
    return withHandle("QVT_GetDiSumVal", handle, [&](CQvtApi& h) {
        if (!arraysPresent(countOf(size), {counts, times})) return int32_t{E_APIE_MEMORY};
        return h.history().getDigitalSummary(nameOf(tagname), start, end, interval, value, counts, times, size, number);
    });
}
QVT_API int32_t QVTGetDiSumVal(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                               int32_t value, int32_t* counts, int32_t* times, int32_t size, int32_t* number) {
    return QVT_GetDiSumVal(handle, tagname, start, end, interval, value, counts, times, size, number);
}

QVT_API int32_t QVT_GetMultiPointHisVal(QVT_HANDLE handle, int32_t readType, const char* names, const int32_t* times,
                                        t_value* values, int32_t count) {
    return withHandle("QVT_GetMultiPointHisVal", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, times, values})) return int32_t{E_APIE_MEMORY};
        return runBatches(n, kPointBatch, BatchKind::Read, [&](size_t first, size_t k) {
            return h.history().getMultiPoint(readType, names80(names, first), times + first, values + first, k);
        });
    });
}

QVT_API int32_t QVT_DelHis(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end) {
    return withHandle("QVT_DelHis", handle, [&](CQvtApi& h) {
        return h.history().deleteRange(CMD_DELETE_HISTORY, nameOf(tagname), start, end);
    });
}
QVT_API int32_t QVTDelHis(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end) {
    return QVT_DelHis(handle, tagname, start, end);
}

QVT_API int32_t QVT_DelHis2(QVT_HANDLE handle, const char* names, const int32_t* times, int16_t* results,
                            int32_t count) {
    return withHandle("QVT_DelHis2", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, times, results})) return int32_t{E_APIE_MEMORY};
        return runBatches(n, kTagBatch, BatchKind::Write, [&](size_t first, size_t k) {
            return h.history().deletePoints(names80(names, first), times + first, results + first, k);
        });
    });
}

QVT_API int32_t QVT_WriteSoe(QVT_HANDLE handle, const t_soeitem* item) {
    return withHandle("QVT_WriteSoe", handle, [&](CQvtApi& h) {
        if (item == nullptr) return int32_t{E_APIE_MEMORY};
        return h.events().writeSoe(*item);
    });
}

QVT_API int32_t QVT_GetSoe(QVT_HANDLE handle, int32_t time, int32_t milliseconds, const char* source,
                           const char* device, int32_t classid, int32_t mode, t_soeitem** item) {
    if (item) *item = nullptr;
    return withHandle("QVT_GetSoe", handle, [&](CQvtApi& h) {
        return h.events().readSoe(time, milliseconds, textOf(source), textOf(device), classid, mode, item);
    });
}

QVT_API int32_t QVT_DelSoe(QVT_HANDLE handle, int32_t startTime, int32_t startMs, int32_t endTime, int32_t endMs,
                           const char* source, const char* device, int32_t classid) {
    return withHandle("QVT_DelSoe", handle, [&](CQvtApi& h) {
        return h.events().deleteSoe(startTime, startMs, endTime, endMs, textOf(source), textOf(device), classid);
    });
}

QVT_API int32_t QVT_DDSWrite(QVT_HANDLE handle, int32_t flag, const void* bytes, int32_t length, int16_t* results,
                             int32_t capacity, int32_t* count) {
    if (count) *count = 0;
    return withHandle("QVT_DDSWrite", handle, [&](CQvtApi& h) {
        if (length < 0 || (length > 0 && bytes == nullptr)) return int32_t{E_APIE_MEMORY};
        return h.events().ddsWrite(flag != 0, bytes, countOf(length), results, capacity, count);
    });
}

}  // extern "C"
