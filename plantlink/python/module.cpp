// _plantlink: the automation objects of libplantlink.so for Python, through
// their C interface. Python values become variants by the member's declared
// parameter kinds and come back the same way; the package around it
// (plantlink/__init__.py) turns the member tables into Python classes.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qvtauto.h"

namespace py = pybind11;

namespace {

// One reference to an object of the library.
class Object {
public:
    // Takes over a reference the caller already holds and adds none. The destructor gives back
    // exactly that one, so a borrowed pointer needs qvt_obj_addref before it is wrapped here.
    explicit Object(QVT_OBJECT* p) : p_(p) {}
    // A copy would release the same single reference a second time.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() {
        if (p_) qvt_obj_release(p_);
    }
    QVT_OBJECT* get() const { return p_; }

private:
    QVT_OBJECT* p_;
};

// Variants owned for the duration of a call.
class Variants {
public:
    // Every element is initialised before any is filled, so the destructor can clear them all even
    // when converting the arguments stops halfway. The vector is never resized, which keeps the
    // pointer from data() valid during a call.
    explicit Variants(size_t n) : v_(n) {
        for (auto& v : v_) qvt_variant_init(&v);
    }
    ~Variants() {
        for (auto& v : v_) qvt_variant_clear(&v);
    }
    Variants(const Variants&) = delete;
    Variants& operator=(const Variants&) = delete;
    QVT_VARIANT& operator[](size_t i) { return v_[i]; }
    QVT_VARIANT* data() { return v_.data(); }
    size_t size() const { return v_.size(); }

private:
    std::vector<QVT_VARIANT> v_;
};

// On success text points into the UTF-8 form cached by the str object itself, so it is usable only
// while that object lives; copyText makes the lasting copy.
bool textOf(py::handle o, const char*& text, Py_ssize_t& size) {
    text = PyUnicode_AsUTF8AndSize(o.ptr(), &size);
    if (text == nullptr) {
        // A str with a lone surrogate has no UTF-8 form and raises. Failure is reported by the
        // return value here, so the pending Python error must not stay set.
        PyErr_Clear();
        return false;
    }
    // A text with a NUL inside would be cut short: refused instead.
    return std::memchr(text, 0, static_cast<size_t>(size)) == nullptr;
}

// The copy goes into a variant that qvt_variant_clear later cleans up, hence the library's
// allocator instead of new. An empty str becomes one NUL byte, not a null pointer, so it stays
// distinct from None.
char* copyText(const char* text, Py_ssize_t size) {
    auto* p = static_cast<char*>(qvt_mem_alloc(static_cast<size_t>(size) + 1));
    if (p == nullptr) throw std::bad_alloc();
    std::memcpy(p, text, static_cast<size_t>(size));
    p[size] = 0;
    return p;
}

// Converts into a temporary vector first, so v is untouched when an item is refused. Items must be
// ints that fit Int: 300 is refused for uint8_t and 40000 for int16_t, never truncated. A bool
// passes as 0 or 1 because Python's bool is a subclass of int.
template <class Int>
bool intArray(py::sequence items, uint16_t vt, QVT_VARIANT& v) {
    const size_t n = items.size();
    std::vector<Int> values(n);
    for (size_t i = 0; i < n; ++i) {
        py::handle item = items[i];
        if (!PyLong_Check(item.ptr())) return false;
        int overflow = 0;
        const long long x = PyLong_AsLongLongAndOverflow(item.ptr(), &overflow);
        // Beyond 64 bits the conversion returns -1 and sets only the overflow flag, so the range
        // test alone would let such a number through as -1.
        if (overflow != 0 || x < std::numeric_limits<Int>::min() || x > std::numeric_limits<Int>::max()) return false;
        values[i] = static_cast<Int>(x);
    }
    return qvt_variant_set_array(&v, vt, values.data(), static_cast<int32_t>(n)) == QVT_S_OK;
}

bool textArray(py::sequence items, QVT_VARIANT& v) {
    const size_t n = items.size();
    // The array is created in the variant before its texts are copied. If a later item is refused
    // or copyText throws, the texts copied so far already belong to v and go with it.
    if (qvt_variant_set_array(&v, QVT_VT_TEXT_ARRAY, nullptr, static_cast<int32_t>(n)) != QVT_S_OK) return false;
    auto** texts = static_cast<char**>(v.u.array.items);
    for (size_t i = 0; i < n; ++i) {
        py::handle item = items[i];
        // None leaves its slot as created; in the other direction toPython turns a null slot into
        // None.
        if (item.is_none()) continue;
        const char* text = nullptr;
        Py_ssize_t size = 0;
        if (!PyUnicode_Check(item.ptr()) || !textOf(item, text, size)) return false;
        texts[i] = copyText(text, size);
    }
    return true;
}

