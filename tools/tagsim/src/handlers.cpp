#include "tools/tagsim/src/handlers.h"

#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/wire_layouts.h"

namespace tagsim {

using namespace plantlink;

Reply replyTo(uint8_t requestCommand) {
    Reply r;
    r.command = static_cast<uint8_t>(requestCommand + kReplyOffset);
    return r;
}

Reply statusReply(uint8_t requestCommand, int result) {
    Reply r = replyTo(requestCommand);
    r.result = static_cast<uint8_t>(result);
    return r;
}

std::string escapeRecordText(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b > 0x20 && b < 0x7F && c != '\\' && c != '"' && c != '=') {
            out += c;
        } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

bool changesDatabase(uint8_t command) {
    switch (command) {
    case CMD_WRITE_SNAPSHOT:
    case CMD_WRITE_HISTORY:
    case CMD_WRITE_SNAPSHOT_STR:
    case CMD_WRITE_SNAPSHOT_BLOB:
    case CMD_WRITE_HISTORY_STR:
    case CMD_WRITE_HISTORY_BLOB:
    case CMD_WRITE_SOE:
    case CMD_DELETE_SOE:
    case CMD_DELETE_HISTORY_POINTS:
    case CMD_DELETE_HISTORY:
    case CMD_DDS_WRITE:
    case CMD_DDS_WRITE_NOFLAG:
    case CMD_IMPORT_TAGS:
    case CMD_INSERT_TAGS:
    case CMD_DELETE_TAGS:
    case CMD_WRITE_SNAPSHOT_BY_NAME:
    case CMD_WRITE_HISTORY_BY_NAME:
    case CMD_WRITE_TAG_HISTORY:
    case CMD_DELETE_HISTORY_BY_NAME:
    case CMD_DELETE_HISTORY_POINTS_BY_NAME:
    case CMD_SET_GROUPS:
        return true;
    default:
        return false;
    }
}

namespace {

// What the record says of a received digest: its shape, not its value.
std::string digestForm(std::string_view digest) {
    bool upper = false, lower = false;
    for (const char c : digest) {
        if (c >= 'A' && c <= 'F') upper = true;
        else if (c >= 'a' && c <= 'f') lower = true;
        else if (c < '0' || c > '9') return "malformed";
    }
    if (upper && lower) return "mixed-case-hex";
    return lower ? "lower-case-hex" : "upper-case-hex";
}

Reply login(ServerContext& ctx, Session& session, const Request& request, std::string& detail) {
    Reply r = replyTo(CMD_LOGIN);
    if (request.payload.size() < sizeof(wire::LoginRequest)) {
        detail = "malformed";
        r.result = E_DBERR_FAIL;
        return r;
    }
    wire::LoginRequest login;
    std::memcpy(&login, request.payload.data(), sizeof login);
    const std::string user(fieldText(login.user));
    const std::string digest(login.digest, sizeof login.digest);
    detail = "user=" + escapeRecordText(user) + " digest=" + digestForm(digest);
    r.result = static_cast<uint8_t>(ctx.users.check(user, digest));
    session.loggedIn = r.result == 0;
    session.user = user;
    if (r.result == 0) {
        if (ctx.loginReplyForm >= 1) r.payload.appendValue(ctx.settings.load.load());
        if (ctx.loginReplyForm >= 2) r.payload.appendValue(ctx.settings.version.load());
    }
    return r;
}

}  // namespace

Reply handleRequest(ServerContext& ctx, Session& session, const Request& request, std::string& detail) {
    const uint8_t c = request.command;
    if (c == CMD_LOGIN) return login(ctx, session, request, detail);
    if (!session.loggedIn) return statusReply(c, E_DS_NOPOWER);
    // Readers share the database; a writer holds it alone. No handler is
    // slow enough to keep the others waiting long (see kMaxPointsPerRead).
    std::shared_lock readLock(ctx.db.mutex, std::defer_lock);
    std::unique_lock writeLock(ctx.db.mutex, std::defer_lock);
    if (changesDatabase(c)) writeLock.lock();
    else readLock.lock();
    switch (c) {
    case CMD_GET_TAG_ATTR:
    case CMD_QUERY_TAGS:
    case CMD_GET_TAG_LIST:
    case CMD_IMPORT_TAGS:
    case CMD_GET_QUALITY_NAME:
    case CMD_TAG_SEARCH:
    case CMD_INSERT_TAGS:
    case CMD_DELETE_TAGS:
    case CMD_GET_TAG_ATTR_EX:
        return handleTagCommand(ctx, request);
    case CMD_WRITE_SNAPSHOT:
    case CMD_WRITE_HISTORY:
    case CMD_WRITE_SNAPSHOT_STR:
    case CMD_WRITE_SNAPSHOT_BLOB:
    case CMD_WRITE_HISTORY_STR:
    case CMD_WRITE_HISTORY_BLOB:
    case CMD_GET_HISTORY_STR:
    case CMD_GET_HISTORY_BLOB:
    case CMD_GET_SNAPSHOT:
    case CMD_GET_SNAPSHOT_STR:
    case CMD_GET_SNAPSHOT_BLOB:
    case CMD_DDS_WRITE:
    case CMD_DDS_WRITE_NOFLAG:
    case CMD_GET_SNAPSHOT_BY_NAME:
    case CMD_WRITE_SNAPSHOT_BY_NAME:
    case CMD_WRITE_HISTORY_BY_NAME:
        return handleValueCommand(ctx, request);
    case CMD_GET_HISTORY:
    case CMD_GET_SUMMARY:
    case CMD_DELETE_HISTORY_POINTS:
    case CMD_DELETE_HISTORY:
    case CMD_GET_MULTIPOINT:
    case CMD_GET_DIGITAL_SUMMARY:
    case CMD_GET_HISTORY_FILTER:
    case CMD_GET_HISTORY_BY_NAME:
    case CMD_GET_HISTORY_AT_TIMES:
    case CMD_WRITE_TAG_HISTORY:
    case CMD_DELETE_HISTORY_BY_NAME:
    case CMD_DELETE_HISTORY_POINTS_BY_NAME:
        return handleHistoryCommand(ctx, request);
    case CMD_WRITE_SOE:
    case CMD_GET_SOE:
    case CMD_DELETE_SOE:
        return handleEventCommand(ctx, request);
    case CMD_GET_CONNECTION_INFO:
    case CMD_IDLE:
    case CMD_GET_SERVER_INFO:
    case CMD_RPC_CALL:
    case CMD_GET_GROUPS:
    case CMD_SET_GROUPS:
        return handleServerCommand(ctx, session, request);
    default:
        return statusReply(c, E_DBERR_NOINTERFACE);
    }
}

}  // namespace tagsim
