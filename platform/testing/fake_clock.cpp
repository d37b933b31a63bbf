#include "platform/testing/fake_clock.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/testing/child_program.h"

namespace platform::testing {
namespace {

// The entries every faked clock needs besides its setting.
std::vector<std::string> underFakeTime(std::vector<std::string> setting) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    setting.insert(setting.begin(), "LD_PRELOAD=" + fakeTimeLibrary());
    setting.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    // libfaketime comes before the sanitizer runtime in a sanitized build.
    setting.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0");
    return setting;
}

}  // namespace

std::string fakeTimeLibrary() {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                             "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1"})
        if (std::filesystem::exists(path)) return path;
    return {};
}

std::vector<std::string> fakeClock(const std::string& faketime) {
    // A program restarted under it goes on with the faked clock instead of
    // starting from the same moment again.
    return underFakeTime({"FAKETIME=" + faketime, "FAKETIME_DONT_RESET=1"});
}

std::vector<std::string> settableFakeClock(const std::string& file) {
    return underFakeTime({"FAKETIME_TIMESTAMP_FILE=" + file, "FAKETIME_CACHE_DURATION=1"});
}

bool setFakeClock(const std::string& file, const std::string& moment) {
    std::tm local{};
    const char* end = strptime(moment.c_str(), "%Y-%m-%d %H:%M:%S", &local);
    if (end == nullptr || *end != '\0') return false;
    local.tm_isdst = -1;
    const std::time_t wanted = std::mktime(&local);
    if (wanted == static_cast<std::time_t>(-1)) return false;
    // An offset from the real clock (seconds), so that the clock runs on.
    const long long offset = static_cast<long long>(wanted) - static_cast<long long>(std::time(nullptr));
    return writeFileAtomically(file, (offset < 0 ? "" : "+") + std::to_string(offset) + "\n");
}

}  // namespace platform::testing
