// Result messages and the library's exports.
#include <gtest/gtest.h>

#include <string>

#include "plantlink/core/result_codes.h"
#include "platform/code_page.h"
#include "platform/shared_library.h"
#include "qvtapi.h"

namespace {

// Checks the result messages both through the export linked into the test and through the shared
// library loaded at run time. The messages are GBK bytes, so they are converted before being
// compared with the UTF-8 texts here. Bytes that do not convert become a marker that matches none
// of the expected texts, so the case fails without ending the test.
std::string utf8(uint32_t code) {
    auto text = platform::gbkToUtf8(plantlink::errorMessage(code));
    return text ? *text : "<not GBK>";
}

}  // namespace

TEST(ErrorMessage, BufferSizes) {
    // Filled with x so that a missing terminator would show as a longer string.
    char buffer[16] = "xxxxxxxxxxxxxxx";
    // In and out value: the buffer size going in, and coming back the text length without the NUL.
    // Five is the exact fit, 4 bytes and a NUL.
    uint32_t length = 5;
    EXPECT_EQ(QVTGetErrorMessage(0, buffer, &length), 0);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(buffer), "\xB3\xC9\xB9\xA6");  // 成功 in GBK
    // One byte short for the NUL: the call fails and sets length to the 5 bytes it needs.
    length = 4;
    EXPECT_EQ(QVTGetErrorMessage(0, buffer, &length), 194);
    EXPECT_EQ(length, 5u);
    length = 100;
    // A null buffer fails whatever length says, but still reports the size needed.
    EXPECT_EQ(QVTGetErrorMessage(0, nullptr, &length), 194);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(QVTGetErrorMessage(0, buffer, nullptr), 194);
}

TEST(ErrorMessage, TextsOfTheCodes) {
    const struct {
        uint32_t code;
        const char* text;
    } cases[] = {
        {1, "失败"}, {6, "内存错误"}, {9, "无此标签"}, {12, "没有数据"}, {30, "无此驱动"}, {37, "无此IP"},
        {44, "角色被使用"}, {161, "标签不存在"}, {164, "ID和名称存在"}, {167, "内存错误"}, {171, "数据库连接ID错误"},
        {174, "数据库工作忙"}, {192, "错误的句柄"}, {194, "API内存错误"}, {195, "接收数据区不够"},
        {196, "未知"}, {197, "未知"}, {198, "未知"}, {13, "未知"}, {31, "未知"}, {160, "未知"}, {175, "未知"},
        {191, "未知"}, {0xFFFFFFFFu, "未知"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8(c.code), c.text) << c.code;
    char buffer[64];
    uint32_t length = sizeof buffer;
    // An unknown code is still a success for the caller, who gets the 4-byte text for "unknown".
    ASSERT_EQ(QVTGetErrorMessage(196, buffer, &length), 0);
    EXPECT_EQ(length, 4u);
}

TEST(LibraryExports, VersionAndMessagesThroughTheSharedLibrary) {
    // The directory is joined without a separator, so the macro has to end in one.
    platform::SharedLibrary lib(std::string(SW_PROGRAMS_DIR) + "libplantlink.so");
    ASSERT_TRUE(lib.loaded()) << lib.error();
    // Lookup is by name only, so these pointer types must be kept in step with the exports by
    // hand.
    auto version = lib.function<int32_t (*)()>("QVT_GetVersion");
    auto message = lib.function<int32_t (*)(uint32_t, char*, uint32_t*)>("QVTGetErrorMessage");
    ASSERT_NE(version, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(version(), 0x02080500);
    char buffer[32];
    uint32_t length = sizeof buffer;
    EXPECT_EQ(message(193, buffer, &length), 0);
    EXPECT_EQ(platform::gbkToUtf8(buffer).value_or(""), "没有连接");
}
