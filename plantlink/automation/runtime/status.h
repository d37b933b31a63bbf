// Status codes of the object layer (the values of qvtauto.h) and their names.
#pragma once

#include <cstdint>

#include "qvtauto.h"

namespace plantlink::automation {

// These names take their values from the C header, so a status means the same on both sides of the
// C interface.
inline constexpr int32_t S_OK = QVT_S_OK;
inline constexpr int32_t E_FAIL = QVT_E_FAIL;
inline constexpr int32_t E_INVALIDARG = QVT_E_INVALIDARG;
inline constexpr int32_t E_OUTOFMEMORY = QVT_E_OUTOFMEMORY;
inline constexpr int32_t E_NOINTERFACE = QVT_E_NOINTERFACE;
inline constexpr int32_t CLASS_E_CLASSNOTAVAILABLE = QVT_E_CLASSNOTAVAILABLE;
inline constexpr int32_t DISP_E_MEMBERNOTFOUND = QVT_DISP_E_MEMBERNOTFOUND;
inline constexpr int32_t DISP_E_UNKNOWNNAME = QVT_DISP_E_UNKNOWNNAME;
inline constexpr int32_t DISP_E_TYPEMISMATCH = QVT_DISP_E_TYPEMISMATCH;
inline constexpr int32_t DISP_E_BADPARAMCOUNT = QVT_DISP_E_BADPARAMCOUNT;

// Only negative values are failures; zero and positive codes count as success.
inline bool failed(int32_t status) { return status < 0; }

// A constant added above also needs a case in statusName, or it is reported as unknown.
const char* statusName(int32_t status);

}  // namespace plantlink::automation
