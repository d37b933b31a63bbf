// The C interface's variant and memory helpers.
#include <cstdlib>

#include "plantlink/automation/runtime/status.h"
#include "plantlink/automation/runtime/variant.h"

using namespace plantlink::automation;

extern "C" {

// malloc(0) may return null, which a caller would read as out of memory, so a size of 0 asks for
// one byte. Blocks from here go back through qvt_mem_free.
QVT_API void* qvt_mem_alloc(size_t size) { return std::malloc(size > 0 ? size : 1); }

QVT_API void qvt_mem_free(void* memory) { std::free(memory); }

QVT_API void qvt_variant_init(QVT_VARIANT* v) {
    if (v) initVariant(*v);
}

QVT_API int32_t qvt_variant_clear(QVT_VARIANT* v) {
    if (v == nullptr) return E_INVALIDARG;
    clearVariant(*v);
    return S_OK;
}

QVT_API int32_t qvt_variant_copy(QVT_VARIANT* to, const QVT_VARIANT* from) {
    if (to == nullptr || from == nullptr) return E_INVALIDARG;
    // Copying a variant onto itself must stop here, because clearing the target would destroy the
    // source. For two different variants, the target's old content is gone even when the copy
    // fails.
    if (to == from) return S_OK;
    clearVariant(*to);
    return copyVariant(*to, *from) ? S_OK : E_OUTOFMEMORY;
}

QVT_API int32_t qvt_variant_set_text(QVT_VARIANT* v, const char* utf8) {
    if (v == nullptr) return E_INVALIDARG;
    if (utf8 == nullptr) {
        // Clearing comes before the type is set, so the variant ends as QVT_VT_TEXT with no text
        // assigned.
        clearVariant(*v);
        v->vt = QVT_VT_TEXT;
        return S_OK;
    }
    return setText(*v, utf8) ? S_OK : E_OUTOFMEMORY;
}

QVT_API int32_t qvt_variant_set_array(QVT_VARIANT* v, uint16_t vt, const void* items, int32_t count) {
    // A negative count is refused before the cast to size_t would make it huge.
    if (v == nullptr || count < 0 || !isArrayType(vt)) return E_INVALIDARG;
    return setArray(*v, vt, items, static_cast<size_t>(count)) ? S_OK : E_OUTOFMEMORY;
}

}  // extern "C"
