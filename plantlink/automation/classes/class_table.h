// The classes of the library by class id and by program id.
#pragma once

#include <span>
#include <string_view>

#include "plantlink/automation/runtime/type_info.h"

namespace plantlink::automation {

std::span<const ClassInfo* const> allClasses();
const ClassInfo* findClass(const Guid& clsid);
// A class id text ("{...}") or either program id, ignoring ASCII case.
const ClassInfo* findClass(std::string_view classOrProgId);

}  // namespace plantlink::automation
