// Late-bound calls through the C interface as an FFI user makes them:
// owned variants, owned object references (whose last release must bring
// the count to zero), calls by member name or id.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qvtauto.h"

namespace plantlink::testing {

// Owner of one QVT_VARIANT: it is initialised on construction and cleared on destruction, so a
// test need not clear anything by hand. It can be moved but not copied, and the static makers each
// build a filled variant.
class Var {
public:
    Var() { qvt_variant_init(&v_); }
    ~Var() { qvt_variant_clear(&v_); }
    // Takes the struct as it is, pointers included, then makes the source empty again. Without
    // that second step both destructors would clear the same contents.
    Var(Var&& other) noexcept : v_(other.v_) { qvt_variant_init(&other.v_); }
    Var& operator=(Var&& other) noexcept {
        // The old value goes to the other variant and is cleared when that one is destroyed.
        std::swap(v_, other.v_);
        return *this;
    }
    Var(const Var&) = delete;

    static Var i2(int16_t x) { return scalar([&](QVT_VARIANT& v) { v.vt = QVT_VT_I2, v.u.i2 = x; }); }
    static Var i4(int32_t x) { return scalar([&](QVT_VARIANT& v) { v.vt = QVT_VT_I4, v.u.i4 = x; }); }
    static Var i8(int64_t x) { return scalar([&](QVT_VARIANT& v) { v.vt = QVT_VT_I8, v.u.i8 = x; }); }
    static Var r8(double x) { return scalar([&](QVT_VARIANT& v) { v.vt = QVT_VT_R8, v.u.r8 = x; }); }
    static Var boolean(bool x) { return scalar([&](QVT_VARIANT& v) { v.vt = QVT_VT_BOOL, v.u.boolean = x; }); }
    static Var text(const char* s) {
        Var r;
        qvt_variant_set_text(&r.v_, s);
        return r;
    }
    static Var texts(const std::vector<std::string>& items) {
        // This table of pointers ends with the function, so the variant has to hold its own copy
        // of the texts by then.
        std::vector<const char*> pointers;
        for (const auto& s : items) pointers.push_back(s.c_str());
        Var r;
        qvt_variant_set_array(&r.v_, QVT_VT_TEXT_ARRAY, pointers.data(), static_cast<int32_t>(pointers.size()));
        return r;
    }
    static Var i4s(const std::vector<int32_t>& items) {
        Var r;
        qvt_variant_set_array(&r.v_, QVT_VT_I4_ARRAY, items.data(), static_cast<int32_t>(items.size()));
        return r;
    }
    static Var i2s(size_t n) {
        Var r;
        // Passes a count but no source items.
        qvt_variant_set_array(&r.v_, QVT_VT_I2_ARRAY, nullptr, static_cast<int32_t>(n));
        return r;
    }
    static Var bytes(const std::vector<uint8_t>& items) {
        Var r;
        qvt_variant_set_array(&r.v_, QVT_VT_BYTES, items.data(), static_cast<int32_t>(items.size()));
        return r;
    }
    // Adds a reference of its own.
    static Var object(QVT_OBJECT* o) {
        Var r;
        r.v_.vt = QVT_VT_OBJECT;
        r.v_.u.object = o;
        qvt_obj_addref(o);
        return r;
    }

