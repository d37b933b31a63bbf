// Class and interface identifiers: the C record, comparison and text form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qvtauto.h"

namespace plantlink::automation {

using Guid = QVT_GUID;

bool sameGuid(const Guid& a, const Guid& b);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", braces optional, either case.
std::optional<Guid> parseGuid(std::string_view text);
// Upper case with braces.
std::string formatGuid(const Guid& guid);

}  // namespace plantlink::automation
