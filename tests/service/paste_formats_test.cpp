#include <gtest/gtest.h>

#include <string>

#include "paste_formats.h"

using namespace vexmora;

namespace {

// Five bytes, two a line: every format once with a partial last line.
TEST(PasteFormats, EachFormatWithAPartialLastLine) {
    const uint8_t bytes[] = {0x31, 0xC0, 0x50, 0x68, 0x2F};
    const uint8_t mask[] = {0xFF, 0x00, 0xFF, 0xF0, 0x0F};
    struct Case {
        const char* name;
        bool upper;
        const char* text;
    };
    const Case cases[] = {
        {"c", false, "unsigned char code[] = {\n    0x31, 0xc0,\n    0x50, 0x68,\n    0x2f\n};\n"},
        {"c", true, "unsigned char code[] = {\n    0x31, 0xC0,\n    0x50, 0x68,\n    0x2F\n};\n"},
        {"python", false, "(b\"\\x31\\xc0\"\n b\"\\x50\\x68\"\n b\"\\x2f\")\n"},
        {"nasm", false, "db 0x31, 0xc0\ndb 0x50, 0x68\ndb 0x2f\n"},
        {"pattern", true, "31 ??\n50 6?\n?F\n"},
        {"raw", false, "\x31\xC0\x50\x68\x2F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto format = PasteFormatByName(c.name);
        ASSERT_TRUE(format);
        std::string out = "kept:";
        AppendPasteText(bytes, mask, sizeof bytes, 2, *format, c.upper, "\n", out);
        EXPECT_EQ(out, std::string("kept:") + c.text);
    }
    EXPECT_FALSE(PasteFormatByName("spaced"));
}

// A nibble shows its digit only when all four of its bits are determined.
TEST(PasteFormats, PatternHidesANibbleWithAnyOpenBit) {
    const uint8_t bytes[] = {0xC0, 0x05, 0x70, 0x12, 0x12, 0x12, 0x12, 0xAB};
    const uint8_t mask[] = {0xF8, 0xC7, 0x7F, 0xEF, 0xFE, 0x80, 0x01, 0xFF};
    std::string out;
    AppendPasteText(bytes, mask, sizeof bytes, 16, PasteFormat::Pattern, true, "\n", out);
    EXPECT_EQ(out, "C? ?? ?0 ?2 1? ?? ?? AB\n");
}

TEST(PasteFormats, OneLineAndNoBytes) {
    const uint8_t bytes[] = {0x90, 0xCC};
    std::string python;
    AppendPasteText(bytes, nullptr, 2, 16, PasteFormat::Python, false, "\r\n", python);
    EXPECT_EQ(python, "b\"\\x90\\xcc\"\r\n");
    std::string pattern;
    AppendPasteText(bytes, nullptr, 2, 16, PasteFormat::Pattern, false, "\n", pattern);
    EXPECT_EQ(pattern, "90 cc\n");
    std::string c, nasm;
    AppendPasteText(bytes, nullptr, 0, 16, PasteFormat::C, false, "\n", c);
    AppendPasteText(bytes, nullptr, 0, 16, PasteFormat::Nasm, false, "\n", nasm);
    EXPECT_EQ(c, "unsigned char code[] = {};\n");
    EXPECT_EQ(nasm, "");
}

} // namespace
