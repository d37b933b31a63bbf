/*
 * Saves a variable's old value, changes it, and restores or unsets it on destruction.
 */
#include "platform/testing/scoped_environment.h"

#include <sys/stat.h>

#include <cstdlib>

namespace platform::testing {

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // Copied before the change, because setenv may invalidate getenv's pointer.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (old_)
        ::setenv(name_.c_str(), old_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

PrivateRuntimeDirectory::PrivateRuntimeDirectory() {
    if (!directory_.created()) return;
    ::chmod(directory_.path().c_str(), 0700);
    // Declared after directory_, variable_ is destroyed first, so the variable never names a
    // removed directory.
    variable_ = std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", directory_.path().c_str());
}

}  // namespace platform::testing
