// The server side of the command catalogue: one handler per command,
// turning a request frame into a reply.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plantlink/core/byte_buffer.h"
#include "tools/tagsim/src/server_context.h"
#include "plantlink/core/wire.h"

namespace tagsim {

struct Session {
    int32_t connectionId = 0;
    bool loggedIn = false;
    std::string user;
};

struct Request {
    uint8_t command = 0;
    uint8_t flag2 = 0;
    plantlink::Bytes payload;
};

struct Reply {
    uint8_t command = 0;
    uint8_t flag2 = 0;
    uint8_t result = 0;
    plantlink::CByteBuffer payload;
};

// Answers one request. `detail` receives a short description for the
// request record (for the login: the user name escaped, and the form of the
// digest, never the digest itself: it is as good as the password).
Reply handleRequest(ServerContext& ctx, Session& session, const Request& request, std::string& detail);

// Whether a command changes the database (its handler then holds the
// database alone; readers share it).
bool changesDatabase(uint8_t command);

// Bytes outside printable ASCII, blanks, '\', '"' and '=' as \xHH, so that
// a received text can never forge a field or a line of the request record.
std::string escapeRecordText(std::string_view text);

// Shared by the handler files.
Reply statusReply(uint8_t requestCommand, int result);
Reply replyTo(uint8_t requestCommand);

// A value record of a tag's sample (no sample: error 173; no tag: 161).
t_value tagValueRecord(const Tag* tag, const Sample* sample, int error);
// flag, n, values; compressed from 1 KiB on.
bool appendTagValueSection(plantlink::CByteBuffer& out, const std::vector<t_value>& values);

Reply handleTagCommand(ServerContext& ctx, const Request& request);      // 65 87 88 95 96 97 98 99 90
Reply handleValueCommand(ServerContext& ctx, const Request& request);    // 66-71 73 74 80-82 85 86 101 102 104
Reply handleHistoryCommand(ServerContext& ctx, const Request& request);  // 72 78 79 83 89 93 94 103 105 112-114
Reply handleEventCommand(ServerContext& ctx, const Request& request);    // 75 76 77
Reply handleServerCommand(ServerContext& ctx, Session& session, const Request& request);  // 84 91 92 100 128 129

}  // namespace tagsim
