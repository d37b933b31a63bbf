// CQvtConnectArg: up to ten server records for a list-mode open.
#pragma once

#include <array>
#include <span>

#include "plantlink/automation/interfaces/IQvtConnectArg.h"
#include "plantlink/automation/runtime/object_base.h"
#include "qvtapi.h"

namespace plantlink::automation {

// Holds its records inside the object, so Add needs no memory for the table, only for the
// converted texts.
class CQvtConnectArg final : public ObjectBase<IQvtConnectArg, CQvtConnectArg> {
public:
    static const ClassInfo kClass;
    static constexpr int32_t kCapacity = 10;
    ~CQvtConnectArg() override;
    // A view into this object, not a copy: it must not outlive the object, and its length is fixed
    // at the call, so a later Add does not show in it.
    std::span<const t_serveritem> records() const { return {records_.data(), static_cast<size_t>(count_)}; }

    int32_t get_Count(int32_t* value) override;
    int32_t Add(Text ip, int32_t port, Text user, Text password) override;
    int32_t Clear() override;
    int32_t GetAt(int32_t index, std::string* ip, int32_t* port, std::string* user, std::string* password) override;

private:
    int32_t count_ = 0;
    std::array<t_serveritem, kCapacity> records_{};
};

}  // namespace plantlink::automation
