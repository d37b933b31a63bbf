#pragma once
// Running a program under libfaketime's clock (Debian's faketime package):
// the library's path, and the environment entries that start the program's
// clock at a given moment and let it run on from there, or that let the
// test set the clock while the program runs.
#include <string>
#include <vector>

namespace platform::testing {

// Empty when libfaketime is not installed.
std::string fakeTimeLibrary();

// "NAME=value" entries for a clock given in libfaketime's form
// ("@2026-12-16 00:00:40" starts there and runs on).
std::vector<std::string> fakeClock(const std::string& faketime);

// "NAME=value" entries for a clock that runs on from what `file` says,
// which setFakeClock writes; a program sees a new setting within a second.
std::vector<std::string> settableFakeClock(const std::string& file);

// Makes the clocks of the programs under settableFakeClock(file) show the
// local time `moment` ("2026-12-16 00:00:54") now and run on from there;
// false when `moment` is not such a time or the file cannot be written.
bool setFakeClock(const std::string& file, const std::string& moment);

}  // namespace platform::testing
