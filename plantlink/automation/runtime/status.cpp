/*
 * Translates the object layer's status codes into their names as readable text.
 */
#include "plantlink/automation/runtime/status.h"

namespace plantlink::automation {

// Returns string literals, so the result is never null and must not be freed. A code without a
// case, positive ones included, gives "UNKNOWN_STATUS".
const char* statusName(int32_t status) {
    switch (status) {
    case S_OK: return "S_OK";
    case E_FAIL: return "E_FAIL";
    case E_INVALIDARG: return "E_INVALIDARG";
    case E_OUTOFMEMORY: return "E_OUTOFMEMORY";
    case E_NOINTERFACE: return "E_NOINTERFACE";
    case CLASS_E_CLASSNOTAVAILABLE: return "CLASS_E_CLASSNOTAVAILABLE";
    case DISP_E_MEMBERNOTFOUND: return "DISP_E_MEMBERNOTFOUND";
    case DISP_E_UNKNOWNNAME: return "DISP_E_UNKNOWNNAME";
    case DISP_E_TYPEMISMATCH: return "DISP_E_TYPEMISMATCH";
    case DISP_E_BADPARAMCOUNT: return "DISP_E_BADPARAMCOUNT";
    default: return "UNKNOWN_STATUS";
    }
}

}  // namespace plantlink::automation
