// The name-based family: commands that send tag names, the property calls
// and the generic call stream.
#include <new>

#include "plantlink/api/api_handle.h"
#include "plantlink/api/export_guard.h"
#include "plantlink/api/serialize_stream.h"
#include "plantlink/core/commands.h"

using namespace plantlink;

namespace {

int32_t writeByName(std::string_view call, QVT_HANDLE handle, uint8_t command, const char* names, t_value* values,
                    int32_t count) {
    return withHandle(call, handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, values})) return int32_t{E_APIE_MEMORY};
        return runBatches(n, kTagBatch, BatchKind::Write, [&](size_t first, size_t k) {
            return h.values().writeByName(command, names80(names, first), values + first, k);
        });
    });
}

// The loop of the section reads and point deletions: only a broken link
// stops it; the last batch's result is the call's (1 when there is none).
int32_t sectionLoop(size_t count, const std::function<int32_t(size_t, size_t)>& batch) {
    // This start value is what the caller gets when count is 0, since the loop body then never
    // runs.
    int32_t result = E_DBERR_FAIL;
    // The last batch may be short: if kPointBatch were 100, a count of 250 would give batches at
    // 0, 100 and 200 with 100, 100 and 50 records.
    for (size_t first = 0; first < count; first += kPointBatch) {
        result = batch(first, std::min(kPointBatch, count - first));
        // Going on would be pointless once the connection is gone, and the break keeps
        // E_APIE_CONNECT as the result. Any other error is overwritten by the next batch's result.
        if (result == E_APIE_CONNECT) break;
    }
    return result;
}

template <typename F>
int32_t withStream(std::string_view call, QVT_STREAM stream, F&& f) {
    if (stream == nullptr) return E_APIE_HANDLE;
    return guarded(call, [&] { return f(*stream); });
}

}  // namespace

extern "C" {

QVT_API int32_t qvt_get_snapshot(QVT_HANDLE handle, const char* names, t_value* values, int32_t count) {
    return withHandle("qvt_get_snapshot", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, values})) return int32_t{E_APIE_MEMORY};
        return runBatches(n, kTagBatch, BatchKind::Read, [&](size_t first, size_t k) {
            return h.values().getSnapshotByName(names80(names, first), values + first, k);
        });
    });
}

QVT_API int32_t qvt_write_snapshot(QVT_HANDLE handle, const char* names, t_value* values, int32_t count) {
    return writeByName("qvt_write_snapshot", handle, CMD_WRITE_SNAPSHOT_BY_NAME, names, values, count);
}

QVT_API int32_t qvt_write_history(QVT_HANDLE handle, const char* names, t_value* values, int32_t count) {
    return writeByName("qvt_write_history", handle, CMD_WRITE_HISTORY_BY_NAME, names, values, count);
}

QVT_API int32_t qvt_write_single_history(QVT_HANDLE handle, const char* tagname, t_value* values, int32_t count) {
    return withHandle("qvt_write_single_history", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {values})) return int32_t{E_APIE_MEMORY};
        return runBatches(n, kTagBatch, BatchKind::Write, [&](size_t first, size_t k) {
            return h.values().writeSingleHistory(nameOf(tagname), values + first, k);
        });
    });
}

QVT_API int32_t qvt_get_history(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end, int32_t interval,
                                int32_t type, t_value* values, int32_t* count) {
    return withHandle("qvt_get_history", handle, [&](CQvtApi& h) {
        if (count == nullptr || !arraysPresent(countOf(*count), {values})) return int32_t{E_APIE_MEMORY};
        return h.history().getHistoryByName(nameOf(tagname), start, end, interval, type, values, count);
    });
}

QVT_API int32_t qvt_get_history_section(QVT_HANDLE handle, int32_t readType, const char* names, const int32_t* times,
                                        t_value* values, int32_t count) {
    return withHandle("qvt_get_history_section", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, times, values})) return int32_t{E_APIE_MEMORY};
        return sectionLoop(n, [&](size_t first, size_t k) {
            return h.history().getHistorySection(readType, names80(names, first), times + first, values + first, k);
        });
    });
}

QVT_API int32_t qvt_delete_history(QVT_HANDLE handle, const char* tagname, int32_t start, int32_t end) {
    return withHandle("qvt_delete_history", handle, [&](CQvtApi& h) {
        return h.history().deleteRange(CMD_DELETE_HISTORY_BY_NAME, nameOf(tagname), start, end);
    });
}

