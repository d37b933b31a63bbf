#pragma once
// Helpers of the link tests: a screen model with its interpreter, frames
// pumped until a condition holds, and reading cardsim's log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/clock.h"
#include "signdesk/derived_fields.h"
#include "signdesk/interpreter.h"
#include "signdesk/link/controller_link.h"
#include "signdesk/model.h"
#include "tools/cardsim/testing/cardsim_process.h"

namespace signdesk::link::testing {

using cardsim::testing::CardsimProcess;

struct ModelFixture {
    std::unique_ptr<ScreenModel> model = std::make_unique<ScreenModel>();
    CommandInterpreter interpreter{*model, nullptr};

    // What the first text item with this data id shows, or "(none)".
    std::string textOfDataId(int dataId) const {
        for (const auto& item : model->texts)
            if (item.enabled && item.data_id == dataId) return std::string(displayedText(item));
        return "(none)";
    }
};

inline LinkSettings cardAt(uint16_t port, bool enabled = true) { return LinkSettings{enabled, "127.0.0.1", port}; }

// Runs frame steps (one a millisecond) until `done` holds; false when it
// did not within the time. `frames` counts the steps run.
inline bool pumpFrames(ControllerLink& link, CommandInterpreter& interpreter, const std::function<bool()>& done,
                       int timeoutMs = 10000, uint64_t* frames = nullptr) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        link.frameStep(interpreter);
        if (frames) ++*frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Waits, without running frame steps, until the exchange in flight has
// ended, so that the next frame step takes up its outcome; false when it
// did not end within the time.
inline bool waitForExchangeEnd(const ControllerLink& link, int timeoutMs = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (link.exchangeRunning()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline size_t occurrences(std::string_view text, std::string_view needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

inline size_t connectionsOf(const CardsimProcess& card) { return occurrences(card.logText(), " connected from "); }

// A local time in December 2026 (the 15th unless another day is given).
inline platform::LocalTime at(int hour, int minute, int second, int day = 15) {
    return platform::LocalTime{2026, 12, day, hour, minute, second, 0, 2};
}

// A test with a file name of its own in the temporary directory, removed
// after the test.
class ScratchFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() / ("link-settings-" + std::to_string(getpid()))).string();
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::string path_;
};

}  // namespace signdesk::link::testing
