// Environment variables set for the time of a test (or of a test program).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/testing/temp_dir.h"

namespace platform::testing {

// Sets (or, with a null value, unsets) an environment variable and puts the
// old value back when it goes.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A runtime directory of the process's own ($XDG_RUNTIME_DIR, 0700), so that
// the lock files a test makes land there and go with it.
class PrivateRuntimeDirectory {
public:
    PrivateRuntimeDirectory();
    bool created() const { return directory_.created(); }
    const std::filesystem::path& path() const { return directory_.path(); }

private:
    TempDir directory_{"runtime"};
    std::unique_ptr<ScopedEnvironment> variable_;
};

}  // namespace platform::testing
