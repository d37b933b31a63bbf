// The C interface of the object layer: creation, interface queries,
// reference counts, late-bound calls and type information.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

#include "plantlink/automation/classes/class_table.h"
#include "platform/export_guard.h"
#include "plantlink/automation/classes/qvt_values.h"
#include "plantlink/automation/runtime/status.h"
#include "plantlink/automation/runtime/type_info.h"
#include "plantlink/automation/runtime/variant.h"

using namespace plantlink::automation;

namespace {

// No exception leaves the library: running out of memory is E_OUTOFMEMORY,
// any other exception a fault (E_FAIL, named on stderr).
template <class F>
int32_t guarded(std::string_view call, F&& f) noexcept {
    // An exception escaping an extern "C" function would unwind into a caller that may not be C++,
    // so calls that create objects or run class code go through here.
    return platform::guardExport(call, {E_OUTOFMEMORY, E_FAIL}, f);
}

// Creates an object and hands the caller one reference. *object is nulled before the class is
// looked at, so a failure after that leaves null rather than an old pointer. A null iid returns
// the object as created, passing on its creation reference; otherwise the object is asked for iid
// and that answer is returned.
int32_t createObject(const ClassInfo* info, const Guid* iid, QVT_OBJECT** object) {
    if (object == nullptr) return E_INVALIDARG;
    *object = nullptr;
    if (info == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    Dispatch* created = info->create();
    if (created == nullptr) return E_OUTOFMEMORY;
    if (iid == nullptr) {
        *object = toObject(created);
        return S_OK;
    }
    void* asked = nullptr;
    const int32_t status = created->QueryInterface(*iid, &asked);
    // The creation reference is dropped whether or not the query worked. On success the reference
    // taken by QueryInterface keeps the object alive for the caller; on failure this was the last
    // one and the object goes away.
    created->Release();
    // The void pointer is cast straight back to Dispatch, so QueryInterface has to store a
    // Dispatch pointer there, not one to another base.
    if (status == S_OK) *object = toObject(static_cast<Dispatch*>(asked));
    return status;
}

// The call locks of an object and of every object passed to it, taken in
// address order (so that two calls on the same objects never wait for each
// other) and given back when the call ends.
class CallLocks {
public:
    CallLocks(Dispatch* target, std::span<const QVT_VARIANT> args) {
        locks_.push_back(&target->callLock());
        for (const QVT_VARIANT& a : args)
            if (a.vt == QVT_VT_OBJECT && a.u.object != nullptr) locks_.push_back(&toUnknown(a.u.object)->callLock());
        std::sort(locks_.begin(), locks_.end());
        locks_.erase(std::unique(locks_.begin(), locks_.end()), locks_.end());
        for (std::mutex* m : locks_) m->lock();
    }
    ~CallLocks() {
        for (auto m = locks_.rbegin(); m != locks_.rend(); ++m) (*m)->unlock();
    }
    CallLocks(const CallLocks&) = delete;
    CallLocks& operator=(const CallLocks&) = delete;

private:
    std::vector<std::mutex*> locks_;
};

CQvtValues* valueArray(QVT_OBJECT* object) {
    Dispatch* d = toUnknown(object);
    if (&d->classInfo() != &CQvtValues::kClass) return nullptr;
    return static_cast<CQvtValues*>(static_cast<IQvtValues*>(d));
}

}  // namespace

extern "C" {

QVT_API const char* qvt_status_name(int32_t status) { return statusName(status); }

QVT_API int32_t qvt_guid_parse(const char* text, QVT_GUID* guid) {
    if (text == nullptr || guid == nullptr) return E_INVALIDARG;
    const auto parsed = parseGuid(text);
    if (!parsed) return E_INVALIDARG;
    *guid = *parsed;
    return S_OK;
}

QVT_API int32_t qvt_guid_format(const QVT_GUID* guid, char* buffer, size_t size) {
    // 39 bytes hold 32 hex digits, 4 dashes, 2 braces and the NUL. A smaller buffer is refused,
    // never filled with a cut text.
    if (guid == nullptr || buffer == nullptr || size < 39) return E_INVALIDARG;
    const std::string text = formatGuid(*guid);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return S_OK;
}

QVT_API int32_t qvt_obj_create(const char* classOrProgId, QVT_OBJECT** object) {
    // Checked before the string_view is built, since building one from null is undefined.
    // createObject is not reached on this path, so the result is nulled here.
    if (classOrProgId == nullptr) {
        if (object) *object = nullptr;
        return E_INVALIDARG;
    }
    return guarded("qvt_obj_create",
                   [&] { return createObject(findClass(std::string_view(classOrProgId)), nullptr, object); });
}

QVT_API int32_t qvt_obj_create_guid(const QVT_GUID* clsid, const QVT_GUID* iid, QVT_OBJECT** object) {
    if (clsid == nullptr) {
        if (object) *object = nullptr;
        return E_INVALIDARG;
    }
    // A null iid is allowed here and means the object as created.
    return guarded("qvt_obj_create_guid", [&] { return createObject(findClass(*clsid), iid, object); });
}

QVT_API int32_t qvt_obj_query(QVT_OBJECT* object, const QVT_GUID* iid, QVT_OBJECT** result) {
    if (result == nullptr) return E_INVALIDARG;
    *result = nullptr;
    // Tested after *result is nulled, so a caller that ignores the status still finds null.
    if (object == nullptr || iid == nullptr) return E_INVALIDARG;
    void* asked = nullptr;
    const int32_t status = toUnknown(object)->QueryInterface(*iid, &asked);
    if (status == S_OK) *result = toObject(static_cast<Dispatch*>(asked));
    return status;
}

// Both counting calls accept null and answer 0 for it.
QVT_API uint32_t qvt_obj_addref(QVT_OBJECT* object) { return object ? toUnknown(object)->AddRef() : 0; }

QVT_API uint32_t qvt_obj_release(QVT_OBJECT* object) { return object ? toUnknown(object)->Release() : 0; }

QVT_API int32_t qvt_obj_class(QVT_OBJECT* object, QVT_GUID* clsid, const char** name) {
    if (object == nullptr) return E_INVALIDARG;
    const ClassInfo& info = toUnknown(object)->classInfo();
    // Either output may be null when the caller wants only the other. The name is the pointer held
    // by the class description, not a copy, so the caller must not free it.
    if (clsid) *clsid = info.clsid;
    if (name) *name = info.name;
    return S_OK;
}

QVT_API int32_t qvt_obj_id_of_name(QVT_OBJECT* object, const char* name, int32_t* id) {
    if (object == nullptr || name == nullptr || id == nullptr) return E_INVALIDARG;
    return toUnknown(object)->GetIdOfName(name, id);
}

QVT_API int32_t qvt_obj_invoke(QVT_OBJECT* object, int32_t id, int32_t kind, QVT_VARIANT* args, int32_t count,
                               QVT_VARIANT* result) {
    if (object == nullptr || count < 0 || (count > 0 && args == nullptr)) return E_INVALIDARG;
    return guarded("qvt_obj_invoke", [&] {
        const std::span<QVT_VARIANT> arguments(args, static_cast<size_t>(count));
        Dispatch* target = toUnknown(object);
        const CallLocks locked(target, arguments);
        return target->Invoke(id, kind, arguments, result);
    });
}

QVT_API int32_t qvt_obj_member_count(QVT_OBJECT* object, int32_t* count) {
    if (object == nullptr || count == nullptr) return E_INVALIDARG;
    *count = static_cast<int32_t>(toUnknown(object)->interfaceInfo().members.size());
    return S_OK;
}

QVT_API int32_t qvt_obj_member_info(QVT_OBJECT* object, int32_t index, QVT_MEMBER_INFO* info) {
    if (object == nullptr || info == nullptr) return E_INVALIDARG;
    const auto members = toUnknown(object)->interfaceInfo().members;
    // The sign is tested before the cast, so -1 cannot turn into a large index. With 5 members, 0
    // to 4 pass and 5 is refused.
    if (index < 0 || static_cast<size_t>(index) >= members.size()) return E_INVALIDARG;
    const Member& m = members[static_cast<size_t>(index)];
    *info = {m.id, m.kind, m.name, m.paramCount, m.params.data()};
    return S_OK;
}

QVT_API int32_t qvt_obj_values_data(QVT_OBJECT* object, const t_value** records, int32_t* count) {
    if (object == nullptr || records == nullptr || count == nullptr) return E_INVALIDARG;
    *records = nullptr;
    *count = 0;
    CQvtValues* values = valueArray(object);
    if (values == nullptr) return E_NOINTERFACE;
    *records = values->records();
    *count = values->count();
    return S_OK;
}

QVT_API int32_t qvt_obj_values_visit(QVT_OBJECT* object, QVT_VALUES_VISITOR visit, void* context) {
    if (object == nullptr || visit == nullptr) return E_INVALIDARG;
    CQvtValues* values = valueArray(object);
    if (values == nullptr) return E_NOINTERFACE;
    const std::lock_guard locked(values->callLock());
    return visit(context, values->records(), values->count());
}

}  // extern "C"
