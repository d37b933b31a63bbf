#pragma once
// Running a program under libfaketime's clock (Debian's faketime package):
// the library's path, and the environment entries that start the program's
// clock at a given moment and let it run on from there.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::testing {

// Empty when libfaketime is not installed.
inline std::string fakeTimeLibrary() {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                             "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1"})
        if (std::filesystem::exists(path)) return path;
    return {};
}

// "NAME=value" entries for a clock given in libfaketime's form
// ("@2026-12-16 00:00:40" starts there and runs on).
inline std::vector<std::string> fakeClock(const std::string& faketime) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {"LD_PRELOAD=" + fakeTimeLibrary(), "FAKETIME=" + faketime,
            // A program restarted under it goes on with the faked clock
            // instead of starting from the same moment again.
            "FAKETIME_DONT_RESET=1", "FAKETIME_DONT_FAKE_MONOTONIC=1",
            // libfaketime comes before the sanitizer runtime in a sanitized build.
            std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"};
}

}  // namespace platform::testing