// A Python value as a variant for a parameter declared as `vt`; false when
// it has no such form.
bool toVariant(py::handle o, uint16_t vt, QVT_VARIANT& v) {
    // None leaves the variant as initialised, which is also how callers pass the place of an
    // output.
    if (o.is_none()) return true;
    if (py::isinstance<Object>(o)) {
        v.vt = QVT_VT_OBJECT;
        v.u.object = o.cast<Object&>().get();
        // The variant gets its own reference, since clearing it must not use up the one held by
        // the Python wrapper.
        qvt_obj_addref(v.u.object);
        return true;
    }
    // Must come before the int test: True also passes PyLong_Check and would arrive as the number
    // 1.
    if (PyBool_Check(o.ptr())) {
        v.vt = QVT_VT_BOOL;
        v.u.boolean = o.ptr() == Py_True ? 1 : 0;
        return true;
    }
    if (PyLong_Check(o.ptr())) {
        int overflow = 0;
        const long long x = PyLong_AsLongLongAndOverflow(o.ptr(), &overflow);
        if (overflow != 0) return false;
        // Scalars take their widest form whatever vt says: 5 becomes an I8 even for a parameter
        // declared I4. The declared kind is consulted only for lists and tuples.
        v.vt = QVT_VT_I8;
        v.u.i8 = x;
        return true;
    }
    if (PyFloat_Check(o.ptr())) {
        v.vt = QVT_VT_R8;
        v.u.r8 = PyFloat_AsDouble(o.ptr());
        return true;
    }
    if (PyUnicode_Check(o.ptr())) {
        const char* text = nullptr;
        Py_ssize_t size = 0;
        if (!textOf(o, text, size)) return false;
        v.vt = QVT_VT_TEXT;
        v.u.text = copyText(text, size);
        return true;
    }
    if (PyBytes_Check(o.ptr()) || PyByteArray_Check(o.ptr()) || PyMemoryView_Check(o.ptr())) {
        // Gives one contiguous bytes object for all three types. It fails with a Python error for
        // a released memoryview, for example, and that error is cleared below.
        const auto bytes = py::reinterpret_steal<py::object>(PyBytes_FromObject(o.ptr()));
        char* data = nullptr;
        Py_ssize_t size = 0;
        if (!bytes || PyBytes_AsStringAndSize(bytes.ptr(), &data, &size) != 0) {
            PyErr_Clear();
            return false;
        }
        return qvt_variant_set_array(&v, QVT_VT_BYTES, data, static_cast<int32_t>(size)) == QVT_S_OK;
    }
    if (PyList_Check(o.ptr()) || PyTuple_Check(o.ptr())) {
        const auto items = py::reinterpret_borrow<py::sequence>(o);
        // The items alone do not tell the element width, so the declared kind decides. Any other
        // kind means texts: [1, 2] for an undeclared parameter is refused because its items are
        // not str.
        switch (vt) {
        case QVT_VT_I2_ARRAY: return intArray<int16_t>(items, vt, v);
        case QVT_VT_I4_ARRAY: return intArray<int32_t>(items, vt, v);
        case QVT_VT_BYTES: return intArray<uint8_t>(items, vt, v);
        default: return textArray(items, v);
        }
    }
    return false;
}

