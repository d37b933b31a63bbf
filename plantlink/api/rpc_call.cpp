// The generic call: the stream's bytes go to the server under a call name
// and the server's result stream comes back into the same stream.
#include <cstring>

#include "plantlink/api/api_handle.h"
#include "plantlink/api/event_operations.h"
#include "plantlink/api/serialize_stream.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/frame_header.h"
#include "plantlink/core/link_timeouts.h"
#include "plantlink/core/lzo_block.h"
#include "plantlink/core/wire_layouts.h"

using namespace plantlink;

CRPCStream::CRPCStream(CQvtApi* handle) : handle_(handle) {
    setMode(kWritable);
    if (handle_) handle_->attach(this);
}

CRPCStream::~CRPCStream() {
    if (handle_) handle_->detach(this);
}

namespace {

constexpr size_t kCompressFrom = 1024;
constexpr uint8_t kRpcReply = CMD_RPC_CALL + kReplyOffset;

}  // namespace

namespace plantlink {

int32_t EventOperations::rpcCall(CRPCStream& stream, std::string_view name) {
    // A name must fit its 80-byte field with its NUL; a longer one would
    // call another procedure, so it is refused.
    if (name.empty() || name.size() >= kNameField) return E_APIE_MEMORY;
    if (const int32_t r = link_.require(kVersionRpc)) return r;

    wire::RpcHeader header{};
    setField(header.name, name);
    CByteBuffer& out = link_.scratch();
    const auto body = stream.bytes();
    bool compressed = false;
    if (body.size() >= kCompressFrom) {
        out.appendValue(header);
        compressed = appendCompressedBlock(out, body);
        if (!compressed) out.clear();
    }
    if (compressed) {
        storeLe<int32_t>(out.data(), 1);
    } else if (!out.appendValue(header) || !out.append(body)) {
        return E_APIE_MEMORY;
    }
    const Exchange ex = link_.exchange(CMD_RPC_CALL, out.bytes(), 0, 0, kLongReceiveMs);
    if (ex.result() == E_APIE_CONNECT && ex.frame.empty()) return E_APIE_CONNECT;
    if (ex.result() == E_APIE_MEMORY && ex.frame.empty()) return E_APIE_MEMORY;

    // A reply arrived: the arguments are gone, whatever it says.
    stream.clear();
    const size_t length = ex.frame.size();
    if (length == kHeaderSize) return ex.resultByte();
    if (length < kHeaderSize + sizeof(wire::RpcHeader)) return E_APIE_BADREPLY;
    if (length == kHeaderSize + sizeof(wire::RpcHeader) || ex.command() != kRpcReply) {
        stream.setMode(CSerializeStream::kReadable);
        return ex.resultByte();
    }
    const Bytes payload = ex.payload();
    const bool flagged = loadLe<int32_t>(payload.data()) != 0;
    const Bytes result = payload.subspan(sizeof(wire::RpcHeader));
    std::vector<uint8_t> expanded;
    Bytes data = result;
    if (flagged) {
        DecodedBlock block = decompressBlock(result);
        if (!block.ok()) return E_APIE_BADREPLY;
        expanded = std::move(block.data);
        data = expanded;
    }
    // Results land only in a stream that can take them; a stream still
    // holding the results of an earlier call (read mode) cannot.
    const bool stored = data.empty() || stream.write(data.data(), data.size());
    stream.setMode(CSerializeStream::kReadable);
    stream.seek(0, 0);
    return stored ? 0 : E_APIE_MEMORY;
}

}  // namespace plantlink
