/*
 * Checks conversion between GBK and the terminal's encoding in both directions. Output towards the
 * terminal always yields text, with '?' or hex escapes for what cannot be shown, while typed text
 * that cannot be converted yields no value.
 */
#include "platform/terminal_text.h"

#include <gtest/gtest.h>

#include <clocale>

using platform::TerminalText;

namespace {

const TerminalText kUtf8{"UTF-8"};
const TerminalText kAscii{"ANSI_X3.4-1968"};  // the C locale

TEST(TerminalText, GbkInTheTerminalsEncoding) {
    const std::string start = "\xBF\xAA\xCA\xBC\xCF\xC2\xD4\xD8";  // 开始下载
    EXPECT_EQ(kUtf8.fromGbk(start), "开始下载");
    // The literal is split after \xBA because a hex escape would otherwise take in the digits 38
    // that follow.
    EXPECT_EQ(kUtf8.fromGbk("DownLoad\xA3\xBA" "38%\n"), "DownLoad：38%\n");
    EXPECT_EQ(TerminalText("GB18030").fromGbk(start), start) << "a superset of GBK shows it as it is";
    // ASCII: look-alikes where there are any, '?' for the rest.
    EXPECT_EQ(kAscii.fromGbk("DownLoad\xA3\xBA" "38%"), "DownLoad:38%");
    // The eight bytes are four two-byte characters, hence four question marks.
    EXPECT_EQ(kAscii.fromGbk(start), "????");
}

TEST(TerminalText, BytesThatAreNotGbkShowAsHex) {
    EXPECT_EQ(kUtf8.fromGbk("ok \xFF\xFF"), "ok \\xFF\\xFF");
    EXPECT_EQ(kUtf8.fromGbk("\xD6\xD0\xFF" "A"), "中\\xFFA") << "what converts still shows";
    EXPECT_EQ(kUtf8.fromGbk("end\xD6"), "end\\xD6") << "a character cut off at the end";
    EXPECT_EQ(kAscii.fromGbk("\xB0\x20z"), "\\xB0 z") << "a lead byte without its second byte";
    EXPECT_EQ(kUtf8.fromGbk(""), "");
}

TEST(TerminalText, TypedTextToGbk) {
    EXPECT_EQ(kUtf8.toGbk("中文 tag"), "\xD6\xD0\xCE\xC4 tag");
    EXPECT_EQ(kUtf8.toGbk("\xC4\xE3"), std::nullopt) << "not UTF-8";
    EXPECT_EQ(kUtf8.toGbk("\xF0\x9F\x98\x80"), std::nullopt) << "GBK has no emoji";
    // The C locale takes typed UTF-8, so scripts without a locale still work.
    EXPECT_EQ(kAscii.toGbk("1号炉"), "1\xBA\xC5\xC2\xAF");
    EXPECT_EQ(TerminalText("GB18030").toGbk("\xD6\xD0"), "\xD6\xD0");
}

TEST(TerminalText, TheLocaleNamesTheEncoding) {
    // Copied into a string because a later setlocale call may overwrite the buffer it returned.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(TerminalText::ofLocale().encoding(), "ANSI_X3.4-1968");
    // C.UTF-8 is not installed on every system, so this part runs only where the locale can be
    // set.
    if (std::setlocale(LC_ALL, "C.UTF-8") != nullptr) {
        EXPECT_EQ(TerminalText::ofLocale().encoding(), "UTF-8");
    }
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
