#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "disasm_factory.h"
#include "disassembly.h"
#include "line_assembler.h"
#include "line_assembly.h"

using namespace vexmora;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Assemble(const std::vector<std::string>& lines,
               std::vector<LineRejection>* rejections = nullptr) {
    Bytes out;
    const int total = CDisasmFactory().AssembleLines(lines, out, rejections);
    EXPECT_EQ(total, static_cast<int>(out.size()));
    return out;
}

TEST(AssembleLines, EmptyListAppendsNothing) {
    Bytes out{0xAA};
    std::vector<LineRejection> rejections;
    EXPECT_EQ(CDisasmFactory().AssembleLines({}, out, &rejections), 0);
    EXPECT_EQ(out, Bytes{0xAA});
    EXPECT_TRUE(rejections.empty());
}

TEST(AssembleLines, AppendsAfterWhatTheBufferHolds) {
    Bytes out{0xAA};
    EXPECT_EQ(CDisasmFactory().AssembleLines({"NOP", "INT3"}, out), 2);
    EXPECT_EQ(out, (Bytes{0xAA, 0x90, 0xCC}));
}

// Each line is trimmed and upper-cased as a whole before it is assembled.
TEST(AssembleLines, CaseAndSurroundingBlanksDoNotMatter) {
    struct Case {
        std::string line;
        Bytes bytes;
    };
    const Case cases[] = {
        {"push ebp", {0x55}},
        {"Push Ebp", {0x55}},
        {" \t push ebp \t\r\n\v\f", {0x55}},
        {"\tmov eax,[1234]  ", {0x8B, 0x05, 0x34, 0x12, 0x00, 0x00}},
        {"add eax,12345678", {0x81, 0xC0, 0x78, 0x56, 0x34, 0x12}},
        // Character constants are upper-cased too.
        {"mov al,'q'", {0xC6, 0xC0, 0x51}},
        {"MOV AL,'Q'", {0xC6, 0xC0, 0x51}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Assemble({c.line}), c.bytes) << "line: " << c.line;
}

TEST(AssembleLines, RejectedLineLeavesAGapThatClosesAndIsReported) {
    std::vector<LineRejection> rejections;
    const Bytes out = Assemble({"add eax,12345678", "  mov eax,ebx,ecx", "push ebp"}, &rejections);
    EXPECT_EQ(out, (Bytes{0x81, 0xC0, 0x78, 0x56, 0x34, 0x12, 0x55}));
    ASSERT_EQ(rejections.size(), 1u);
    EXPECT_EQ(rejections[0].line, 2);
    // The extra operand, counted in the trimmed line.
    EXPECT_EQ(rejections[0].column, 13);
    EXPECT_EQ(rejections[0].leadingBlanks, 2);
    EXPECT_EQ(rejections[0].message, "Too many operands");
}

TEST(AssembleLines, LinesWithoutInstructionAreNotRejections) {
    std::vector<LineRejection> rejections;
    const Bytes out =
        Assemble({"", "   ", "; a comment", "nop", "lock lock nop", "inc", "nop"}, &rejections);
    EXPECT_EQ(out, (Bytes{0x90, 0x90}));
    ASSERT_EQ(rejections.size(), 2u);
    EXPECT_EQ(rejections[0].line, 5);
    EXPECT_EQ(rejections[0].message, "Duplicated LOCK prefix");
    EXPECT_EQ(rejections[1].line, 6);
    EXPECT_EQ(rejections[1].message, "Too few operands");
    for (const LineRejection& r : rejections) {
        EXPECT_GE(r.column, 1);
        EXPECT_EQ(r.leadingBlanks, 0);
    }
}

// Every line is assembled at the same address, not after the code before it.
TEST(AssembleLines, SameRelativeJumpOnTwoLinesGivesTheSameBytes) {
    const Bytes expected{0xE9, 0xFB, 0x0F, 0x00, 0x00, 0x90, 0xE9, 0xFB, 0x0F, 0x00, 0x00};
    EXPECT_EQ(Assemble({"jmp 401000", "nop", "jmp 401000"}), expected);
}

// A far conditional jump takes 6 bytes for a line of 4 characters: the buffer must grow.
TEST(AssembleLines, CodeLongerThanItsText) {
    const std::vector<std::string> lines(1000, "je 0");
    const Bytes out = Assemble(lines);
    ASSERT_EQ(out.size(), 6000u);
    const Bytes one{0x0F, 0x84, 0xFA, 0xFF, 0xBF, 0xFF};
    for (size_t i = 0; i < out.size(); i += 6)
        ASSERT_EQ(Bytes(out.begin() + i, out.begin() + i + 6), one) << "at " << i;
}

// Every line is reported in order, with its code and mask or its message and column, and the
// options reach the assembler.
TEST(AssembleSourceLines, ReportsEveryLineWithTheOptions) {
    struct Case {
        const char* name;
        LineAssemblyOptions options;
        std::string source;
        std::vector<std::string> reports; // "line: bytes | mask" or "line: error COLUMN: MESSAGE"
        int rejected;
    };
    const Case cases[] = {
        {"defaults",
         {},
         "nop\n\n  jmp 400010\n mov eax,ebx,ecx",
         {"1: 90 | FF", "2:", "3: EB 0E | FF FF", "4: error 14: Too many operands"},
         1},
        {"address", {.address = 0x400010}, "jmp 400010", {"1: EB FE | FF FF"}, 0},
        {"compact forms",
         {.compactFlags = CompactDisplacement | CompactImmediate},
         "add eax,1\nmov eax,[ebx+4]",
         {"1: 83 C0 01 | FF FF FF", "2: 8B 43 04 | FF FF FF"},
         0},
        {"second fitting row", {.skipMatches = 1}, "mov eax,ebx", {"1: 89 D8 | FF FF"}, 0},
        {"no fitting row left", {.skipMatches = 9}, "clc", {"1: error 1: Unrecognized command"}, 1},
        {"shortest", {.choice = {.shortest = true}}, "push 1", {"1: 6A 01 | FF FF"}, 0},
        {"no encoding without 00",
         {.choice = {.avoid = 1}},
         "push 0",
         {"1: error 1: Every encoding holds byte 00; best: 6A 00; try: xor eax, eax / push eax (33 "
          "C0 50)"},
         1},
        // The assembler reads a C string: a NUL would cut the line where it stands.
        {"NUL inside a line",
         {},
         std::string("nop\0 garbage\n  mov eax,1\0,2\nnop\n\0", 33),
         {"1: error 4: NUL character in line", "2: error 12: NUL character in line", "3: 90 | FF",
          "4: error 1: NUL character in line"},
         3},
        {"byte-order mark before line 1", {}, "\xEF\xBB\xBFnop", {"1: 90 | FF"}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> reports;
        const int rejected = AssembleSourceLines(
            SplitSourceLines(c.source, LineBreaks::Lf), c.options, [&](const AssembledLine& line) {
                std::string r = std::to_string(line.lineNumber) + ":";
                char item[4];
                for (size_t i = 0; i < line.bytes.size(); ++i) {
                    std::snprintf(item, sizeof item, " %02X", line.bytes[i]);
                    r += item;
                }
                if (!line.bytes.empty())
                    r += " |";
                for (size_t i = 0; i < line.mask.size(); ++i) {
                    std::snprintf(item, sizeof item, " %02X", line.mask[i]);
                    r += item;
                }
                if (line.Rejected())
                    r += " error " + std::to_string(line.column) + ": " + std::string(line.message);
                reports.push_back(r);
            });
        EXPECT_EQ(reports, c.reports) << c.name;
        EXPECT_EQ(rejected, c.rejected) << c.name;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Listings back to code: each line's text at that line's own address.

std::vector<std::string> ListingReports(const std::string& listing, bool keepSize,
                                        const LineAssemblyOptions& options = {}) {
    std::vector<std::string> reports;
    AssembleListingLines(SplitListingLines(listing, LineBreaks::Lf), options, keepSize,
                         [&](const AssembledLine& line) {
                             std::string r = std::to_string(line.lineNumber) + ":";
                             char item[4];
                             for (const uint8_t b : line.bytes) {
                                 std::snprintf(item, sizeof item, " %02X", b);
                                 r += item;
                             }
                             if (line.Rejected())
                                 r += " error " + std::to_string(line.column) + ": " +
                                      std::string(line.message);
                             reports.push_back(r);
                         });
    return reports;
}

TEST(SplitListingLines, AddressBytesAndTextOfEveryMethodsLayout) {
    // The layouts of methods 2, 3 and 1, a byte column that overflows, and lines of no listing.
    const std::string listing = "00000010 83ec0c                \tSUB ESP, 0xc\n"
                                "00000013 e825000000             call 0x3d\n"
                                "00004D06 c784248000000000000000\tMOV DWORD PTR [ESP + 0X80], 0 \n"
                                "\n"
                                "SUB ESP, 0xc\n"
                                "0000001A 8\tNOP\n";
    const std::vector<ListingLine> lines = SplitListingLines(listing, LineBreaks::Lf);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].address, 0x10u);
    EXPECT_EQ(lines[0].oldLength, 3);
    EXPECT_EQ(lines[0].source.text, "SUB ESP, 0xc");
    EXPECT_EQ(lines[0].source.firstColumn, 33);
    EXPECT_EQ(lines[1].address, 0x13u);
    EXPECT_EQ(lines[1].oldLength, 5);
    EXPECT_EQ(lines[1].source.text, "call 0x3d");
    EXPECT_EQ(lines[2].address, 0x4D06u);
    EXPECT_EQ(lines[2].oldLength, 11);
    EXPECT_EQ(lines[2].source.text, "MOV DWORD PTR [ESP + 0X80], 0");
    EXPECT_EQ(lines[3].oldLength, -1);
    EXPECT_EQ(lines[3].source.text, "");
    EXPECT_EQ(lines[4].oldLength, -1) << "code-only text has no address";
    EXPECT_EQ(lines[5].oldLength, -1) << "an odd number of byte digits";
}

TEST(AssembleListingLines, RelativeTargetsComeBackAtEachLinesAddress) {
    const std::string listing = "00401000 e8fb0f0000             call 0x402000\n"
                                "00401005 75f9                   jnz 0x401000\n"
                                "00401007 e2f7                   loop 0x401000\n"
                                "00401009 0f                     DB 0xf\n"
                                "not a listing line\n";
    EXPECT_EQ(
        ListingReports(listing, false),
        (std::vector<std::string>{"1: E8 FB 0F 00 00", "2: 75 F9", "3: E2 F7", "4: 0F",
                                  "5: error 1: Listing line expected: address, bytes, text"}));
}

TEST(AssembleListingLines, KeepSizePadsWithNopsAndRefusesLongerCode) {
    const std::string listing = "00000010 83c005                 add eax, 0x5\n"
                                "00000013 0f1f4000               nop dword ptr [eax]\n"
                                "00000017 90                     xchg eax, eax\n"
                                "00000018 CCcc\n"
                                "0000001A 0F0B  ; ud2\n"
                                "0000001C 40                     add eax, 0x1\n";
    // An encoding equal to the old bytes comes first (ADD's 83 form, not the first row's 81);
    // the edited NOP is padded; `add eax, 1` takes three bytes where there was one. A line
    // without instruction keeps its own bytes.
    EXPECT_EQ(
        ListingReports(listing, true),
        (std::vector<std::string>{"1: 83 C0 05", "2: 0F 1F 00 90", "3: 90", "4: CC CC", "5: 0F 0B",
                                  "6: error 33: New code is longer than the bytes it "
                                  "replaces"}));
    // Without --keep-size such a line has no code.
    EXPECT_EQ(ListingReports("00000018 CCCC\n", false), std::vector<std::string>{"1:"});
}

// An unedited line gives its own bytes back, whichever encoding its text also stands for; an
// edited one prefers an encoding of its old length; data lines are data.
TEST(AssembleListingLines, UneditedLinesComeBackByteForByte) {
    const std::string listing = "00401000 6690                   nop\n"
                                "00401002 8d742600               lea esi, [esi]\n"
                                "00401006 8b140a                 mov edx, dword ptr [edx+ecx*1]\n"
                                "00401009 83ec0c                 sub esp, 0x10\n"
                                "0040100C 0f                     DB 0xf\n"
                                "0040100D 90                     mov eax, 0x1\n"
                                "0040100E 6690                   NOP\n";
    EXPECT_EQ(ListingReports(listing, false),
              (std::vector<std::string>{"1: 66 90", "2: 8D 74 26 00", "3: 8B 14 0A", "4: 83 EC 10",
                                        "5: 0F", "6: C7 C0 01 00 00 00", "7: 66 90"}));
}

// The dialect's warnings come from the service on both roads: each plain mnemonic once, in the
// order met, only for lines that assembled, and not at all without a DialectNotes.
TEST(DialectNotes, EachPlainSizeMnemonicWarnsOnceOnEveryRoad) {
    const std::vector<std::string> want = {
        "PUSHA pushes 16-bit registers here; PUSHAD pushes 32-bit ones",
        "IRET pops a 16-bit frame here; IRETD pops a 32-bit one",
    };
    DialectNotes lines;
    const int rejected = AssembleSourceLines(
        SplitSourceLines("pusha\n  PUSHA\npushad\niret\npopa eax\npushaw", LineBreaks::Lf), {},
        [](const AssembledLine&) {}, &lines);
    EXPECT_EQ(rejected, 1); // popa eax: no code, no warning
    EXPECT_EQ(lines.Warnings(), want);

    DialectNotes listing;
    AssembleListingLines(
        SplitListingLines("00401000 60  pusha\n00401001 CF  iret\n"
                          "00401002 CF  iret\n00401003 9C  pushfd",
                          LineBreaks::Lf),
        {}, false, [](const AssembledLine&) {}, &listing);
    EXPECT_EQ(listing.Warnings(), want);

    // diStorm's PUSHA for 60 gives its own byte back, nothing assembled: no warning.
    DialectNotes unedited;
    AssembleListingLines(
        SplitListingLines("00401000 60  PUSHA\n", LineBreaks::Lf), {}, false,
        [](const AssembledLine&) {}, &unedited);
    EXPECT_TRUE(unedited.Warnings().empty());

    DialectNotes none;
    none.Note("pushad", Bytes{0x60});
    none.Note("popfd", Bytes{0x9D});
    none.Note("pushaw", Bytes{0x66, 0x60});
    none.Note("mov eax, pusha", Bytes{0xB8, 0x00, 0x00, 0x66, 0x60});
    EXPECT_TRUE(none.Warnings().empty());

    // In 64-bit code PUSHF and POPF push and pop 64 bits; IRET is the 16-bit form still.
    DialectNotes wide;
    AssembleSourceLines(
        SplitSourceLines("pushf\npopf\niret", LineBreaks::Lf), {.bits = 64},
        [](const AssembledLine&) {}, &wide);
    EXPECT_EQ(wide.Warnings(),
              (std::vector<std::string>{"IRET pops a 16-bit frame here; IRETD pops a 32-bit one"}));
}

// Method 3 lists a 16-bit -1 as 0xffff; --keep-size --shortest gives back its 5 bytes.
// Each method's own listing, unedited, with and without --keep-size: padding the assembler would
// write shorter, a base and index in the order written, a call, jumps whose prefix method 1 does
// not show, and an instruction longer than method 3's byte column, inside and last.
TEST(AssembleListingLines, EachMethodsListingComesBackAsTheCode) {
    const Bytes code = {0x8D, 0x74, 0x26, 0x00, 0x8B, 0x14, 0x0A, 0x66, 0x90, 0x8D, 0xB4, 0x26,
                        0x00, 0x00, 0x00, 0x00, 0xE8, 0xF0, 0x0F, 0x00, 0x00, 0xF2, 0xEB, 0x00,
                        0x3E, 0x74, 0x00, 0x2E, 0x0F, 0x85, 0x00, 0x00, 0x00, 0x00, 0x65, 0xC7,
                        0x04, 0xB5, 0x88, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x65, 0xC7,
                        0x04, 0xB5, 0x88, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    for (const int method : {MethodEngine, MethodDistorm, MethodLibdasm}) {
        std::string listing;
        ASSERT_TRUE(
            ListBytes(code.data(), code.size(),
                      {method, false, 0x401000, LineBreaks::Lf, 0, AddressScope::AllMethods},
                      [&listing](std::string_view piece) { listing += piece; }));
        for (const bool keepSize : {false, true}) {
            SCOPED_TRACE(std::to_string(method) + (keepSize ? " keeping sizes" : ""));
            Bytes back;
            EXPECT_EQ(AssembleListingLines(SplitListingLines(listing, LineBreaks::Lf), {}, keepSize,
                                           [&back](const AssembledLine& line) {
                                               back.insert(back.end(), line.bytes.begin(),
                                                           line.bytes.end());
                                           }),
                      0)
                << listing;
            EXPECT_EQ(back, code) << listing;
        }
    }
}

TEST(AssembleListingLines, ShortestKeepsTheSignExtendedFormOfA16BitMinusOne) {
    EXPECT_EQ(ListingReports("00401000 66837E38FF  cmp word ptr [esi+0x38], 0xffff", true,
                             {.choice = {.shortest = true}}),
              std::vector<std::string>{"1: 66 83 7E 38 FF"});
}