    QVT_VARIANT* get() { return &v_; }
    // The accessors below read the variant in place. i4(), i2() and item() do not look at vt, so a
    // test should check the type first; str() and object() do check it and give an empty string or
    // null on a mismatch.
    const QVT_VARIANT& operator*() const { return v_; }
    uint16_t vt() const { return v_.vt; }
    int32_t i4() const { return v_.u.i4; }
    int16_t i2() const { return v_.u.i2; }
    std::string str() const { return v_.vt == QVT_VT_TEXT && v_.u.text ? v_.u.text : ""; }
    QVT_OBJECT* object() const { return v_.vt == QVT_VT_OBJECT ? v_.u.object : nullptr; }
    template <class T>
    T item(int32_t i) const {
        // Neither the element type nor the index is checked: T must match the array, for example
        // int32_t for one made by i4s().
        return static_cast<const T*>(v_.u.array.items)[i];
    }

private:
    template <class F>
    static Var scalar(F&& set) {
        // Starts from an initialised variant; the setter then writes the type tag and the matching
        // union member together.
        Var r;
        set(r.v_);
        return r;
    }
    QVT_VARIANT v_;
};

struct Reply {
    int32_t status = 0;
    std::vector<Var> args;  // the arguments after the call (outputs filled)
    Var result;
};

// An owned reference to an object.
class Obj {
public:
    Obj() = default;
    // Adopts the reference the caller already holds, without adding one. A borrowed pointer needs
    // an addref first, as from() does.
    explicit Obj(QVT_OBJECT* p) : p_(p) {}
    static Obj create(const char* progId) {
        QVT_OBJECT* p = nullptr;
        EXPECT_EQ(qvt_obj_create(progId, &p), QVT_S_OK) << progId;
        return Obj(p);
    }
    // Takes the object out of a variant (with a reference of its own).
    static Obj from(const Var& v) {
        QVT_OBJECT* p = v.object();
        // The variant keeps its own reference, so the returned Obj stays valid after the variant
        // or its Reply is gone.
        if (p) qvt_obj_addref(p);
        return Obj(p);
    }
    Obj(Obj&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Obj& operator=(Obj&& other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~Obj() {
        if (p_) qvt_obj_release(p_);
    }
    QVT_OBJECT* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    int32_t id(const char* name) const {
        // A failed lookup is recorded as a test failure and the call goes on with whatever id is
        // left here, at first -1.
        int32_t id = -1;
        EXPECT_EQ(qvt_obj_id_of_name(p_, name, &id), QVT_S_OK) << name;
        return id;
    }
    Reply invoke(int32_t id, int32_t kind, std::vector<Var> args) const {
        Reply r;
        r.args = std::move(args);
        std::vector<QVT_VARIANT> raw;
        // The C call wants the variants side by side, so the structs are copied flat. During the
        // call raw stands for the arguments; it clears nothing itself, and the structs are written
        // back afterwards, so each content still has one owner.
        for (Var& a : r.args) raw.push_back(*a.get());
        r.status = qvt_obj_invoke(p_, id, kind, raw.data(), static_cast<int32_t>(raw.size()), r.result.get());
        // The call may have filled outputs and arrays in place: take them back.
        for (size_t i = 0; i < raw.size(); ++i) *r.args[i].get() = raw[i];
        return r;
    }
    Reply call(const char* name, std::vector<Var> args = {}) const {
        return invoke(id(name), QVT_INVOKE_METHOD, std::move(args));
    }
    Reply get(const char* name, std::vector<Var> args = {}) const {
        return invoke(id(name), QVT_INVOKE_PROPERTYGET, std::move(args));
    }
    Reply put(const char* name, Var value) const {
        std::vector<Var> args;
        // Pushed rather than listed in braces, because an initialiser list would have to copy the
        // Var.
        args.push_back(std::move(value));
        return invoke(id(name), QVT_INVOKE_PROPERTYPUT, std::move(args));
    }
    // Releases this reference and returns the count left.
    uint32_t release() { return qvt_obj_release(std::exchange(p_, nullptr)); }

private:
    QVT_OBJECT* p_ = nullptr;
};

// Arguments in order.
template <class... V>
std::vector<Var> args(V&&... values) {
    std::vector<Var> r;
    (r.push_back(std::forward<V>(values)), ...);
    return r;
}

// An empty variant for each output argument.
inline std::vector<Var> withOutputs(std::vector<Var> args, size_t outputs) {
    // Outputs go behind the inputs: two inputs and outputs = 2 give four arguments, the last two
    // empty.
    for (size_t i = 0; i < outputs; ++i) args.emplace_back();
    return args;
}

}  // namespace plantlink::testing
