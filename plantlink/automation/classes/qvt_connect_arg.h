// CQvtConnectArg: up to ten server records for a list-mode open.
#pragma once

#include <array>
#include <span>

#include "plantlink/automation/interfaces/IQvtConnectArg.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

class CQvtConnectArg final : public ObjectBase<IQvtConnectArg, CQvtConnectArg> {
public:
    static const ClassInfo kClass;
    static constexpr int32_t kCapacity = 10;
    ~CQvtConnectArg() override;
    // A view of the records in use, not a copy: a later Add does not lengthen a span already
    // taken, Clear zeroes the records under it, and it must not outlive the object.
    std::span<const t_serveritem> records() const { return {records_.data(), static_cast<size_t>(count_)}; }

    IQVTCONNECTARG_MEMBERS(QVT_OVERRIDE_GET, QVT_OVERRIDE_PUT, QVT_OVERRIDE_METHOD)

private:
    int32_t count_ = 0;
    std::array<t_serveritem, kCapacity> records_{};
};

}  // namespace plantlink::automation
