// A tagsim peer with a small plant and a handle connected to it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qvtapi.h"
#include "tools/tagsim/testing/tagsim_process.h"

namespace plantlink::testing {

using namespace tagsim::testing;  // the peer process and its helpers

// Gives each test a tagsim peer with nine known tags and a connected handle, and packs tag names
// into the fixed fields the API reads. The tags cover the value types plus two odd cases, one with
// a zero timestamp in its history and one without a database. Tests rely on these names, types and
// the tag count, so a change here reaches them.
inline const char* kTestPlant =
    "1 | B1.FIC101.PV | float64 | DCS1 | 1#FIC101 | feed water flow | t/h | 0\n"
    "2 | B1.TI102.PV  | float32 | DCS1 | 1#TI102  | steam temperature | C | 0\n"
    "3 | B1.RUN       | digital | DCS1 | 1#RUN    | boiler running |  | 1\n"
    "4 | B1.COUNT     | int32   | DCS1 | 1#COUNT  | starts |  | 0\n"
    "5 | W1.ENERGY    | int64   | PLC1 | MD200    | energy | kWh | 0\n"
    "6 | W1.OPERATOR  | string  | PLC1 | DB5.STR  | operator |  | 2 | Zhang\n"
    "7 | W1.RECIPE    | blob    | PLC1 | DB6.BLOB | recipe |  | 2 | hex:0102030405\n"
    "8 | ZERO.TIME    | float64 | DCS1 | ZT       | never sampled |  | 0\n"
    "9 | NODB.TAG     | int32\n"
    "@history ZERO.TIME 0 1.5\n"
    "@quality DCS1 0 Normal\n"
    "@quality DCS1 1 Bad value\n";

// Consecutive 80-byte name fields.
class Names {
public:
    Names(std::initializer_list<std::string> names) {
        for (const auto& n : names) add(n);
    }
    explicit Names(const std::vector<std::string>& names) {
        for (const auto& n : names) add(n);
    }
    void add(const std::string& name) {
        fields_.resize(fields_.size() + QVT_NAME_SIZE, 0);
        std::memcpy(fields_.data() + fields_.size() - QVT_NAME_SIZE, name.data(),
                    std::min<size_t>(name.size(), QVT_NAME_SIZE));
    }
    // Puts another name into the i-th field, in place.
    void set(size_t i, const std::string& name) {
        char* field = fields_.data() + i * QVT_NAME_SIZE;
        std::memset(field, 0, QVT_NAME_SIZE);
        std::memcpy(field, name.data(), std::min<size_t>(name.size(), QVT_NAME_SIZE));
    }
    const char* data() const { return fields_.data(); }
    int32_t count() const { return static_cast<int32_t>(fields_.size() / QVT_NAME_SIZE); }

private:
    std::vector<char> fields_;
};

class ApiTest : public ::testing::Test {
protected:
    // Arguments passed by a derived fixture replace the page size given here; they are not added
    // to it.
    explicit ApiTest(std::vector<std::string> arguments = {"--page-size", "500"})
        : peer_(TagsimProcess::Setup{kTestPlant, std::move(arguments)}) {}

    void SetUp() override {
        ASSERT_TRUE(peer_.running()) << peer_.startError();
        const t_serveritem server = peer_.server();
        handle_ = QVT_Open(&server, 1);
        ASSERT_NE(handle_, nullptr);
        ASSERT_EQ(QVT_Connect(handle_), 0);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when there may be no handle.
        if (handle_) QVT_Close(handle_);
    }

    TagsimProcess peer_;
    QVT_HANDLE handle_ = nullptr;
};

}  // namespace plantlink::testing
