/*
 * Takes each request from the login check to the handler of its family and builds the simple
 * replies. The login is answered here without the database lock; other commands need a logged-in
 * session and an entry in the route table. That entry picks both the handler and the kind of lock,
 * which is held until the handler has built its reply. The session carries the login state from
 * one request to the next.
 */
#include "tools/tagsim/src/handlers.h"

#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/wire_layouts.h"

namespace tagsim {

using namespace plantlink;

// The reply's command is the request's plus a fixed offset, cut to one byte. The result stays 0,
// which the login treats as success, until a handler sets it.
Reply replyTo(uint8_t requestCommand) {
    Reply r;
    r.command = static_cast<uint8_t>(requestCommand + kReplyOffset);
    return r;
}

// Gives a reply with no payload, for refusals and for commands that report only success. The
// result is narrowed to one byte.
Reply statusReply(uint8_t requestCommand, int result) {
    Reply r = replyTo(requestCommand);
    r.result = static_cast<uint8_t>(result);
    return r;
}

// Works byte by byte, so "a b" becomes a\x20b and a character of two non-ASCII bytes becomes two
// escapes. The backslash is escaped too, which keeps a literal \x20 in the input distinct from an
// escaped blank.
std::string escapeRecordText(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Without the unsigned cast a byte from 0x80 up could be negative and index before the
        // start of hex.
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

namespace {

enum class Family { Tags, Values, History, Events, Server };

// The writes flag alone decides the lock, so a command whose handler changes the database must
// have it set; with false the handler runs alongside other readers.
struct Route {
    uint8_t command;
    Family family;  // whose handler answers it
    bool writes;    // changes the database, so it holds the database alone
};

// Every command after the login.
constexpr Route kRoutes[] = {
    {CMD_GET_TAG_ATTR,                  Family::Tags,    false},
    {CMD_QUERY_TAGS,                    Family::Tags,    false},
    {CMD_GET_TAG_LIST,                  Family::Tags,    false},
    {CMD_IMPORT_TAGS,                   Family::Tags,    true},
    {CMD_GET_QUALITY_NAME,              Family::Tags,    false},
    {CMD_TAG_SEARCH,                    Family::Tags,    false},
    {CMD_INSERT_TAGS,                   Family::Tags,    true},
    {CMD_DELETE_TAGS,                   Family::Tags,    true},
    {CMD_GET_TAG_ATTR_EX,               Family::Tags,    false},
    {CMD_WRITE_SNAPSHOT,                Family::Values,  true},
    {CMD_WRITE_HISTORY,                 Family::Values,  true},
    {CMD_WRITE_SNAPSHOT_STR,            Family::Values,  true},
    {CMD_WRITE_SNAPSHOT_BLOB,           Family::Values,  true},
    {CMD_WRITE_HISTORY_STR,             Family::Values,  true},
    {CMD_WRITE_HISTORY_BLOB,            Family::Values,  true},
    {CMD_GET_HISTORY_STR,               Family::Values,  false},
    {CMD_GET_HISTORY_BLOB,              Family::Values,  false},
    {CMD_GET_SNAPSHOT,                  Family::Values,  false},
    {CMD_GET_SNAPSHOT_STR,              Family::Values,  false},
    {CMD_GET_SNAPSHOT_BLOB,             Family::Values,  false},
    {CMD_DDS_WRITE,                     Family::Values,  true},
    {CMD_DDS_WRITE_NOFLAG,              Family::Values,  true},
    {CMD_GET_SNAPSHOT_BY_NAME,          Family::Values,  false},
    {CMD_WRITE_SNAPSHOT_BY_NAME,        Family::Values,  true},
    {CMD_WRITE_HISTORY_BY_NAME,         Family::Values,  true},
    {CMD_GET_HISTORY,                   Family::History, false},
    {CMD_GET_SUMMARY,                   Family::History, false},
    {CMD_DELETE_HISTORY_POINTS,         Family::History, true},
    {CMD_DELETE_HISTORY,                Family::History, true},
    {CMD_GET_MULTIPOINT,                Family::History, false},
    {CMD_GET_DIGITAL_SUMMARY,           Family::History, false},
    {CMD_GET_HISTORY_FILTER,            Family::History, false},
    {CMD_GET_HISTORY_BY_NAME,           Family::History, false},
    {CMD_GET_HISTORY_AT_TIMES,          Family::History, false},
    {CMD_WRITE_TAG_HISTORY,             Family::History, true},
    {CMD_DELETE_HISTORY_BY_NAME,        Family::History, true},
    {CMD_DELETE_HISTORY_POINTS_BY_NAME, Family::History, true},
    {CMD_WRITE_SOE,                     Family::Events,  true},
    {CMD_GET_SOE,                       Family::Events,  false},
    {CMD_DELETE_SOE,                    Family::Events,  true},
    {CMD_GET_CONNECTION_INFO,           Family::Server,  false},
    {CMD_IDLE,                          Family::Server,  false},
    {CMD_GET_SERVER_INFO,               Family::Server,  false},
    {CMD_RPC_CALL,                      Family::Server,  false},
    {CMD_GET_GROUPS,                    Family::Server,  false},
    {CMD_SET_GROUPS,                    Family::Server,  true},
};

// Returns a pointer into the constant table, valid for the whole run, or null for a command that
// is not listed, the login among them.
const Route* routeOf(uint8_t command) {
    for (const Route& route : kRoutes)
        if (route.command == command) return &route;
    return nullptr;
}

}  // namespace

// Commands without a route, such as the login, count as not changing the database.
bool changesDatabase(uint8_t command) {
    const Route* route = routeOf(command);
    return route != nullptr && route->writes;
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
    // A digest made of digits alone sets neither flag and is reported as upper case.
    return lower ? "lower-case-hex" : "upper-case-hex";
}

// Checks the user and digest and sets the session's state. A malformed request leaves the session
// as it was, whereas a failed check logs out a session that was logged in.
Reply login(ServerContext& ctx, Session& session, const Request& request, std::string& detail) {
    Reply r = replyTo(CMD_LOGIN);
    // The size is tested before the copy, since memcpy would otherwise read past a short payload.
    // Bytes beyond the structure are ignored.
    if (request.payload.size() < sizeof(wire::LoginRequest)) {
        detail = "malformed";
        r.result = E_DBERR_FAIL;
        return r;
    }
    wire::LoginRequest login;
    std::memcpy(&login, request.payload.data(), sizeof login);
    const std::string user(fieldText(login.user));
    // Taken at the full width of the field, with no terminator looked for.
    const std::string digest(login.digest, sizeof login.digest);
    detail = "user=" + escapeRecordText(user) + " digest=" + digestForm(digest);
    r.result = static_cast<uint8_t>(ctx.users.check(user, digest));
    session.loggedIn = r.result == 0;
    // Set even when the check fails, so loggedIn and not the name tells whether the session is
    // admitted.
    session.user = user;
    if (r.result == 0) {
        // Form 0 sends no payload, form 1 the load alone, and form 2 the load followed by the
        // version. Both are read at this moment, so a change through the control file shows at the
        // next login.
        if (ctx.loginReplyForm >= 1) r.payload.appendValue(ctx.settings.load.load());
        if (ctx.loginReplyForm >= 2) r.payload.appendValue(ctx.settings.version.load());
    }
    return r;
}

}  // namespace

// Answers the login first, then refuses sessions that are not logged in, then commands without a
// route; only what remains takes a lock.
Reply handleRequest(ServerContext& ctx, Session& session, const Request& request, std::string& detail) {
    const uint8_t c = request.command;
    if (c == CMD_LOGIN) return login(ctx, session, request, detail);
    // Comes before the route lookup, so a session that is not logged in gets the same answer for
    // known and unknown commands.
    if (!session.loggedIn) return statusReply(c, E_DS_NOPOWER);
    // Readers share the database; a writer holds it alone. No handler is
    // slow enough to keep the others waiting long (see kMaxPointsPerRead).
    std::shared_lock readLock(ctx.db.mutex, std::defer_lock);
    // Both locks start unlocked and just one of them is taken below. On return each destructor
    // releases only what its lock holds.
    std::unique_lock writeLock(ctx.db.mutex, std::defer_lock);
    const Route* route = routeOf(c);
    // Refused before locking, so an unknown command never waits for a writer.
    if (route == nullptr) return statusReply(c, E_DBERR_NOINTERFACE);
    if (route->writes) writeLock.lock();
    else readLock.lock();
    switch (route->family) {
    case Family::Tags: return handleTagCommand(ctx, request);
    case Family::Values: return handleValueCommand(ctx, request);
    case Family::History: return handleHistoryCommand(ctx, request);
    case Family::Events: return handleEventCommand(ctx, request);
    case Family::Server: return handleServerCommand(ctx, session, request);
    }
    return statusReply(c, E_DBERR_NOINTERFACE);
}

}  // namespace tagsim
