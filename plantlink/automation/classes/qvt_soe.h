// CQvtSOE: one t_soeitem record and a copy of its binary arguments.
#pragma once

#include <vector>

#include "plantlink/automation/interfaces/IQvtSOE.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

class CQvtSOE final : public ObjectBase<IQvtSOE, CQvtSOE> {
public:
    static const ClassInfo kClass;
    // Copies a record and its binary arguments; false without memory.
    bool set(const t_soeitem& item);
    // The record for a write, its binary-argument pointer set to this
    // object's copy (valid while the object is unchanged).
    const t_soeitem& record();

    IQVTSOE_MEMBERS(QVT_OVERRIDE_GET, QVT_OVERRIDE_PUT, QVT_OVERRIDE_METHOD)

private:
    t_soeitem item_{};
    std::vector<uint8_t> binary_;
};

// Builds a t_soeitem field from UTF-8: cut to `limit` bytes, zero-filled.
// False when GBK cannot hold the text.
bool setSoeText(char* field, size_t size, Text text, size_t limit);

}  // namespace plantlink::automation
