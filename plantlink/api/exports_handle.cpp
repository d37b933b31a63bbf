// Exports shared by all families: handles, connection, server information,
// groups and quality names.
#include <cstring>

#include "plantlink/api/api_handle.h"
#include "plantlink/api/export_guard.h"
#include "plantlink/core/wire.h"
#include "platform/secret_memory.h"

using namespace plantlink;

namespace {

// Ownership leaves the smart pointer here: release() hands the raw object to the caller, and
// nothing in the library's exports frees it until QVT_Close or QVTDestroy is called with it.
QVT_HANDLE newHandle(std::span<const t_serveritem> servers, bool group) {
    return CQvtApi::create(servers, group).release();
}

// One server record from texts, each cut to 15 bytes.
t_serveritem recordOf(const char* ip, const char* user, const char* password, uint16_t port) {
    // The record starts zeroed, so the bytes that setField does not write stay zero. The cut to 15
    // is silent: a 20-byte user name keeps its first 15 bytes and no error is returned.
    t_serveritem s{};
    setField(s.ip, textOf(ip).substr(0, 15));
    setField(s.user, textOf(user).substr(0, 15));
    setField(s.password, textOf(password).substr(0, 15));
    s.port = port;
    return s;
}

QVT_HANDLE openOne(const char* ip, int32_t port, const char* user, const char* password, int32_t group) {
    if (ip == nullptr || ip[0] == 0 || strnlen(ip, 16) > 15) return nullptr;
    if (port < 0 || port > 0xFFFF) return nullptr;
    t_serveritem s = recordOf(ip, user, password, static_cast<uint16_t>(port));
    const QVT_HANDLE handle = newHandle({&s, 1}, group != 0);
    platform::wipe(&s, sizeof s);  // the handle keeps the digest only
    return handle;
}

}  // namespace

