// Packed tag records: every decoded record has terminated texts and the
// parse never passes the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plantlink/core/packed_tag_record.h"

using namespace plantlink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto items = decodePackedTagRecords({data, size});
    for (const t_tagitem& item : items) {
        if (!std::memchr(item.name, 0, sizeof item.name) || !std::memchr(item.dbname, 0, sizeof item.dbname) ||
            !std::memchr(item.dbtagname, 0, sizeof item.dbtagname) || !std::memchr(item.desc, 0, sizeof item.desc) ||
            !std::memchr(item.unit, 0, sizeof item.unit))
            std::abort();
    }
    if (items.size() * kPackedRecordFixed > size) std::abort();
    return 0;
}
