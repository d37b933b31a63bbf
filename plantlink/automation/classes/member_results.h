// How members hand their results to the caller: a property value through
// the caller's pointer, and a new object holding a copy of a record.
#pragma once

#include <cstdint>

#include "plantlink/automation/runtime/status.h"

namespace plantlink::automation {

// Stores `value` in *out; E_INVALIDARG for a null out.
template <class T>
int32_t put(T* out, T value) {
    if (out == nullptr) return E_INVALIDARG;
    *out = value;
    return S_OK;
}

// A new `Class` object holding a copy of `record` in *out (the caller's
// reference); E_OUTOFMEMORY, with *out untouched, when it cannot be made.
template <class Class, class Interface, class Record>
int32_t handOutCopy(const Record& record, Interface** out) {
    Class* copy = Class::createRaw();
    if (copy == nullptr) return E_OUTOFMEMORY;
    copy->set(record);
    *out = copy;
    return S_OK;
}

}  // namespace plantlink::automation
