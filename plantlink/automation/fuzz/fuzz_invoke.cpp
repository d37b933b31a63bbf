// Fuzz target: late-bound calls through the C interface as a foreign caller
// (Python among them) makes them. The input is a script of steps:
//   u8 step: low 3 bits 0 -> create an object of class (next u8 % 9),
//            otherwise call a member: u8 object, u8 member index, u8 shape
//            (bit 0-1: 0 -> the member's own kind, else a kind from the
//            input; bit 2-3: 0 -> one argument too few, 1 -> one too many;
//            bit 4-5: 0 -> every input argument of another variant type)
//   then, per argument, the bytes its variant is made of (see argument()).
// Objects returned by calls are kept (up to eight) and passed back as
// object arguments. A client is never connected: it would reach out to
// whatever the input names. Making a client costs more than all its calls
// (a day of batch records, cache tables of fixed size), so one client serves
// every input: what it keeps from one input to the next is its server list.
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qvtauto.h"

namespace {

constexpr const char* kClasses[] = {"PLANTLINK.QvtClient",     "PLANTLINK.QvtVersion", "PLANTLINK.QvtServerInfo",
                                    "Plantlink.QvtTagItem",    "Plantlink.QvtTagItems", "PLANTLINK.QvtValues",
                                    "PLANTLINK.QvtValue",      "Plantlink.QvtSOE",      "Plantlink.QvtConnectArg"};
constexpr size_t kMaxObjects = 8;

class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Mostly small numbers, now and then a bound of the layer (batch sizes,
    // a day of seconds, the extremes of the types the members narrow to).
    int64_t number() {
        static constexpr int64_t kEdges[] = {-2147483648LL, -32769, -32768, -1, 0, 1, 15, 16, 79, 80,
                                             255, 256, 511, 512, 513, 1000, 32767, 65535, 86400, 100000};
        const uint8_t b = byte();
        if (b < 0xC0) return static_cast<int64_t>(b) - 0x20;
        return kEdges[(b - 0xC0) % (sizeof kEdges / sizeof kEdges[0])];
    }
    // Numbers that no int32 or int16 parameter takes (the narrowing must
    // refuse them). Counts that an int32 could hold but memory cannot
    // (a value array of two thousand million records) are left out: the
    // allocation is refused, which the fuzzer would count as running out.
    int64_t wide() {
        static constexpr int64_t kWide[] = {INT64_MIN, INT64_MIN + 1, -2147483649LL, 2147483648LL, 4294967296LL,
                                            INT64_MAX};
        return kWide[byte() % 6];
    }
    double wideReal() {
        static constexpr double kWide[] = {-1e300, -2147483649.0, 2147483648.0, 1e300, 0.5, -0.5, 1e-300};
        const uint8_t b = byte();
        if (b % 9 == 7) return std::numeric_limits<double>::quiet_NaN();
        if (b % 9 == 8) return std::numeric_limits<double>::infinity();
        return kWide[b % 9];
    }
    // A text without NUL. It may be read as a number (a count among them),
    // so it holds at most five digits and no exponent after a digit, for
    // the reason wide() gives.
    std::string text() {
        const size_t n = byte() % 48;
        std::string s;
        int digits = 0;
        for (size_t i = 0; i < n && !done(); ++i) {
            char c = static_cast<char>(byte());
            const bool digit = c >= '0' && c <= '9';
            if (c == 0 || (digit && ++digits > 5) ||
                ((c == 'e' || c == 'E' || c == 'x' || c == 'X') && digits > 0))
                c = '_';
            s.push_back(c);
        }
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void fillArray(Script& in, QVT_VARIANT& v, uint16_t vt, size_t count) {
    if (qvt_variant_set_array(&v, vt, nullptr, static_cast<int32_t>(count)) != QVT_S_OK) return;
    for (size_t i = 0; i < count; ++i) {
        switch (vt) {
        case QVT_VT_BYTES: static_cast<uint8_t*>(v.u.array.items)[i] = in.byte(); break;
        case QVT_VT_I2_ARRAY: static_cast<int16_t*>(v.u.array.items)[i] = static_cast<int16_t>(in.number()); break;
        case QVT_VT_I4_ARRAY: static_cast<int32_t*>(v.u.array.items)[i] = static_cast<int32_t>(in.number()); break;
        case QVT_VT_TEXT_ARRAY:
            if (in.byte() % 8 != 0) {
                const std::string s = in.text();
                auto* copy = static_cast<char*>(qvt_mem_alloc(s.size() + 1));
                std::memcpy(copy, s.c_str(), s.size() + 1);
                static_cast<char**>(v.u.array.items)[i] = copy;
            }
            break;
        default: break;
        }
    }
}

// A variant of type vt made from the input.
void argument(Script& in, QVT_VARIANT& v, uint16_t vt, const std::vector<QVT_OBJECT*>& objects) {
    switch (vt) {
    case QVT_VT_EMPTY: break;
    case QVT_VT_BOOL: v.vt = vt, v.u.boolean = static_cast<int16_t>(in.byte() % 3); break;
    case QVT_VT_I2: v.vt = vt, v.u.i2 = static_cast<int16_t>(in.number()); break;
    case QVT_VT_I4: v.vt = vt, v.u.i4 = static_cast<int32_t>(in.number()); break;
    case QVT_VT_I8: v.vt = vt, v.u.i8 = in.byte() % 8 ? in.number() : in.wide(); break;
    case QVT_VT_R4: v.vt = vt, v.u.r4 = static_cast<float>(in.number()) + static_cast<float>(in.byte()) / 256.0f; break;
    case QVT_VT_R8:
        v.vt = vt, v.u.r8 = in.byte() % 8 ? static_cast<double>(in.number()) + in.byte() / 256.0 : in.wideReal();
        break;
    case QVT_VT_TEXT:
        if (in.byte() % 8 == 0)
            qvt_variant_set_text(&v, nullptr);
        else
            qvt_variant_set_text(&v, in.text().c_str());
        break;
    case QVT_VT_OBJECT:
        v.vt = vt;
        v.u.object = objects.empty() || in.byte() % 8 == 0 ? nullptr : objects[in.byte() % objects.size()];
        qvt_obj_addref(v.u.object);
        break;
    default: fillArray(in, v, vt, in.byte() % 24); break;
    }
}

bool isConnect(QVT_OBJECT* object, const QVT_MEMBER_INFO& m) {
    const char* name = nullptr;
    qvt_obj_class(object, nullptr, &name);
    return std::strcmp(name, "QvtClient") == 0 && std::strcmp(m.name, "Connect") == 0;
}

void keep(std::vector<QVT_OBJECT*>& objects, QVT_VARIANT& v) {
    if (v.vt == QVT_VT_OBJECT && v.u.object != nullptr && objects.size() < kMaxObjects) {
        qvt_obj_addref(v.u.object);
        objects.push_back(v.u.object);
    }
}

void call(Script& in, std::vector<QVT_OBJECT*>& objects) {
    QVT_OBJECT* object = objects[in.byte() % objects.size()];
    int32_t count = 0;
    qvt_obj_member_count(object, &count);
    QVT_MEMBER_INFO m{};
    if (count <= 0 || qvt_obj_member_info(object, in.byte() % count, &m) != QVT_S_OK || isConnect(object, m)) return;
    const uint8_t shape = in.byte();
    int32_t kind = m.kind;
    if ((shape & 3) != 0) kind = in.byte() % 8;
    size_t n = 0;
    for (int32_t k = 0; k < m.paramCount; ++k) n += m.params[k].direction != QVT_PARAM_RETVAL;
    if ((shape >> 2 & 3) == 0 && n > 0) --n;
    if ((shape >> 2 & 3) == 1) ++n;
    const bool otherTypes = (shape >> 4 & 3) == 0;

    std::vector<QVT_VARIANT> args(n);
    for (size_t i = 0; i < n; ++i) {
        qvt_variant_init(&args[i]);
        const bool declared = i < static_cast<size_t>(m.paramCount);
        const uint16_t direction = declared ? m.params[i].direction : uint16_t{QVT_PARAM_IN};
        if (direction == QVT_PARAM_OUT || direction == QVT_PARAM_RETVAL) continue;
        uint16_t vt = declared ? m.params[i].vt : uint16_t{QVT_VT_I4};
        if (otherTypes && direction == QVT_PARAM_IN) vt = in.byte() % 13;
        argument(in, args[i], vt, objects);
    }
    QVT_VARIANT result;
    qvt_variant_init(&result);
    qvt_obj_invoke(object, m.id, kind, args.data(), static_cast<int32_t>(n), &result);
    keep(objects, result);
    for (auto& a : args) {
        keep(objects, a);
        qvt_variant_clear(&a);
    }
    qvt_variant_clear(&result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Script in(data, size);
    std::vector<QVT_OBJECT*> objects;
    for (int steps = 0; !in.done() && steps < 200; ++steps) {
        const uint8_t step = in.byte();
        if ((step & 7) == 0 || objects.empty()) {
            static QVT_OBJECT* const client = [] {
                QVT_OBJECT* c = nullptr;
                qvt_obj_create(kClasses[0], &c);
                return c;
            }();
            const size_t which = in.byte() % 9;
            QVT_OBJECT* o = nullptr;
            if (objects.size() >= kMaxObjects) continue;
            if (which == 0) {
                qvt_obj_addref(client);
                objects.push_back(client);
            } else if (qvt_obj_create(kClasses[which], &o) == QVT_S_OK) {
                objects.push_back(o);
            }
            continue;
        }
        call(in, objects);
    }
    for (QVT_OBJECT* o : objects) qvt_obj_release(o);
    return 0;
}
