// Late binding of C++ members: a member table entry is made from a pointer
// to an interface member, and its invoker converts the variant arguments
// into the member's parameter types, calls it, and writes its outputs back.
//
// Parameter types and their variants:
//   bool, int16_t, int32_t, int64_t, float, double     in (numbers convert)
//   Text (const char*, UTF-8, may be null)             in, text or empty
//   TextArray, std::span<const int32_t>, Bytes         in arrays (empty: null)
//   std::span<int16_t>, std::span<int32_t>             arrays filled in place
//   I* (an interface)                                  in object (empty: null)
//   const QVT_VARIANT*                                 in, any kind
//   T* for the numbers and bool, std::string*, I**,
//   TaskBuffer*, QVT_VARIANT*                          outputs
// The last output is the member's return value.
#pragma once

#include <concepts>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>

#include "plantlink/automation/runtime/type_info.h"
#include "plantlink/automation/runtime/variant.h"

namespace plantlink::automation {

using Text = const char*;
using TextArray = std::span<const char* const>;
using Bytes = std::span<const uint8_t>;

// Bytes handed to the caller in memory from qvt_mem_alloc (GetBlob,
// GetBinArgs); the caller frees `data` with qvt_mem_free.
struct TaskBuffer {
    // Null means no bytes; the binding then reports a count of 0 whatever size says.
    uint8_t* data = nullptr;
    int32_t size = 0;
};

namespace binding {

// Short names of type uint16_t, so that they fit the dir constants of the slots and the
// comparisons with them.
enum : uint16_t { In = QVT_PARAM_IN, Out = QVT_PARAM_OUT, InOut = QVT_PARAM_INOUT };

// bool is arithmetic in C++, so it is taken out here; otherwise it would match the number slots
// and be range-checked instead of tested for nonzero.
template <class T>
concept Number = std::is_arithmetic_v<T> && !std::same_as<T, bool>;
// Selects the slots for I* and I**. The test needs the full class definition, so a header that
// binds members with an interface parameter has to include that interface's header.
template <class T>
concept Interface = std::derived_from<T, Dispatch> && requires { T::kIid; T::kName; };

// The final branch takes whatever the others do not name, and is meant for double. Another number
// type needs its own branch both here and in storeNumber, or it would be described as an 8-byte
// real.
template <class T>
constexpr uint16_t numberVt() {
    if constexpr (std::same_as<T, int16_t>) return QVT_VT_I2;
    else if constexpr (std::same_as<T, int32_t>) return QVT_VT_I4;
    else if constexpr (std::same_as<T, int64_t>) return QVT_VT_I8;
    else if constexpr (std::same_as<T, float>) return QVT_VT_R4;
    else return QVT_VT_R8;
}

// Sets the type tag and the matching union field together. It does not release what the variant
// held before, so the caller clears it first.
template <class T>
void storeNumber(QVT_VARIANT& v, T value) {
    v.vt = numberVt<T>();
    if constexpr (std::same_as<T, int16_t>) v.u.i2 = value;
    else if constexpr (std::same_as<T, int32_t>) v.u.i4 = value;
    else if constexpr (std::same_as<T, int64_t>) v.u.i8 = value;
    else if constexpr (std::same_as<T, float>) v.u.r4 = value;
    else v.u.r8 = value;
}

// One parameter during a call: load reads the variant, arg gives the member its argument, and
// store writes an output back. The static constants describe the parameter in the member table.
// The general template has no body, so a member with an unsupported parameter type does not
// compile.
template <class T>
struct Slot;

template <Number T>
struct Slot<T> {
    static constexpr uint16_t vt = numberVt<T>(), dir = In;
    static constexpr const char* objectType = nullptr;
    T value{};
    // Integers are read against the limits of T, -32768 to 32767 for int16_t. An empty result from
    // the conversion makes the whole call a type mismatch, so the cast below cannot cut off bits.
    bool load(QVT_VARIANT& v) {
        if constexpr (std::is_floating_point_v<T>) {
            const auto d = variantToReal(v);
            if (!d) return false;
            value = static_cast<T>(*d);
        } else {
            const auto i = variantToInteger(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
            if (!i) return false;
            value = static_cast<T>(*i);
        }
        return true;
    }
    T arg() { return value; }
    void store(QVT_VARIANT&) {}
};

template <>
struct Slot<bool> {
    static constexpr uint16_t vt = QVT_VT_BOOL, dir = In;
    static constexpr const char* objectType = nullptr;
    bool value = false;
    // Reads over the full int64_t range, so that a large number counts as true rather than as a
    // mismatch: 0 gives false, 2 gives true.
    bool load(QVT_VARIANT& v) {
        const auto i = variantToInteger(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
        if (!i) return false;
        value = *i != 0;
        return true;
    }
    bool arg() { return value; }
    void store(QVT_VARIANT&) {}
};

// What the caller's variant holds on entry is ignored. The value starts at zero and outputs are
// stored whatever the status, so a member that fails before writing yields 0.
template <Number T>
struct Slot<T*> {
    static constexpr uint16_t vt = numberVt<T>(), dir = Out;
    static constexpr const char* objectType = nullptr;
    T value{};
    bool load(QVT_VARIANT&) { return true; }
    T* arg() { return &value; }
    void store(QVT_VARIANT& v) { storeNumber(v, value); }
};

template <>
struct Slot<bool*> {
    static constexpr uint16_t vt = QVT_VT_BOOL, dir = Out;
    static constexpr const char* objectType = nullptr;
    bool value = false;
    bool load(QVT_VARIANT&) { return true; }
    bool* arg() { return &value; }
    void store(QVT_VARIANT& v) {
        v.vt = QVT_VT_BOOL;
        // True is stored as 1, not as the -1 of COM's VARIANT_TRUE.
        v.u.boolean = value ? 1 : 0;
    }
};

// Borrows the caller's text without copying, so a member that needs it after the call must copy
// it. Numbers are not turned into text: anything but text or empty is refused.
template <>
struct Slot<Text> {
    static constexpr uint16_t vt = QVT_VT_TEXT, dir = In;
    static constexpr const char* objectType = nullptr;
    Text value = nullptr;
    bool load(QVT_VARIANT& v) {
        if (v.vt == QVT_VT_EMPTY) return true;
        if (v.vt != QVT_VT_TEXT) return false;
        value = v.u.text;
        return true;
    }
    Text arg() { return value; }
    void store(QVT_VARIANT&) {}
};

template <>
struct Slot<std::string*> {
    static constexpr uint16_t vt = QVT_VT_TEXT, dir = Out;
    static constexpr const char* objectType = nullptr;
    std::string value;
    bool load(QVT_VARIANT&) { return true; }
    std::string* arg() { return &value; }
    // Without memory for the copy the output stays empty.
    void store(QVT_VARIANT& v) { setText(v, value); }
};

// Points at the caller's own variant, so the member sees its original type and no conversion can
// fail. The empty type here describes a parameter of any kind.
template <>
struct Slot<const QVT_VARIANT*> {
    static constexpr uint16_t vt = QVT_VT_EMPTY, dir = In;
    static constexpr const char* objectType = nullptr;
    const QVT_VARIANT* value = nullptr;
    bool load(QVT_VARIANT& v) {
        value = &v;
        return true;
    }
    const QVT_VARIANT* arg() { return value; }
    void store(QVT_VARIANT&) {}
};

template <>
struct Slot<QVT_VARIANT*> {
    static constexpr uint16_t vt = QVT_VT_EMPTY, dir = Out;
    static constexpr const char* objectType = nullptr;
    ScopedVariant value;
    bool load(QVT_VARIANT&) { return true; }
    QVT_VARIANT* arg() { return value.get(); }
    // Moves the contents: after the plain copy both variants refer to the same memory, and
    // resetting the slot's one leaves the caller's as sole owner.
    void store(QVT_VARIANT& v) {
        v = *value;
        initVariant(*value);
    }
};

template <>
struct Slot<TaskBuffer*> {
    static constexpr uint16_t vt = QVT_VT_BYTES, dir = Out;
    static constexpr const char* objectType = nullptr;
    TaskBuffer value;
    // Frees the bytes if they were not handed over. After store the pointer is null and this does
    // nothing. The slot must not be copied, or the same memory would be freed twice.
    ~Slot() { std::free(value.data); }
    bool load(QVT_VARIANT&) { return true; }
    TaskBuffer* arg() { return &value; }
    void store(QVT_VARIANT& v) {
        v.vt = QVT_VT_BYTES;
        v.u.array.count = value.data ? value.size : 0;
        v.u.array.items = value.data;
        value = {};
    }
};

// Arrays read from a variant (empty variant: a null array).
template <class Item, uint16_t Vt, uint16_t Dir>
struct ArraySlot {
    static constexpr uint16_t vt = Vt, dir = Dir;
    static constexpr const char* objectType = nullptr;
    std::span<Item> value;
    bool load(QVT_VARIANT& v) {
        if (v.vt == QVT_VT_EMPTY) return true;
        // The element type must match exactly; arrays are not converted. A negative count, or a
        // positive count without items, is refused before a span is made from it.
        if (v.vt != Vt || v.u.array.count < 0 || (v.u.array.count > 0 && v.u.array.items == nullptr)) return false;
        // A present array of no items still reads as present.
        static Item none[1] = {};
        // With count 0 and null items the span points at the dummy element, so data() is not null;
        // an empty variant leaves data() null. A member can thus tell an empty list from an
        // omitted one.
        value = v.u.array.items ? std::span<Item>(static_cast<Item*>(v.u.array.items),
                                                   static_cast<size_t>(v.u.array.count))
                                : std::span<Item>(none, 0);
        return true;
    }
    std::span<Item> arg() { return value; }
    void store(QVT_VARIANT&) {}
};

template <>
struct Slot<TextArray> : ArraySlot<const char* const, QVT_VT_TEXT_ARRAY, In> {};
template <>
struct Slot<std::span<const int32_t>> : ArraySlot<const int32_t, QVT_VT_I4_ARRAY, In> {};
template <>
struct Slot<Bytes> : ArraySlot<const uint8_t, QVT_VT_BYTES, In> {};
// The member writes straight into the caller's array, so nothing is stored afterwards. As InOut is
// not Out, such a parameter in last place stays an explicit argument.
template <>
struct Slot<std::span<int16_t>> : ArraySlot<int16_t, QVT_VT_I2_ARRAY, InOut> {};
template <>
struct Slot<std::span<int32_t>> : ArraySlot<int32_t, QVT_VT_I4_ARRAY, InOut> {};

template <Interface I>
struct Slot<I*> {
    static constexpr uint16_t vt = QVT_VT_OBJECT, dir = In;
    static constexpr const char* objectType = I::kName;
    Ref<I> value;
    bool load(QVT_VARIANT& v) {
        // An empty variant and a null object both reach the member as a null pointer, so members
        // with object parameters must expect one.
        if (v.vt == QVT_VT_EMPTY || (v.vt == QVT_VT_OBJECT && v.u.object == nullptr)) return true;
        if (v.vt != QVT_VT_OBJECT) return false;
        void* p = nullptr;
        if (toUnknown(v.u.object)->QueryInterface(I::kIid, &p) != S_OK) return false;
        // QueryInterface in ObjectBase returns a Dispatch* as void*, so the pointer has to go back
        // through Dispatch* before it becomes I*. Adopting takes over the reference the query
        // added, without adding another.
        value = Ref<I>::adopt(static_cast<I*>(static_cast<Dispatch*>(p)));
        return true;
    }
    I* arg() { return value.get(); }
    void store(QVT_VARIANT&) {}
};

template <Interface I>
struct Slot<I**> {
    static constexpr uint16_t vt = QVT_VT_OBJECT, dir = Out;
    static constexpr const char* objectType = I::kName;
    I* value = nullptr;
    // Releases an object the member returned but store did not pass on. Store moves the reference
    // into the variant and nulls the pointer, so it is not released twice.
    ~Slot() {
        if (value) value->Release();
    }
    bool load(QVT_VARIANT&) { return true; }
    I** arg() { return &value; }
    void store(QVT_VARIANT& v) {
        v.vt = QVT_VT_OBJECT;
        v.u.object = toObject(value);
        value = nullptr;
    }
};

template <class... A>
constexpr bool lastIsOutput() {
    // An empty list is handled apart, because sizeof...(A) - 1 would wrap around.
    if constexpr (sizeof...(A) == 0) return false;
    else return Slot<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>::dir == Out;
}

// Matches non-const members that return int32_t and are not noexcept; a member of another shape
// cannot be bound.
template <class M>
struct MethodTraits;
template <class I, class... A>
struct MethodTraits<int32_t (I::*)(A...)> {
    using Owner = I;
    static constexpr size_t count = sizeof...(A);
    static constexpr bool returns = lastIsOutput<A...>();
    using Slots = std::tuple<Slot<A>...>;
};

template <auto M, size_t... K>
int32_t invokeWith(Dispatch& self, std::span<QVT_VARIANT> args, QVT_VARIANT* result, std::index_sequence<K...>) {
    using T = MethodTraits<decltype(M)>;
    // An output in last place is not among the caller's arguments. For IQvtValues::GetValue the
    // count is 2 and one argument is expected; a property get expects none, a property put one.
    constexpr size_t explicitArgs = T::returns ? T::count - 1 : T::count;
    if (args.size() != explicitArgs) return DISP_E_BADPARAMCOUNT;
    typename T::Slots slots;
    ScopedVariant returned;
    // Gives parameter k its variant: the caller's argument, or the local one for the return value.
    // With one explicit argument, k = 0 is args[0] and k = 1 is the local variant.
    auto variantOf = [&](size_t k) -> QVT_VARIANT& { return k < explicitArgs ? args[k] : *returned; };
    // Loads from left to right and stops at the first refusal. The member has not run and no
    // output has been written then; the slots' destructors release what was already loaded.
    const bool loaded = (std::get<K>(slots).load(variantOf(K)) && ...);
    if (!loaded) return DISP_E_TYPEMISMATCH;
    // Unchecked at run time: self must really implement the member's interface. ObjectBase ensures
    // this by looking members up in the table of its own interface.
    auto& object = static_cast<typename T::Owner&>(self);
    // The status is not tested before the outputs are stored, so they are replaced even when the
    // member fails.
    const int32_t status = (object.*M)(std::get<K>(slots).arg()...);
    auto storeOut = [&](auto& slot, size_t k) {
        if (slot.dir != Out) return;
        QVT_VARIANT& v = variantOf(k);
        // Outputs do not clear their target themselves, so the old contents are released here.
        // This has to follow the call and not precede it, since borrowed inputs point into the
        // caller's variants.
        clearVariant(v);
        slot.store(v);
    };
    (storeOut(std::get<K>(slots), K), ...);
    (void)storeOut;  // members without parameters
    // Moves the return value out and resets the local variant, so that it is not released twice.
    // With a null result the local variant keeps the value and cleans it up. For a member without
    // a return value, result is left untouched.
    if (T::returns && result != nullptr) {
        clearVariant(*result);
        *result = *returned;
        initVariant(*returned);
    }
    return status;
}

// Has the signature of Invoker, so a member table can hold its address. The member is a template
// argument, which gives each bound member its own function.
template <auto M>
int32_t invoke(Dispatch& self, std::span<QVT_VARIANT> args, QVT_VARIANT* result) {
    using T = MethodTraits<decltype(M)>;
    return invokeWith<M>(self, args, result, std::make_index_sequence<T::count>{});
}

template <class... A>
void describe(std::array<QVT_PARAM_INFO, kMaxParams>& params, std::initializer_list<const char*> names,
              bool returns) {
    // The extra empty element keeps the array from having length zero when there are no
    // parameters.
    const QVT_PARAM_INFO infos[] = {{nullptr, Slot<A>::vt, Slot<A>::dir, Slot<A>::objectType}..., {}};
    size_t i = 0;
    for (const char* name : names) {
        // Extra names are ignored, and parameters beyond the last name keep their empty records.
        // Method names are checked during compilation by checkedId.
        if (i >= sizeof...(A)) break;
        params[i] = infos[i];
        params[i].name = name;
        ++i;
    }
    // Comes after the loop, which would otherwise overwrite the mark with plain Out.
    if (returns && sizeof...(A) > 0) params[sizeof...(A) - 1].direction = QVT_PARAM_RETVAL;
}

// Takes the parameter types out of the member pointer's type, so that describe can be called with
// them.
template <class M>
struct Describer;
template <class I, class... A>
struct Describer<int32_t (I::*)(A...)> {
    static void run(std::array<QVT_PARAM_INFO, kMaxParams>& params, std::initializer_list<const char*> names,
                    bool returns) {
        describe<A...>(params, names, returns);
    }
};

// True when `names` are the names of the parameters in `params`, a parameter
// list as written ("(Text tagName, int32_t* result)").
consteval bool sameParameterNames(const char* params, std::initializer_list<const char*> names) {
    const auto identifier = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    const char* const* name = names.begin();
    const char* p = params + 1;  // past the '('
    for (;;) {
        const char* start = p;
        // Depth counts open angle brackets and parentheses, so a comma or ')' within a type does
        // not end the parameter.
        for (int depth = 0; depth > 0 || (*p != ',' && *p != ')'); ++p) {
            if (*p == '<' || *p == '(') ++depth;
            if (*p == '>' || *p == ')') --depth;
        }
        const char* end = p;
        while (end > start && end[-1] == ' ') --end;
        // Walks back from the end to find the last identifier: "IQvtValue** value" gives "value".
        const char* word = end;
        while (word > start && identifier(word[-1])) --word;
        // No identifier is found for "()", which therefore matches an empty list of names.
        if (word != end) {
            if (name == names.end()) return false;
            const char* n = *name++;
            for (; word != end; ++word, ++n)
                if (*n != *word) return false;
            // Refuses a listed name that merely begins with the parameter's name, such as "values"
            // for value.
            if (*n != '\0') return false;
        }
        // At the closing parenthesis the listed names must be used up too, so a surplus name
        // fails.
        if (*p == ')') return name == names.end();
        ++p;
    }
}

// The id of a member whose parameter names are those of its parameters;
// anything else stops the compilation here.
consteval int32_t checkedId(int32_t id, const char* params, std::initializer_list<const char*> names) {
    // A throw cannot be part of a constant expression, and a consteval function must yield one, so
    // reaching it is a compile error and not an exception.
    if (!sameParameterNames(params, names)) throw "the parameter names differ from the parameters";
    return id;
}

}  // namespace binding

// A member table entry. `names` names the parameters in order.
template <auto M>
Member bind(int32_t id, int32_t kind, const char* name, std::initializer_list<const char*> names = {}) {
    using T = binding::MethodTraits<decltype(M)>;
    // The parameter records sit in an array of fixed size, 12 entries, which describe fills
    // without a bounds check of its own.
    static_assert(T::count <= kMaxParams);
    Member m{id, kind, name, static_cast<int32_t>(T::count), {}, &binding::invoke<M>};
    // Fills the records after the entry is made with empty ones; paramCount tells a reader how
    // many of them count.
    binding::Describer<decltype(M)>::run(m.params, names, T::returns);
    return m;
}

}  // namespace plantlink::automation
