// The simulator's request handlers with hostile payloads: byte 0 is the
// command, byte 1 header flag 2, the rest the payload. Every request gets a
// reply that fits a frame, and nothing is read or written out of bounds.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "frame_header.h"
#include "handlers.h"
#include "tag_file.h"

using namespace tagsim;

namespace {

ServerContext& context() {
    static ServerContext* ctx = [] {
        auto* c = new ServerContext;
        LoadOptions options;
        options.now = 1700000000;
        options.historyHours = 2;
        options.historyStep = 300;
        loadTagText(c->db, sampleTagText(), options);
        c->pageSize = 50;
        return c;
    }();
    return *ctx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    ServerContext& ctx = context();
    Session session;
    session.loggedIn = true;
    session.connectionId = 1;
    Request request;
    request.command = data[0];
    request.flag2 = data[1];
    request.payload = {data + 2, size - 2};
    if (request.command == 64 || request.command == 90) return 0;  // login and import change global state
    std::string detail;
    const Reply reply = handleRequest(ctx, session, request, detail);
    if (reply.payload.size() > plantlink::kMaxPayload) std::abort();
    return 0;
}
