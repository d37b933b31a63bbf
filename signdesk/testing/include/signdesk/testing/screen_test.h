#pragma once
// Window tests: a test suite on one virtual X server of its own, a screen
// of Width x Height pixels, driven through `screen` as a user drives it.
#include <gtest/gtest.h>

#include <string>

#include "signdesk/app/virtual_display.h"
#include "signdesk/testing/x_session.h"

namespace signdesk::testing {

template <int Width, int Height>
class ScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display_ = app::VirtualDisplay::start(Width, Height, &startError_); }
    static void TearDownTestSuite() {
        if (display_) display_->stop();
        display_ = nullptr;
    }

    void SetUp() override {
        const std::string missing = missingTools({"xdotool", "import", "convert", "identify", "compare"});
        ASSERT_EQ(missing, "") << "tools missing (scripts/setup installs them)";
        ASSERT_TRUE(display_) << "no virtual display: " << startError_;
        screen = XSession(display_->name(), pacing);
    }

    // Set before SetUp for other pauses after input.
    InputPacing pacing;
    XSession screen;

private:
    static inline app::VirtualDisplay* display_ = nullptr;
    static inline std::string startError_;
};

}  // namespace signdesk::testing
