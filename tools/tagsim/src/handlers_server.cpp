// Connection and server information, idle, groups and RPC calls.
#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "tools/tagsim/src/handlers.h"
#include "plantlink/core/lzo_block.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/wire_layouts.h"

namespace tagsim {

using namespace plantlink;

namespace {

int32_t now() { return static_cast<int32_t>(std::time(nullptr)); }

// A field of /proc/self/status in kB, as bytes.
int32_t statusBytes(const std::string& field) {
    // The file is opened anew on each call, so each field that serverInfo asks for is a reading of
    // its own.
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // The colon is part of the match, so a field whose name merely begins with the wanted one
        // is passed over.
        if (line.rfind(field + ":", 0) != 0) continue;
        // Parsing starts behind the colon; atoll skips the blanks and stops at the unit. For
        // VmSize and the text "1234 kB" it yields 1234, which becomes 1263616 bytes below.
        const long long v = std::atoll(line.c_str() + field.size() + 1);
        // Threads is a plain count and is not scaled. Sizes are capped at 0x7FFFFFFF because the
        // reply field is a signed 32-bit number: 2097152 kB, exactly 2 GiB, would already be one
        // too many.
        return field == "Threads" ? static_cast<int32_t>(v) : static_cast<int32_t>(std::min(v * 1024, 0x7FFFFFFFLL));
    }
    // A missing field, or a file that cannot be opened, counts as 0.
    return 0;
}

// Counts the entries of the process's descriptor directory. The descriptor opened for the listing
// itself is among them.
int32_t openHandles() {
    int32_t n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d) != nullptr) ++n;
        closedir(d);
    }
    // The directory also lists "." and "..", hence the 2. If opendir fails, n is 0 and the maximum
    // keeps the result from turning negative.
    return std::max(0, n - 2);
}

Reply serverInfo(ServerContext& ctx) {
    t_serverinfo info{};
    info.version = ctx.productVersion;
    info.curtime = now();
    info.starttime = ctx.startTime;
    info.connections = ctx.connections.load();
    info.tags = static_cast<int32_t>(ctx.db.tagCount());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time added up, in seconds with the microseconds as fraction.
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // At least 1, so a request within the first second, or after the clock was set back, does not
    // divide by zero or a negative number.
    const double up = std::max(1, info.curtime - ctx.startTime);
    // The average since the start, not the present load: 30 CPU seconds in 120 seconds give 25.
    // Several busy threads can take it above 100.
    info.cpu = static_cast<float>(100.0 * cpu / up);
    info.handles = openHandles();
    info.threads = statusBytes("Threads");
    info.memory = statusBytes("VmRSS");
    info.memorypeak = statusBytes("VmHWM");
    info.virtualmemory = statusBytes("VmSize");
    info.virtualpeak = statusBytes("VmPeak");
    Reply r = replyTo(CMD_GET_SERVER_INFO);
    r.payload.appendValue(info);
    return r;
}

// The "large" call: numbered text lines, a stream that compresses well.
std::string largeStream(size_t size) {
    std::string out;
    // Lines are 34 bytes long and the loop stops after the one that reaches size, so the text
    // overshoots by at most 33 bytes. The 40 spare bytes cover that without another allocation.
    out.reserve(size + 40);
    char line[48];
    for (unsigned i = 0; out.size() < size; ++i) {
        std::snprintf(line, sizeof line, "tagsim large stream line %08u\n", i);
        out += line;
    }
    // Cuts the last line to hit the size exactly: for 100 bytes, three lines make 102 and two
    // bytes are dropped.
    out.resize(size);
    return out;
}

