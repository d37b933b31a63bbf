#include "tools/cardctl/src/text_argument.h"

#include <gtest/gtest.h>

namespace cardctl {
namespace {

TEST(CardctlTextArgument, EscapesAndConversionToGbk) {
    struct Case {
        const char* typed;
        TextRules rules;
        std::string bytes;
    };
    // In the fourth case the raw bytes C4 E3 would make the whole text invalid UTF-8 if they were
    // converted along with the rest. The last case needs a string with an explicit length, because
    // a literal would end at the NUL. This level accepts that byte, although the command-line
    // parser refuses it.
    const Case cases[] = {
        {"led dtm data 1 5\\n", {}, "led dtm data 1 5\n"},
        {"a\\tb\\r\\\\", {}, "a\tb\r\\"},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", {}, "\xC4\xE3\xBA\xC3"},                  // UTF-8 typed, GBK sent
        {"\\xC4\\xE3\xE5\xA5\xBD", {}, "\xC4\xE3\xBA\xC3"},                    // raw bytes are not converted
        {"\xC4\xE3", {.escapes = true, .convert = false}, "\xC4\xE3"},         // --gbk
        {"a\\n", {.escapes = false, .convert = true}, "a\\n"},                 // --literal
        {"\\x00", {}, std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(cardBytes(c.typed, c.rules, &error), c.bytes) << c.typed << ": " << error;
    }
}

TEST(CardctlTextArgument, BadTextsAreExplained) {
    struct Case {
        const char* typed;
        const char* message;
    };
    // Positions count from 1, so the backslash in a\q is at position 2.
    const Case cases[] = {
        {"abc\\", "the text ends in a lone backslash"},
        {"a\\q", "unknown escape \\q at position 2"},
        {"\\x4", "\\x at position 1 needs two hex digits"},
        {"\\xZZ", "\\x at position 1 needs two hex digits"},
        {"\xC4\xE3", "the text is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(cardBytes(c.typed, {}, &error).has_value()) << c.typed;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(CardctlTextArgument, RepliesForTheTerminal) {
    EXPECT_EQ(terminalText("\nled dtm data 1 \xC4\xE3\n", true), "\nled dtm data 1 \xE4\xBD\xA0\n");
    EXPECT_EQ(terminalText("\xC4\xE3", false), "\xC4\xE3");
    EXPECT_EQ(terminalText("\xFF\xFF", true), "\xFF\xFF") << "not GBK: shown as it came";
}

}  // namespace
}  // namespace cardctl
