// CQvtVersion: one packed version, major in bits 24-31, minor 16-23,
// build 8-15, revision 0-7.
#pragma once

#include "plantlink/automation/interfaces/IQvtVersion.h"
#include "plantlink/automation/runtime/object_base.h"

namespace plantlink::automation {

class CQvtVersion final : public ObjectBase<IQvtVersion, CQvtVersion> {
public:
    static const ClassInfo kClass;
    void set(int32_t packed) { packed_ = packed; }

    IQVTVERSION_MEMBERS(QVT_OVERRIDE_GET, QVT_OVERRIDE_PUT, QVT_OVERRIDE_METHOD)

private:
    // Shifted as unsigned, because a major of 128 or more makes packed_ negative; the mask then
    // leaves 0 to 255. 0x81020304 gives 129, 2, 3 and 4 for shifts 24, 16, 8 and 0.
    int32_t byte(int shift) const { return static_cast<int32_t>((static_cast<uint32_t>(packed_) >> shift) & 0xFF); }
    int32_t packed_ = 0;
};

}  // namespace plantlink::automation