// Takes the variant by non-const reference because an object is moved out of it; everything else
// is copied. Texts here are read as UTF-8, unlike those in value records, and a malformed one
// throws.
py::object toPython(QVT_VARIANT& v) {
    switch (v.vt) {
    case QVT_VT_BOOL: return py::bool_(v.u.boolean != 0);
    case QVT_VT_I2: return py::int_(v.u.i2);
    case QVT_VT_I4: return py::int_(v.u.i4);
    case QVT_VT_I8: return py::int_(v.u.i8);
    case QVT_VT_R4: return py::float_(static_cast<double>(v.u.r4));
    case QVT_VT_R8: return py::float_(v.u.r8);
    case QVT_VT_TEXT: return v.u.text ? py::object(py::str(v.u.text)) : py::none();
    case QVT_VT_OBJECT: {
        if (v.u.object == nullptr) return py::none();
        // The variant's reference passes to the Python object.
        QVT_OBJECT* p = std::exchange(v.u.object, nullptr);
        // Marked empty so that the later clear does not release the reference just handed over.
        // Converting the same variant again gives None.
        v.vt = QVT_VT_EMPTY;
        return py::cast(new Object(p), py::return_value_policy::take_ownership);
    }
    case QVT_VT_BYTES:
        return py::bytes(static_cast<const char*>(v.u.array.items), static_cast<size_t>(v.u.array.count));
    case QVT_VT_TEXT_ARRAY: {
        py::list out;
        auto** texts = static_cast<char**>(v.u.array.items);
        for (int32_t i = 0; i < v.u.array.count; ++i)
            out.append(texts[i] ? py::object(py::str(texts[i])) : py::none());
        return out;
    }
    case QVT_VT_I2_ARRAY: {
        py::list out;
        for (int32_t i = 0; i < v.u.array.count; ++i) out.append(static_cast<int16_t*>(v.u.array.items)[i]);
        return out;
    }
    case QVT_VT_I4_ARRAY: {
        py::list out;
        for (int32_t i = 0; i < v.u.array.count; ++i) out.append(static_cast<int32_t*>(v.u.array.items)[i]);
        return out;
    }
    default: return py::none();
    }
}

