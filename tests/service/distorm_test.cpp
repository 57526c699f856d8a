/*
 * Tests of CDisasmFactory::DisassembleText with the diStorm method, which parses hex text and
 * replaces the listing. It returns the number of bytes listed, 0 when the text holds no bytes, and
 * -1 for an unknown method. In the last two cases, and when a bad hex digit throws HexDigitError,
 * the old listing is kept. Full lines pad the bytes column to a fixed width, and code-only lines
 * hold just the instruction.
 */
#include <gtest/gtest.h>

#include <string>

#include "disasm_factory.h"

using namespace vexmora;

namespace {

TEST(DisassembleText, UnknownMethodOrNoBytesLeavesListingAlone) {
    CDisasmFactory f;
    for (int method : {0, 4, -1, 100}) {
        std::string listing = "previous";
        EXPECT_EQ(f.DisassembleText("90", listing, method, false, 0), -1);
        EXPECT_EQ(listing, "previous");
    }
    // None of these texts yields a byte, so the result is 0 and no listing is written.
    for (const char* text : {"", "zz", "-- ;"}) {
        std::string listing = "previous";
        EXPECT_EQ(f.DisassembleText(text, listing, MethodDistorm, false, 0), 0);
        EXPECT_EQ(listing, "previous");
    }
}

TEST(DisassembleText, BadDigitPassesThroughBeforeTheListingIsTouched) {
    CDisasmFactory f;
    std::string listing = "previous";
    // "9," stops the parse with HexDigitError before the listing is touched, unlike the texts
    // above, which only yield no bytes.
    EXPECT_THROW(f.DisassembleText("90 9,", listing, MethodDistorm, false, 0), HexDigitError);
    EXPECT_EQ(listing, "previous");
}

TEST(DisassembleWithDistorm, FullAndCodeOnlyLines) {
    CDisasmFactory f;
    std::string listing;
    // The initial address is not used by this method.
    EXPECT_EQ(f.DisassembleText("90 C3 8B 45 08 CD 80", listing, MethodDistorm, false, 0x1000), 7);
    EXPECT_EQ(listing, "00000000 90                    \tNOP\r\n"
                       "00000001 c3                    \tRET\r\n"
                       "00000002 8b4508                \tMOV EAX, [EBP+0x8]\r\n"
                       "00000005 cd80                  \tINT 0x80\r\n");
    // 8 address digits, a blank, a 22-character bytes column and a tab put the instruction at 9 +
    // 22 + 1 = 32.
    EXPECT_EQ(listing.find("NOP"), 32u);

    // The same listing string is passed again and is replaced, not appended to.
    EXPECT_EQ(f.DisassembleText("90 C3 8B 45 08", listing, MethodDistorm, true, 0), 5);
    EXPECT_EQ(listing, "NOP\r\nRET\r\nMOV EAX, [EBP+0x8]\r\n");
}

TEST(DisassembleWithDistorm, BatchesFollowOneAnotherWithoutGapOrRepeat) {
    CDisasmFactory f;
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "90";
    std::string listing = "previous";
    // All 2000 bytes are one-byte instructions, so the line for each byte must carry that byte's
    // offset as its address, across the method's batch edges.
    EXPECT_EQ(f.DisassembleText(text, listing, MethodDistorm, false, 0), 2000);
    size_t pos = 0;
    int lines = 0;
    while (pos < listing.size()) {
        const size_t end = listing.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        char expected[16];
        snprintf(expected, sizeof expected, "%08x ", lines);
        ASSERT_EQ(listing.compare(pos, 9, expected), 0) << "line " << lines;
        pos = end + 2;
        ++lines;
    }
    EXPECT_EQ(lines, 2000);
    // 0x7cf is 1999, the last offset, and the line is 32 + 3 + 2 = 37 characters long.
    EXPECT_EQ(listing.substr(listing.size() - 37), "000007cf 90                    \tNOP\r\n");
}

TEST(DisassembleWithDistorm, LongHexTextIsWrittenWhole) {
    CDisasmFactory f;
    std::string listing;
    // A 12-byte instruction: its 24 hex digits overflow the 22-character column.
    ASSERT_EQ(
        f.DisassembleText("f0 81 84 88 44 33 22 11 78 56 34 12", listing, MethodDistorm, false, 0),
        12);
    // When the bytes column is wider than 22 characters, it gets no padding: 9 + 24 characters and
    // then the tab make 34.
    EXPECT_EQ(listing.substr(0, 34), "00000000 f08184884433221178563412\t");
}

} // namespace