// 100: "echo" returns the stream, "large" a stream of the size named by the
// stream's first int32 (1 MiB without one, at most 16 MiB), "fail" answers
// result 1; other names are unknown interfaces (3).
Reply rpcCall(const Request& request) {
    Reader in(request.payload);
    wire::RpcHeader head;
    if (!in.read(head)) return statusReply(request.command, E_DBERR_FAIL);
    std::vector<uint8_t> stream;
    // The flag covers only the stream; the header in front of it is always plain.
    if (head.compressed != 0) {
        DecodedBlock block = decompressBlock(in.rest());
        if (!block.ok()) return statusReply(request.command, E_DBERR_FAIL);
        stream = std::move(block.data);
    } else {
        const Bytes rest = in.rest();
        stream.assign(rest.begin(), rest.end());
    }
    const std::string name(fieldText(head.name));
    std::string result;
    if (name == "echo") {
        result.assign(stream.begin(), stream.end());
    } else if (name == "large") {
        int32_t size = 1 << 20;
        // A stream shorter than 4 bytes keeps the default size. The bytes are copied because the
        // buffer need not be aligned for an int32.
        if (stream.size() >= 4) std::memcpy(&size, stream.data(), 4);
        // Checked while still signed, before the cast to size_t. A size of 0 passes and gives an
        // empty stream.
        if (size < 0 || size > (16 << 20)) return statusReply(request.command, E_DBERR_FAIL);
        result = largeStream(static_cast<size_t>(size));
    } else if (name == "fail") {
        return statusReply(request.command, E_DBERR_FAIL);
    } else {
        return statusReply(request.command, E_DBERR_NOINTERFACE);
    }
    Reply r = replyTo(request.command);
    // Starts with compressed at 0, which is right for the plain reply at the end.
    wire::RpcHeader out{};
    setField(out.name, name);
    const Bytes bytes(reinterpret_cast<const uint8_t*>(result.data()), result.size());
    // Results under 1 KiB go out plain without an attempt to compress them.
    if (result.size() >= 1024) {
        CByteBuffer block;
        // The block is used only if it came out smaller than the plain bytes. Otherwise control
        // falls through to the plain reply, and nothing has been appended to r yet.
        if (appendCompressedBlock(block, bytes) && block.size() < result.size()) {
            // The flag must be set before the header is appended, as the payload receives the
            // header's bytes as they are at that moment.
            out.compressed = 1;
            r.payload.appendValue(out);
            if (!r.payload.append(block.bytes())) return statusReply(request.command, E_QVTE_MEMORY);
            return r;
        }
    }
    r.payload.appendValue(out);
    // The header takes part of the payload limit, so the result may only fill what is left after
    // it.
    if (result.size() > kMaxPayload - sizeof out || !r.payload.append(bytes))
        return statusReply(request.command, E_QVTE_MEMORY);
    return r;
}

}  // namespace

// The session is needed only for its connection id; the other commands work from the shared
// context or the request alone.
Reply handleServerCommand(ServerContext& ctx, Session& session, const Request& request) {
    switch (request.command) {
    case CMD_GET_CONNECTION_INFO: {
        Reply r = replyTo(request.command);
        r.payload.appendValue(session.connectionId);
        return r;
    }
    case CMD_IDLE: {
        Reply r = replyTo(request.command);
        // The idle reply carries the server's clock.
        r.payload.appendValue(now());
        return r;
    }
    case CMD_GET_SERVER_INFO: return serverInfo(ctx);
    case CMD_RPC_CALL: return rpcCall(request);
    case CMD_GET_GROUPS: {
        Reply r = replyTo(request.command);
        appendServerGroup(r.payload, ctx.db.groups);
        return r;
    }
    case CMD_SET_GROUPS: {
        // The group is parsed completely before the stored one is replaced, so a malformed request
        // leaves the old groups in place.
        auto group = readServerGroup(request.payload);
        if (!group) return statusReply(request.command, E_DBERR_FAIL);
        ctx.db.groups = std::move(*group);
        return statusReply(request.command, S_DBERR_OK);
    }
    default: return statusReply(request.command, E_DBERR_NOINTERFACE);
    }
}

}  // namespace tagsim