// Text of the core (GBK) for Python, bad bytes replaced.
py::object gbkText(const char* bytes, size_t n) {
    // The length is passed explicitly, so no terminating NUL is needed.
    PyObject* s = PyUnicode_Decode(bytes, static_cast<Py_ssize_t>(n), "gbk", "replace");
    if (s == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(s);
}

// Picks the union member by the record's type and ignores its error field. A negative length
// counts as 0, a null string or blob gives an empty value, and dtVoid or an unknown type gives
// None.
py::object valueOf(const t_value& v) {
    switch (v.type) {
    case dtDigital:
    case dtInt32: return py::int_(v.value.i32);
    case dtInt64: return py::int_(v.value.i64);
    case dtFloat32: return py::float_(static_cast<double>(v.value.f32));
    case dtFloat64: return py::float_(v.value.f64);
    case dtString:
        return v.value.str ? gbkText(v.value.str, static_cast<size_t>(std::max(v.length, 0))) : py::str("");
    case dtBlob:
        return py::bytes(reinterpret_cast<const char*>(v.value.blob), v.value.blob ? static_cast<size_t>(std::max(v.length, 0)) : 0);
    default: return py::none();
    }
}

// A text for a C call that ends at its first NUL: one inside it would cut it
// short (a path naming another file), so it is refused as open() refuses it.
const char* wholeText(const std::string& text) {
    if (text.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
    return text.c_str();
}

py::tuple create(const std::string& classOrProgId) {
    QVT_OBJECT* p = nullptr;
    const int32_t status = qvt_obj_create(wholeText(classOrProgId), &p);
    if (status != QVT_S_OK) return py::make_tuple(status, py::none());
    return py::make_tuple(status, py::cast(new Object(p), py::return_value_policy::take_ownership));
}

// Calls a member with args (one per parameter but the return value, None
// for outputs); vts: the declared kind of each; outputs: the positions to
// hand back. Returns (status, [outputs], return value).
py::tuple invoke(Object& self, int32_t id, int32_t kind, py::sequence args, std::vector<uint16_t> vts,
                 std::vector<size_t> outputs) {
    Variants variants(args.size());
    for (size_t i = 0; i < variants.size(); ++i) {
        // A vts list shorter than args is allowed: the remaining arguments count as undeclared,
        // which matters only for lists and tuples.
        const uint16_t vt = i < vts.size() ? vts[i] : uint16_t{QVT_VT_EMPTY};
        if (!toVariant(args[i], vt, variants[i]))
            return py::make_tuple(QVT_DISP_E_TYPEMISMATCH, py::list(), py::none());
    }
    // Lives outside Variants, so it has to be cleared by hand on both the normal and the throwing
    // path below.
    QVT_VARIANT result;
    qvt_variant_init(&result);
    int32_t status = 0;
    {
        // The call takes the call locks of the object and of its object
        // arguments: other threads may run meanwhile, and calls on the same
        // objects wait for this one.
        py::gil_scoped_release unlocked;
        status = qvt_obj_invoke(self.get(), id, kind, variants.data(), static_cast<int32_t>(variants.size()), &result);
    }
    py::list outs;
    py::object returned;
    try {
        // Outputs are converted whatever the status is. With args (5, None) and outputs [1], the
        // list holds just what the call left in the second variant; a position past the end gives
        // None.
        for (size_t position : outputs)
            outs.append(position < variants.size() ? toPython(variants[position]) : py::none());
        returned = toPython(result);
    } catch (...) {
        qvt_variant_clear(&result);
        throw;
    }
    qvt_variant_clear(&result);
    return py::make_tuple(status, outs, returned);
}

py::list members(Object& self) {
    int32_t count = 0;
    qvt_obj_member_count(self.get(), &count);
    py::list out;
    for (int32_t i = 0; i < count; ++i) {
        QVT_MEMBER_INFO m{};
        // A member without information is skipped, so a position in the returned list need not
        // equal the library's index. Callers should use the id in each tuple.
        if (qvt_obj_member_info(self.get(), i, &m) != QVT_S_OK) continue;
        py::list params;
        for (int32_t k = 0; k < m.paramCount; ++k) {
            const QVT_PARAM_INFO& p = m.params[k];
            params.append(py::make_tuple(p.name ? p.name : "", p.vt, p.direction,
                                         p.objectType ? py::object(py::str(p.objectType)) : py::none()));
        }
        out.append(py::make_tuple(m.id, m.kind, m.name, params));
    }
    return out;
}

std::string className(Object& self) {
    const char* name = nullptr;
    qvt_obj_class(self.get(), nullptr, &name);
    return name ? name : "";
}

// Every record of a value array made into a Python object by `make`, read
// under the array's call lock so that no other thread resizes it meanwhile.
// The interpreter lock stays held: nothing that holds the call lock waits
// for it.
template <class Make>
py::list eachRecord(Object& self, Make make) {
    struct Visit {
        Make& make;
        py::list out;
        std::exception_ptr failure;
    } visit{make, py::list(), nullptr};
    const auto visitor = [](void* context, const t_value* data, int32_t count) -> int32_t {
        auto& v = *static_cast<Visit*>(context);
        try {
            v.out = py::list(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) v.out[static_cast<size_t>(i)] = v.make(data[i]);
        } catch (...) {
            v.failure = std::current_exception();
        }
        return QVT_S_OK;
    };
    if (qvt_obj_values_visit(self.get(), visitor, &visit) != QVT_S_OK) throw py::type_error("not a value array");
    if (visit.failure) std::rethrow_exception(visit.failure);
    return std::move(visit.out);
}

// (time, quality, error, type, value) of every record of a value array.
py::list records(Object& self) {
    return eachRecord(self, [](const t_value& v) { return py::make_tuple(v.time, v.quality, v.error, v.type, valueOf(v)); });
}

// The value alone of every record.
py::list plainValues(Object& self) {
    return eachRecord(self, [](const t_value& v) { return valueOf(v); });
}

}  // namespace

PYBIND11_MODULE(_plantlink, m) {
    m.doc() = "plantlink automation objects (the C interface of libplantlink.so)";
    py::class_<Object>(m, "Object")
        .def("invoke", &invoke, py::arg("id"), py::arg("kind"), py::arg("args"), py::arg("vts"), py::arg("outputs"))
        .def("members", &members)
        .def("class_name", &className)
        .def("records", &records)
        .def("values", &plainValues)
        .def("same", [](Object& a, Object& b) { return a.get() == b.get(); });
    m.def("create", &create);
    m.def("status_name", [](int32_t status) { return std::string(qvt_status_name(status)); });
    m.def("version", [] { return QVT_GetVersion(); });
    m.def("register", [](const std::string& path, std::optional<std::string> library) {
        return qvt_register(wholeText(path), library ? wholeText(*library) : nullptr);
    }, py::arg("path"), py::arg("library") = py::none());
    m.def("unregister", [](const std::string& path) { return qvt_unregister(wholeText(path)); });
    m.attr("INVOKE_METHOD") = QVT_INVOKE_METHOD;
    m.attr("INVOKE_PROPERTYGET") = QVT_INVOKE_PROPERTYGET;
    m.attr("INVOKE_PROPERTYPUT") = QVT_INVOKE_PROPERTYPUT;
    m.attr("PARAM_IN") = QVT_PARAM_IN;
    m.attr("PARAM_OUT") = QVT_PARAM_OUT;
    m.attr("PARAM_INOUT") = QVT_PARAM_INOUT;
    m.attr("PARAM_RETVAL") = QVT_PARAM_RETVAL;
}
