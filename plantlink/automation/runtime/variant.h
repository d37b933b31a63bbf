// The variant of the object layer: ownership rules, copying, and the
// conversions a Value put needs. Texts are UTF-8 and, like arrays, live in
// memory from qvt_mem_alloc; an object variant holds one reference.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qvtauto.h"

namespace plantlink::automation {

void initVariant(QVT_VARIANT& v);
void clearVariant(QVT_VARIANT& v);
// Deep copy into an empty `to`; false without memory (`to` stays empty).
bool copyVariant(QVT_VARIANT& to, const QVT_VARIANT& from);
bool setText(QVT_VARIANT& v, std::string_view utf8);
// An array variant of `count` items copied from `items` (null: zero-filled).
bool setArray(QVT_VARIANT& v, uint16_t vt, const void* items, size_t count);
bool isArrayType(uint16_t vt);
size_t itemSize(uint16_t vt);

// Owns a variant for the span of a scope.
class ScopedVariant {
public:
    ScopedVariant() { initVariant(v_); }
    ~ScopedVariant() { clearVariant(v_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    QVT_VARIANT* operator->() { return &v_; }
    QVT_VARIANT& operator*() { return v_; }
    QVT_VARIANT* get() { return &v_; }

private:
    QVT_VARIANT v_;
};

// Conversions between kinds, as an automation client expects of a value
// handed to a typed slot: numbers between each other (reals rounded to the
// nearest integer, ties to even, out of range refused), texts holding a whole
// number (blanks around it allowed) to numbers, numbers to their decimal
// text, booleans as 1/0. nullopt when the conversion fails.
std::optional<int64_t> variantToInteger(const QVT_VARIANT& v, int64_t min, int64_t max);
std::optional<double> variantToReal(const QVT_VARIANT& v);
std::optional<std::string> variantToText(const QVT_VARIANT& v);

}  // namespace plantlink::automation
