// Frame parser: arbitrary bytes, fed whole and in chunks whose sizes come
// from the input, must never read or write out of bounds; every frame it
// reports carries a valid header and exactly its stated length.
#include <cstdint>
#include <cstdlib>

#include "plantlink/core/frame_header.h"
#include "plantlink/core/frame_parser.h"

using namespace plantlink;

namespace {
void checkFrame(std::span<const uint8_t> frame) {
    const auto header = decodeHeader(frame);
    if (!header || header->length != frame.size()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFrameParser whole;
    std::span<const uint8_t> input(data, size);
    if (whole.feed(input) == CFrameParser::Status::Complete) checkFrame(whole.frame());
    CFrameParser chunked;
    size_t at = 0;
    unsigned step = size > 0 ? data[0] % 23 + 1 : 1;
    while (at < size) {
        const size_t n = std::min<size_t>(step, size - at);
        if (chunked.feed(input.subspan(at, n)) == CFrameParser::Status::Complete) {
            checkFrame(chunked.frame());
            chunked.resetFrame();
        }
        at += n;
        step = step * 7 % 29 + 1;
    }
    return 0;
}
