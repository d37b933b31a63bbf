#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "journal.h"
#include "platform/testing/temp_dir.h"

// Each test gets a fresh directory and a fresh logger table (LOG_Get drops
// whatever log an earlier test left open).
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.created());
        dir_ = scratch_.path();
        ASSERT_EQ(LOG_Get(&log_), 0);
        ASSERT_NE(log_, nullptr);
    }
    void TearDown() override {
        log_->close();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

public:
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Removes the thread id and time stamp that start every record header,
    // after checking their form.
    static std::string withoutStamp(const std::string& record) {
        static const std::regex stamp(R"(^0x[0-9a-f]+ \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} )");
        std::smatch m;
        if (!std::regex_search(record, m, stamp)) return "<no stamp> " + record;
        return m.suffix().str();
    }

protected:
    platform::testing::TempDir scratch_{"journal-test"};
    std::filesystem::path dir_;
    const LOG_OPS* log_ = nullptr;
};
