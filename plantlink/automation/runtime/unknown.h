// The object model: reference-counted objects asked for interfaces by id,
// with late-bound calls by member id. Every class implements one interface
// in a single line of inheritance (Unknown <- Dispatch <- IQvtX <- class),
// so one pointer serves every interface an object has; QVT_OBJECT* in the C
// interface is that pointer.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <utility>

#include "plantlink/automation/runtime/guid.h"
#include "plantlink/automation/runtime/status.h"

namespace plantlink::automation {

struct InterfaceInfo;
struct ClassInfo;

class Unknown {
public:
    // *out receives an added reference, or null with E_NOINTERFACE.
    virtual int32_t QueryInterface(const Guid& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~Unknown() = default;
};

class Dispatch : public Unknown {
public:
    static constexpr const Guid& kIid = IID_QvtDispatch;
    // Case-insensitive.
    virtual int32_t GetIdOfName(std::string_view name, int32_t* id) = 0;
    // kind: QVT_INVOKE_*; args and result as qvt_obj_invoke.
    virtual int32_t Invoke(int32_t id, int32_t kind, std::span<QVT_VARIANT> args, QVT_VARIANT* result) = 0;
    virtual const InterfaceInfo& interfaceInfo() const = 0;
    virtual const ClassInfo& classInfo() const = 0;
    // Held by every call through the C interface, so that an object shared
    // between threads sees one call at a time.
    virtual std::mutex& callLock() = 0;

protected:
    ~Dispatch() = default;
};

inline Dispatch* toUnknown(QVT_OBJECT* object) { return reinterpret_cast<Dispatch*>(object); }
inline QVT_OBJECT* toObject(Dispatch* object) { return reinterpret_cast<QVT_OBJECT*>(object); }

// An owned reference.
template <class T>
class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller owns.
    static Ref adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    // Adds a reference of its own.
    static Ref share(T* p) {
        if (p) p->AddRef();
        return adopt(p);
    }
    Ref(const Ref& other) : p_(other.p_) {
        if (p_) p_->AddRef();
    }
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref& operator=(Ref other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~Ref() {
        if (p_) p_->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Hands the reference to the caller.
    T* detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

}  // namespace plantlink::automation