QVT_API int32_t qvt_delete_history2(QVT_HANDLE handle, const char* names, const int32_t* times, int16_t* results,
                                    int32_t count) {
    return withHandle("qvt_delete_history2", handle, [&](CQvtApi& h) {
        const size_t n = countOf(count);
        if (!arraysPresent(n, {names, times, results})) return int32_t{E_APIE_MEMORY};
        return sectionLoop(n, [&](size_t first, size_t k) {
            return h.history().deletePointsByName(names80(names, first), times + first, results + first, k);
        });
    });
}

QVT_API int32_t qvt_get_property(QVT_HANDLE handle, const char* name, void* value, int32_t size) {
    return withHandle("qvt_get_property", handle,
                      [&](CQvtApi& h) { return h.property(textOf(name), false, value, size); });
}

QVT_API int32_t qvt_set_property(QVT_HANDLE handle, const char* name, void* value, int32_t size) {
    return withHandle("qvt_set_property", handle,
                      [&](CQvtApi& h) { return h.property(textOf(name), true, value, size); });
}

QVT_API int32_t qvt_rpc_create(QVT_HANDLE handle, QVT_STREAM* stream) {
    if (stream) *stream = nullptr;
    return withHandle("qvt_rpc_create", handle, [&](CQvtApi& h) {
        if (stream == nullptr) return int32_t{E_APIE_MEMORY};
        *stream = new (std::nothrow) CRPCStream(&h);
        return *stream ? int32_t{0} : int32_t{E_APIE_MEMORY};
    });
}

QVT_API int32_t qvt_rpc_destroy(QVT_STREAM stream) {
    // Deleting null would be harmless in C++; the test is there so that the caller gets an error
    // code for it.
    if (stream == nullptr) return E_APIE_HANDLE;
    delete stream;
    return 0;
}

QVT_API int32_t qvt_rpc_call(QVT_STREAM stream, const char* name) {
    return withStream("qvt_rpc_call", stream, [&](CRPCStream& s) {
        // A stream whose handle was closed can make no more calls.
        if (s.handle() == nullptr) return int32_t{E_APIE_HANDLE};
        return s.handle()->events().rpcCall(s, textOf(name));
    });
}

QVT_API int32_t qvt_rpc_clear(QVT_STREAM stream) {
    return withStream("qvt_rpc_clear", stream, [](CRPCStream& s) {
        s.clear();
        s.setMode(CSerializeStream::kWritable);
        return int32_t{0};
    });
}

QVT_API int32_t qvt_rpc_size(QVT_STREAM stream, int32_t* size) {
    if (size) *size = 0;
    return withStream("qvt_rpc_size", stream, [&](CRPCStream& s) {
        if (size) *size = static_cast<int32_t>(s.size());
        return int32_t{0};
    });
}

QVT_API int32_t qvt_rpc_position(QVT_STREAM stream, int32_t* position) {
    if (position) *position = 0;
    return withStream("qvt_rpc_position", stream, [&](CRPCStream& s) {
        if (position) *position = static_cast<int32_t>(s.position());
        return int32_t{0};
    });
}

QVT_API int32_t qvt_rpc_seek(QVT_STREAM stream, int32_t offset, int32_t origin) {
    return withStream("qvt_rpc_seek", stream,
                      [&](CRPCStream& s) { return s.seek(offset, origin) ? int32_t{0} : int32_t{E_APIE_BADREPLY}; });
}

QVT_API int32_t qvt_rpc_write(QVT_STREAM stream, const void* bytes, int32_t length) {
    return withStream("qvt_rpc_write", stream, [&](CRPCStream& s) {
        if (length < 0) return int32_t{E_APIE_MEMORY};
        return s.write(bytes, countOf(length)) ? int32_t{0} : int32_t{E_APIE_MEMORY};
    });
}

QVT_API int32_t qvt_rpc_read(QVT_STREAM stream, void* buffer, int32_t* length) {
    return withStream("qvt_rpc_read", stream, [&](CRPCStream& s) {
        if (length == nullptr || *length < 0 || (*length > 0 && buffer == nullptr)) return int32_t{E_APIE_MEMORY};
        const long got = s.read(buffer, countOf(*length));
        if (got < 0) {
            *length = 0;
            return int32_t{E_APIE_BADREPLY};
        }
        *length = static_cast<int32_t>(got);
        return int32_t{0};
    });
}

}  // extern "C"
