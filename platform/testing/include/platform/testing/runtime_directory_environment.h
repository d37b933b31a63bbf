// For test programs that make lock files: a runtime directory of the
// program's own for all its tests, so that the files go with it. Register
// once per program:
//   [[maybe_unused]] auto* const g_runtime =
//       ::testing::AddGlobalTestEnvironment(new platform::testing::RuntimeDirectoryEnvironment);
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/scoped_environment.h"

namespace platform::testing {

class RuntimeDirectoryEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        directory_ = std::make_unique<PrivateRuntimeDirectory>();
        ASSERT_TRUE(directory_->created());
    }
    void TearDown() override { directory_.reset(); }

private:
    std::unique_ptr<PrivateRuntimeDirectory> directory_;
};

}  // namespace platform::testing