extern "C" {

QVT_API QVT_HANDLE QVT_Open(const t_serveritem* servers, int32_t count) {
    if (servers == nullptr || count <= 0) return nullptr;
    // Records past kMaxServers are dropped without an error. The group argument is fixed to false,
    // so a group handle comes only from QVT_Open2 or QVTCreate2.
    return newHandle({servers, std::min<size_t>(countOf(count), kMaxServers)}, false);
}

QVT_API QVT_HANDLE QVT_Open2(const char* ip, int32_t port, const char* user, const char* password, int32_t group) {
    return openOne(ip, port, user, password, group);
}

QVT_API QVT_HANDLE QVTCreate(const char* const* ips, const char* const* users, const char* const* passwords,
                             const int16_t* ports, int32_t count) {
    if (ips == nullptr || ports == nullptr || count <= 0) return nullptr;
    const size_t n = std::min<size_t>(countOf(count), kMaxServers);
    // A fixed array: nothing here may throw across the boundary.
    t_serveritem servers[kMaxServers];
    for (size_t i = 0; i < n; ++i)
        servers[i] = recordOf(ips[i], users ? users[i] : nullptr, passwords ? passwords[i] : nullptr,
                              static_cast<uint16_t>(ports[i]));
    const QVT_HANDLE handle = newHandle({servers, n}, false);
    platform::wipe(servers, sizeof servers);
    return handle;
}

// Same work as QVT_Open2, but the port comes after the password here; the arguments are reordered
// for openOne, which takes it second.
QVT_API QVT_HANDLE QVTCreate2(const char* ip, const char* user, const char* password, int32_t port, int32_t group) {
    return openOne(ip, port, user, password, group);
}

QVT_API int32_t QVT_Connect(QVT_HANDLE handle) {
    return withHandle("QVT_Connect", handle, [](CQvtApi& h) { return h.connect(); });
}
QVT_API int32_t QVTConnect(QVT_HANDLE handle) { return QVT_Connect(handle); }

QVT_API int32_t QVT_DisConnect(QVT_HANDLE handle) {
    return withHandle("QVT_DisConnect", handle, [](CQvtApi& h) {
        h.disconnect();
        return 0;
    });
}
QVT_API int32_t QVTDisConnect(QVT_HANDLE handle) { return QVT_DisConnect(handle); }

QVT_API int32_t QVT_IsConnect(QVT_HANDLE handle) {
    return withHandle("QVT_IsConnect", handle, [](CQvtApi& h) { return h.isConnect(); });
}

QVT_API int32_t QVTIsConnect(QVT_HANDLE handle, int32_t* connected) {
    if (connected) *connected = 0;
    return withHandle("QVTIsConnect", handle, [&](CQvtApi& h) {
        const int32_t r = h.isConnect();
        if (connected) *connected = r == 0 ? 1 : 0;
        return 0;
    });
}

// Counterpart of the opening calls. The object is deleted outright, so every copy of the handle
// dangles afterwards and must not be passed to any export again, this one included.
QVT_API int32_t QVT_Close(QVT_HANDLE handle) {
    if (handle == nullptr) return E_APIE_HANDLE;
    delete handle;
    return 0;
}
QVT_API int32_t QVTDestroy(QVT_HANDLE handle) { return QVT_Close(handle); }

QVT_API int32_t QVT_SendIdel(QVT_HANDLE handle, int32_t* value) {
    return withHandle("QVT_SendIdel", handle, [&](CQvtApi& h) { return h.sendIdle(value); });
}

QVT_API int32_t QVT_GetSvrConInfo(QVT_HANDLE handle, t_serveritem* server, int32_t* value) {
    return withHandle("QVT_GetSvrConInfo", handle, [&](CQvtApi& h) { return h.connectionInfo(server, value); });
}

QVT_API int32_t QVTGetSvrConInfo(QVT_HANDLE handle, char* ip, int32_t* value) {
    return withHandle("QVTGetSvrConInfo", handle, [&](CQvtApi& h) {
        t_serveritem server{};
        const int32_t r = h.connectionInfo(&server, value);
        if (ip && r != E_APIE_CONNECT) std::memcpy(ip, server.ip, sizeof server.ip);
        return r;
    });
}

QVT_API int32_t QVT_GetServerInfo(QVT_HANDLE handle, t_serverinfo* info) {
    return withHandle("QVT_GetServerInfo", handle, [&](CQvtApi& h) { return h.serverInfo(info); });
}

QVT_API int32_t QVTGetServerInfo(QVT_HANDLE handle, int32_t* version, int32_t* curtime, int32_t* starttime,
                                 int32_t* connections, int32_t* tags, float* cpu, int32_t* handles, int32_t* threads,
                                 int32_t* memory, int32_t* memorypeak, int32_t* virtualmemory, int32_t* virtualpeak) {
    return withHandle("QVTGetServerInfo", handle, [&](CQvtApi& h) {
        t_serverinfo info{};
        const int32_t r = h.serverInfo(&info);
        if (r != 0) return r;
        auto put = [](auto* out, auto v) {
            if (out) *out = v;
        };
        put(version, info.version);
        put(curtime, info.curtime);
        put(starttime, info.starttime);
        put(connections, info.connections);
        put(tags, info.tags);
        put(cpu, info.cpu);
        put(handles, info.handles);
        put(threads, info.threads);
        put(memory, info.memory);
        put(memorypeak, info.memorypeak);
        put(virtualmemory, info.virtualmemory);
        put(virtualpeak, info.virtualpeak);
        return r;
    });
}

QVT_API int32_t QVT_GetGroups(QVT_HANDLE handle, t_serveritem* servers, int32_t* count) {
    return withHandle("QVT_GetGroups", handle, [&](CQvtApi& h) { return h.getGroups(servers, count); });
}

QVT_API int32_t QVT_SetGroups(QVT_HANDLE handle, const t_serveritem* servers, int32_t count) {
    return withHandle("QVT_SetGroups", handle, [&](CQvtApi& h) { return h.setGroups(servers, count); });
}

QVT_API int32_t QVT_GetQualityName(QVT_HANDLE handle, const char* tagname, int16_t quality, char* buffer,
                                   int32_t* size) {
    return withHandle("QVT_GetQualityName", handle,
                      [&](CQvtApi& h) { return h.tags().qualityName(nameOf(tagname), quality, buffer, size); });
}
QVT_API int32_t QVTGetQualityName(QVT_HANDLE handle, const char* tagname, int16_t quality, char* buffer,
                                  int32_t* size) {
    return QVT_GetQualityName(handle, tagname, quality, buffer, size);
}

}  // extern "C"
