// The C interface of libflasher.so and its load and unload functions.
#include <new>
#include <span>

#include "flasher/src/companions.h"
#include "flasher/src/download.h"
#include "flasher.h"
#include "flasher/src/link.h"
#include "platform/export_guard.h"
#include "platform/result_codes.h"

namespace {

using platform::kInvalidParameter;
using platform::kOutOfMemory;

// No exception leaves through the C interface (a download builds its frames
// in memory; a host may hand it an image of any size).
constexpr platform::GuardResults kExportFailures{kOutOfMemory, platform::kInternalError};

// Both users of the transport put this into the configuration's unused word.
constexpr int32_t kReservedWord = 1024;

// Process attach: the companions and the update log. Detach is arranged by
// attachCompanions itself, to run before the companions' own teardown.
__attribute__((constructor)) void onLoad() { flasher::attachCompanions(); }

// The image as bytes; false for a null image that claims a length.
bool imageBytes(const void* image, uint32_t length, std::span<const uint8_t>& bytes) {
    if (image == nullptr && length != 0) return false;
    bytes = image == nullptr ? std::span<const uint8_t>() : std::span(static_cast<const uint8_t*>(image), length);
    return true;
}

}  // namespace

#define FLASHER_EXPORT extern "C" __attribute__((visibility("default")))

FLASHER_EXPORT int32_t KX_TcpOpen(const char* address, int32_t port, KX_LINK** link) {
    if (link == nullptr) return kInvalidParameter;
    const flasher::Companions& tables = flasher::companions();
    // Without the transport library there is nothing to connect with.
    if (tables.transport == nullptr) return E_KX_FAIL;
    auto* opened = new (std::nothrow) KX_LINK{DRV_TCP, nullptr, tables.transport, tables.log};
    if (opened == nullptr) return kOutOfMemory;

    const DRV_TCP_CONFIG config{1, kReservedWord, tables.log, port};
    int32_t result = opened->ops->create(&config, &opened->connection);
    if (result == 0) result = opened->ops->connect(opened->connection, address);
    if (result != 0) {
        // Nothing of a failed open stays behind.
        if (opened->connection != nullptr) opened->ops->destroy(opened->connection);
        delete opened;
        return result;
    }
    *link = opened;
    return 0;
}

FLASHER_EXPORT int32_t KX_ReadVersion(KX_LINK*) { return E_KX_FAIL; }

FLASHER_EXPORT int32_t KX_EFLASHDownLoad(KX_LINK* link, uint32_t address, const void* image, uint32_t length,
                                         const KX_CALLBACKS* callbacks) {
    if (link == nullptr) return E_KX_FAIL;
    std::span<const uint8_t> bytes;
    if (!imageBytes(image, length, bytes)) return kInvalidParameter;
    return platform::guardExport("KX_EFLASHDownLoad", kExportFailures,
                                 [&] { return flasher::downloadMain(*link, address, bytes, callbacks); });
}

FLASHER_EXPORT int32_t KX_NFLASHDownLoad(KX_LINK* link, uint32_t address, const void* image, uint32_t length,
                                         const KX_CALLBACKS* callbacks) {
    if (link == nullptr) return E_KX_FAIL;
    std::span<const uint8_t> bytes;
    if (!imageBytes(image, length, bytes)) return kInvalidParameter;
    return platform::guardExport("KX_NFLASHDownLoad", kExportFailures,
                                 [&] { return flasher::downloadNand(*link, address, bytes, callbacks); });
}

FLASHER_EXPORT int32_t KX_EFLASHEnboot(KX_LINK* link, uint32_t value) {
    if (link == nullptr) return E_KX_FAIL;
    return platform::guardExport("KX_EFLASHEnboot", kExportFailures, [&] { return flasher::sendBoot(*link, value); });
}

FLASHER_EXPORT void KX_Close(KX_LINK* link) {
    if (link == nullptr) return;
    link->ops->disconnect(link->connection);
    link->ops->destroy(link->connection);
    delete link;
}
