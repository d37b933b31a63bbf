// CQvtVersion: one packed version, major in bits 24-31, minor 16-23,
// build 8-15, revision 0-7.
#pragma once

#include "plantlink/automation/interfaces/IQvtVersion.h"
#include "plantlink/automation/runtime/object_base.h"

namespace plantlink::automation {

class CQvtVersion final : public ObjectBase<IQvtVersion, CQvtVersion> {
public:
    static const ClassInfo kClass;
    // Not an interface member, so it needs the concrete class; callers holding an IQvtVersion can
    // just read.
    void set(int32_t packed) { packed_ = packed; }

    int32_t get_VersionString(std::string* value) override;
    int32_t get_Version4(int32_t* value) override;
    int32_t get_Version3(int32_t* value) override;
    int32_t get_Version2(int32_t* value) override;
    int32_t get_Version1(int32_t* value) override;
    int32_t get_Version(int32_t* value) override;

private:
    // The unsigned cast makes the shift logical and the mask leaves 0 to 255, even when packed_ is
    // negative: 0xFF000001 gives 255 at shift 24 and 1 at shift 0.
    int32_t byte(int shift) const { return static_cast<int32_t>((static_cast<uint32_t>(packed_) >> shift) & 0xFF); }
    int32_t packed_ = 0;
};

}  // namespace plantlink::automation
