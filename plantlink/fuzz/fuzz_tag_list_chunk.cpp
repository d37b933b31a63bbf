// Tag list chunks: decoding hostile chunks stays in bounds and within the
// length limit; what decodes is parsed as packed records.
#include <cstdint>
#include <cstdlib>

#include "plantlink/core/packed_tag_record.h"
#include "plantlink/core/tag_list_chunk.h"

using namespace plantlink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto chunk = decodeTagListChunk({data, size}, 1u << 16);
    if (chunk.data.size() > (1u << 16)) std::abort();
    if (chunk.ok()) decodePackedTagRecords(chunk.data);
    return 0;
}
