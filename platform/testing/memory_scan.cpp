#include "platform/testing/memory_scan.h"

#include <cstdio>
#include <cstring>

#include "platform/testing/address_sanitizer.h"

// The scan reads freed blocks and red zones on purpose: not through the
// address sanitizer's checks.
#if defined(__clang__) || defined(__GNUC__)
#define SW_UNCHECKED_READS __attribute__((no_sanitize_address))
#else
#define SW_UNCHECKED_READS
#endif

#ifdef SW_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace platform::testing {
namespace {

// The address sanitizer's shadow memory holds its marks of other memory,
// never data; its low part (256 MiB) is a private writable mapping too.
bool isShadowMemory(unsigned long from, unsigned long to) {
#ifdef SW_ADDRESS_SANITIZER
    size_t scale = 0, offset = 0;
    __asan_get_shadow_mapping(&scale, &offset);
    constexpr unsigned long kTopOfUserSpace = 0x7ffffffffffful;
    // The mapping of the low shadow begins a page before the shadow itself.
    return from < (kTopOfUserSpace >> scale) + offset && to > offset;
#else
    (void)from;
    (void)to;
    return false;
#endif
}

}  // namespace

MaskedNeedle::MaskedNeedle(std::string_view plain) : masked_(plain) {
    for (char& c : masked_) c = static_cast<char>(static_cast<unsigned char>(c) ^ kMask);
}

SW_UNCHECKED_READS bool MaskedNeedle::matches(const unsigned char* at) const {
    for (size_t i = 0; i < masked_.size(); ++i)
        if ((at[i] ^ kMask) != static_cast<unsigned char>(masked_[i])) return false;
    return true;
}

SW_UNCHECKED_READS size_t countInWritableMemory(const MaskedNeedle& needle) {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr || needle.size() == 0) {
        if (maps) std::fclose(maps);
        return 0;
    }
    size_t found = 0;
    char line[512];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long from = 0, to = 0;
        char permissions[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &from, &to, permissions) != 3) continue;
        if (permissions[0] != 'r' || permissions[1] != 'w' || permissions[3] != 'p') continue;
        if (to - from > (1ul << 30) || isShadowMemory(from, to) || std::strstr(line, "[vvar") != nullptr) continue;
        const auto* begin = reinterpret_cast<const unsigned char*>(from);
        const size_t length = to - from;
        // The first byte alone decides for almost every place.
        const unsigned char first = needle.maskedByte(0);
        const size_t size = needle.size();
        for (size_t i = 0; i + size <= length; ++i)
            if ((begin[i] ^ MaskedNeedle::kMask) == first && needle.matches(begin + i)) ++found;
    }
    std::fclose(maps);
    return found;
}

}  // namespace platform::testing
