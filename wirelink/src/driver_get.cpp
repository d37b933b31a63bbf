/*
 * Gives out one shared table for the three known transport types: its creating, connecting and
 * transfer entries return ENOSYS, disconnect and destroy do nothing, and lock and unlock report
 * success.
 */
#include "wirelink.h"

#include <cerrno>

// Placeholder tables until the transports land: every entry refuses.
namespace {
int32_t createStub(const void*, DRV_CONN**) { return ENOSYS; }
int32_t connectStub(DRV_CONN*, const char*) { return ENOSYS; }
int32_t connectWStub(DRV_CONN*, const char16_t*) { return ENOSYS; }
void disconnectStub(DRV_CONN*) {}
int32_t sendStub(DRV_CONN*, const void*, int32_t) { return ENOSYS; }
int32_t receiveStub(DRV_CONN*, void*, int32_t, int32_t*) { return ENOSYS; }
int32_t requestStub(DRV_CONN*, const void*, int32_t, void*, int32_t, int32_t*) { return ENOSYS; }
void destroyStub(DRV_CONN*) {}
int32_t lockStub(DRV_CONN*, uint32_t) { return 0; }
int32_t unlockStub(DRV_CONN*) { return 0; }

constexpr DRV_OPS kStub = {createStub, connectStub, connectWStub, disconnectStub, sendStub,
                           receiveStub, requestStub, destroyStub, lockStub, unlockStub};
}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t DRV_Get(uint32_t type, const DRV_OPS** ops) {
    if (ops == nullptr) return 87;
    // Only the low byte selects the transport, so higher bits in type change nothing: 0x100 |
    // DRV_UDP gets the same answer as DRV_UDP. An unknown type is refused with *ops left
    // unwritten.
    switch (type & 0xFFu) {
    case DRV_TCP:
    case DRV_UDP:
    case DRV_UDPC:
        *ops = &kStub;
        return 0;
    default:
        return 87;
    }
}
