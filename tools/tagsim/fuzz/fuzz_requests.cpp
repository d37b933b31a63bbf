// The simulator's request handlers with hostile payloads: byte 0 is the
// command, byte 1 header flag 2, the rest the payload. Every command of the
// catalogue is reachable, the login and the tag import included. A command
// that changes the database gets a fresh one, the others share one that
// never changes, so a finding replays alone. Every request gets a reply that
// fits a frame, and nothing is read or written out of bounds.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "plantlink/core/frame_header.h"
#include "tools/tagsim/src/handlers.h"
#include "tools/tagsim/src/tag_file.h"

using namespace tagsim;

namespace {

// Accounts for the login: one in clear, one as a digest, one disabled.
constexpr char kUsers[] = "admin secret\noperator md5:0123456789abcdef0123456789ABCDEF\nguest x disabled\n";

void prepare(ServerContext& ctx) {
    LoadOptions options;
    options.now = 1700000000;
    options.historyHours = 2;
    options.historyStep = 300;
    loadTagText(ctx.db, sampleTagText(), options);
    ctx.users.load(kUsers);
    ctx.pageSize = 50;
}

ServerContext& unchangingContext() {
    static ServerContext* ctx = [] {
        auto* c = new ServerContext;
        prepare(*c);
        return c;
    }();
    return *ctx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::unique_ptr<ServerContext> fresh;
    if (changesDatabase(data[0])) {
        fresh = std::make_unique<ServerContext>();
        prepare(*fresh);
    }
    ServerContext& ctx = fresh ? *fresh : unchangingContext();
    Session session;
    session.loggedIn = true;
    session.connectionId = 1;
    Request request;
    request.command = data[0];
    request.flag2 = data[1];
    request.payload = {data + 2, size - 2};
    std::string detail;
    const Reply reply = handleRequest(ctx, session, request, detail);
    if (reply.payload.size() > plantlink::kMaxPayload) std::abort();
    return 0;
}
