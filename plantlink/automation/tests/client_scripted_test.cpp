// The client object against a scripted peer: servers that answer in ways
// the simulator does not.
#include <gtest/gtest.h>

#include <cstring>

#include "plantlink/api/tests/scripted_peer.h"
#include "plantlink/automation/tests/late_bound.h"
#include "plantlink/core/byte_buffer.h"
#include "plantlink/core/commands.h"
#include "plantlink/core/packed_tag_record.h"

using namespace plantlink;
using namespace plantlink::testing;

namespace {

Obj connectedClient(const ScriptedPeer& peer) {
    Obj client = Obj::create("PLANTLINK.QvtClient");
    const t_serveritem server = peer.server();
    EXPECT_EQ(client.call("GroupOpen", args(Var::text(server.ip), Var::i4(server.port), Var::text("u"),
                                            Var::text("p"), Var::boolean(false)))
                  .status,
              QVT_S_OK);
    const Reply connected = client.call("Connect");
    EXPECT_NE((*connected.result).u.boolean, 0);
    return client;
}

// Whatever record code a server uses for a tag it does not have, the call
// fails with 161 and hands out no object.
TEST(ClientScripted, AnUnknownTagIs161WhateverCodeTheServerUses) {
    for (const int16_t serverCode : {int16_t{9}, int16_t{1}, int16_t{-3}, int16_t{E_QVTE_NOTAG}}) {
        SCOPED_TRACE(serverCode);
        ScriptedPeer peer([&](const ScriptedPeer::Request& request) {
            if (request.command != CMD_GET_TAG_ATTR) return ScriptedPeer::Reply{};
            t_tagitem item{};
            std::strcpy(item.name, "NO.SUCH.TAG");
            item.error = serverCode;
            CByteBuffer out;
            appendPackedTagRecord(out, item);
            return ScriptedPeer::Reply{false, 0, 0, {out.bytes().begin(), out.bytes().end()}};
        });
        Obj client = connectedClient(peer);
        const Reply r = client.call("GetTagAttribute", withOutputs(args(Var::text("NO.SUCH.TAG")), 1));
        EXPECT_EQ(r.status, QVT_E_FAIL);
        EXPECT_EQ(r.result.i4(), E_QVTE_NOTAG);
        EXPECT_EQ(r.args[1].vt(), QVT_VT_OBJECT);
        EXPECT_EQ(r.args[1].object(), nullptr);
        EXPECT_EQ(peer.count(CMD_GET_TAG_ATTR), 1u);
    }
}

}  // namespace
