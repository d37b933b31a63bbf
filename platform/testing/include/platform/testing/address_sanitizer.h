#pragma once
// SW_ADDRESS_SANITIZER is defined when this file is compiled with the
// address sanitizer (GCC and Clang say so in different ways).
#if defined(__SANITIZE_ADDRESS__)
#define SW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SW_ADDRESS_SANITIZER 1
#endif
#endif
