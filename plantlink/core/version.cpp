/*
 * Exports the packed product version as a plain C function.
 */
#include "plantlink/core/version.h"

#include "qvtapi.h"

extern "C" QVT_API int32_t QVT_GetVersion(void) { return plantlink::kProductVersion; }
