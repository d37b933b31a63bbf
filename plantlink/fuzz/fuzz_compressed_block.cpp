// Compressed blocks with lying lengths and corrupt data, and the composite
// reply payloads built on them: decoding stays in bounds, never allocates
// past its limit, and a successful decode has exactly the stated length.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plantlink/core/lzo_block.h"
#include "plantlink/core/payload_codec.h"
#include "plantlink/core/reply_rule.h"

using namespace plantlink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    const auto block = decompressBlock(input, 1u << 20);
    if (block.ok()) {
        int32_t stated;
        std::memcpy(&stated, data, 4);
        if (block.data.size() != static_cast<size_t>(stated)) std::abort();
    }
    readSection(input, 1, 1u << 20);
    readTagSearchReply(input);
    readTagAttrExReply(input, size % 7);
    readSoe(input);
    readServerGroup(input);
    readDigitalSummary(input);
    readMultiPointRequest(input);
    readInsertTags(input);
    readCountedNames(input);
    readTagSearchRequest(input);
    if (size > 0) judgeReply(data[0], static_cast<long>(size), input.subspan(1), size % 5);
    return 0;
}
