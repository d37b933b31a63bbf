#include "platform/testing/memory_scan.h"

#include <cstdio>
#include <cstring>

// The scan reads freed blocks and red zones on purpose: not through the
// address sanitizer's checks.
#if defined(__clang__) || defined(__GNUC__)
#define SW_UNCHECKED_READS __attribute__((no_sanitize_address))
#else
#define SW_UNCHECKED_READS
#endif

namespace platform::testing {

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
        if (to - from > (1ul << 30) || std::strstr(line, "[vvar") != nullptr) continue;
        const auto* begin = reinterpret_cast<const unsigned char*>(from);
        const size_t length = to - from;
        for (size_t i = 0; i + needle.size() <= length; ++i)
            if (needle.matches(begin + i)) ++found;
    }
    std::fclose(maps);
    return found;
}

}  // namespace platform::testing
