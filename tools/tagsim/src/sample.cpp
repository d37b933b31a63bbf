#include "tools/tagsim/src/sample.h"

#include <cmath>
#include <limits>

namespace tagsim {

double toDouble(int type, const uint8_t* raw) {
    switch (type) {
    case dtDigital:
    case dtInt32: {
        int32_t v;
        std::memcpy(&v, raw, 4);
        return v;
    }
    case dtFloat32: {
        float v;
        std::memcpy(&v, raw, 4);
        return v;
    }
    case dtInt64: {
        int64_t v;
        std::memcpy(&v, raw, 8);
        return static_cast<double>(v);
    }
    case dtFloat64: {
        double v;
        std::memcpy(&v, raw, 8);
        return v;
    }
    default:
        return 0;
    }
}

int64_t toInt64(int type, const uint8_t* raw) {
    // Read directly, as a double keeps 53 bits exactly: 9007199254740993 would come back as
    // 9007199254740992.
    if (type == dtInt64) {
        int64_t v;
        std::memcpy(&v, raw, 8);
        return v;
    }
    const double d = toDouble(type, raw);
    if (!std::isfinite(d)) return 0;
    // Casting a double beyond the int64 range is undefined, so values from 9.2e18 on, just under
    // 2^63, are pinned to the limit.
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

namespace {
int32_t clampInt32(double d) {
    if (!std::isfinite(d)) return 0;
    if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}
}  // namespace

void fromDouble(int type, double v, uint8_t* raw) {
    // Clearing all 8 bytes leaves zeros above a 4-byte value, and a zero slot for a type not
    // listed.
    std::memset(raw, 0, 8);
    switch (type) {
    case dtDigital:
    case dtInt32: {
        const int32_t i = clampInt32(v);
        std::memcpy(raw, &i, 4);
        break;
    }
    case dtFloat32: {
        const float f = static_cast<float>(v);
        std::memcpy(raw, &f, 4);
        break;
    }
    case dtInt64: {
        int64_t i = 0;
        if (std::isfinite(v)) i = v >= 9.2e18 ? std::numeric_limits<int64_t>::max()
                                 : v <= -9.2e18 ? std::numeric_limits<int64_t>::min()
                                                : static_cast<int64_t>(v);
        std::memcpy(raw, &i, 8);
        break;
    }
    case dtFloat64:
        std::memcpy(raw, &v, 8);
        break;
    default:
        break;
    }
}

void convertRaw(int fromType, const uint8_t* from, int toType, uint8_t* to) {
    if (fromType == toType) {
        std::memmove(to, from, 8);
        return;
    }
    if (toType == dtInt64) {
        const int64_t v = toInt64(fromType, from);
        std::memcpy(to, &v, 8);
        return;
    }
    // Keeps the low 32 bits: 4294967297 becomes 1, where the way through double would pin it to
    // 2147483647.
    if ((toType == dtInt32 || toType == dtDigital) && fromType == dtInt64) {
        int64_t v;
        std::memcpy(&v, from, 8);
        const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(v));
        std::memset(to, 0, 8);
        std::memcpy(to, &low, 4);
        return;
    }
    uint8_t tmp[8];
    fromDouble(toType, toDouble(fromType, from), tmp);
    std::memcpy(to, tmp, 8);
}

}  // namespace tagsim
