// The shared part of every class: the atomic reference count, the call lock,
// the interface query, and late-bound calls through the interface's member
// table.
#pragma once

#include <atomic>
#include <new>

#include "plantlink/automation/runtime/type_info.h"

namespace plantlink::automation {

// Objects alive in this process (the library can be unloaded at 0).
std::atomic<long>& liveObjects();

template <class Interface, class Derived>
class ObjectBase : public Interface {
public:
    ObjectBase() { liveObjects().fetch_add(1, std::memory_order_relaxed); }
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    // A new object with one reference, null without memory.
    static Derived* createRaw() { return new (std::nothrow) Derived(); }
    static Ref<Derived> create() { return Ref<Derived>::adopt(createRaw()); }

    int32_t QueryInterface(const Guid& iid, void** out) override {
        if (out == nullptr) return E_INVALIDARG;
        if (sameGuid(iid, IID_QvtUnknown) || sameGuid(iid, Dispatch::kIid) || sameGuid(iid, Interface::kIid)) {
            this->AddRef();
            *out = static_cast<Dispatch*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Release() override {
        const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }
    int32_t GetIdOfName(std::string_view name, int32_t* id) override {
        if (id == nullptr) return E_INVALIDARG;
        *id = findMemberId(interfaceInfo(), name);
        return *id < 0 ? DISP_E_UNKNOWNNAME : S_OK;
    }
    int32_t Invoke(int32_t id, int32_t kind, std::span<QVT_VARIANT> args, QVT_VARIANT* result) override {
        const Member* m = findMember(interfaceInfo(), id, kind);
        if (m == nullptr) return DISP_E_MEMBERNOTFOUND;
        return m->invoke(*this, args, result);
    }
    const InterfaceInfo& interfaceInfo() const override { return *Interface::info(); }
    const ClassInfo& classInfo() const override { return Derived::kClass; }
    std::mutex& callLock() override { return callLock_; }

protected:
    virtual ~ObjectBase() { liveObjects().fetch_sub(1, std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> refs_{1};
    std::mutex callLock_;
};

}  // namespace plantlink::automation
