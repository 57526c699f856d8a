#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "../guarded_bytes.h"
#include "disasm_factory.h"
#include "libdasm.h"

using namespace vexmora;

namespace {

// ---- the libdasm contract -------------------------------------------------------------------

struct DecodeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t offset;
    int length;
    const char* text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class LibdasmLayer : public testing::TestWithParam<DecodeCase> {};

TEST_P(LibdasmLayer, DecodesOneInstructionAndRendersIntelText) {
    const DecodeCase& c = GetParam();
    std::vector<uint8_t> bytes = c.bytes;
    bytes.resize(bytes.size() + LIBDASM_MAX_INSTRUCTION_LENGTH);
    INSTRUCTION record;
    ASSERT_EQ(get_instruction(&record, bytes.data(), MODE_32), c.length);
    char text[256];
    EXPECT_EQ(get_instruction_string(&record, FORMAT_INTEL, c.offset, text, sizeof text), 1);
    EXPECT_STREQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Instructions, LibdasmLayer,
    testing::Values(
        DecodeCase{"Nop", {0x90}, 0, 1, "nop"},
        DecodeCase{
            "MemoryOperandSaysItsSize", {0x8b, 0x45, 0x08}, 0, 3, "mov eax, dword ptr [ebp+0x8]"},
        DecodeCase{"FpuLoadSaysItsSize", {0xd9, 0x45, 0x08}, 0, 3, "fld dword ptr [ebp+0x8]"},
        DecodeCase{"CallTargetFromOffset", {0xe8, 0x00, 0x00, 0x00, 0x00}, 0x100, 5, "call 0x105"},
        DecodeCase{"JumpToItself", {0xeb, 0xfe}, 0x10, 2, "jmp 0x10"},
        DecodeCase{"BackwardBranchBelowZeroWraps", {0x74, 0xf0}, 0, 2, "jz 0xfffffff2"},
        DecodeCase{"ForwardBranchPastTopWraps",
                   {0xe8, 0xff, 0xff, 0xff, 0x7f},
                   0xfffffff0,
                   5,
                   "call 0x7ffffff4"},
        DecodeCase{
            "SixteenBitBranchStaysInItsSegment", {0x66, 0xe9, 0xf0, 0xff}, 0, 4, "jmp 0xfff4"},
        DecodeCase{
            "BareAddress", {0xa1, 0xff, 0xff, 0xff, 0xff}, 0, 5, "mov eax, dword ptr [0xffffffff]"},
        DecodeCase{"FifteenBytes",
                   {0x3e, 0x3e, 0x3e, 0x64, 0xc7, 0x84, 0x88, 0x78, 0x56, 0x34, 0x12, 0xf0, 0xde,
                    0xbc, 0x9a},
                   0,
                   15,
                   "mov dword ptr fs:[eax+ecx*4+0x12345678], 0x9abcdef0"},
        // A string instruction's prefixes show in its operands, which it names only then.
        DecodeCase{"PlainStringInstruction", {0xf3, 0xa4}, 0, 2, "rep movsb"},
        DecodeCase{"SegmentOfAStringSource",
                   {0x36, 0xa6},
                   0,
                   2,
                   "cmpsb byte ptr ss:[esi], byte ptr es:[edi]"},
        DecodeCase{"RepeatedSegmentPrefix",
                   {0x64, 0x64, 0xa5},
                   0,
                   3,
                   "movsd dword ptr es:[edi], dword ptr fs:[esi]"},
        DecodeCase{
            "AddressSizeOfAStringInstruction", {0x67, 0xac}, 0, 2, "lodsb al, byte ptr ds:[si]"},
        DecodeCase{"SegmentOfAnOutputString", {0x64, 0x6e}, 0, 2, "outsb dx, byte ptr fs:[esi]"},
        DecodeCase{"SegmentOfXlatsTable", {0x64, 0xd7}, 0, 2, "xlat byte ptr fs:[ebx+al]"},
        DecodeCase{"RepeatWithASegment",
                   {0x65, 0xf3, 0xa7},
                   0,
                   3,
                   "repe cmpsd dword ptr gs:[esi], dword ptr es:[edi]"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(LibdasmLayerRejects, BytesThatStartNoInstruction) {
    const std::vector<std::vector<uint8_t>> cases = {
        {0xfe, 0xd0}, // FE has no /2 form
        {0xff, 0xff}, // FF has no /7 form
        std::vector<uint8_t>(15, 0x66) /* + nop: 16 bytes */,
    };
    for (std::vector<uint8_t> bytes : cases) {
        bytes.resize(32, 0x90);
        INSTRUCTION record;
        EXPECT_EQ(get_instruction(&record, bytes.data(), MODE_32), 0);
        // Nothing decoded, nothing to render.
        char text[256] = "stale";
        EXPECT_EQ(get_instruction_string(&record, FORMAT_INTEL, 0, text, sizeof text), 0);
        EXPECT_STREQ(text, "");
    }
}

TEST(LibdasmLayerRejects, OtherModesFormatsAndTooSmallTexts) {
    const uint8_t bytes[16] = {0x90};
    INSTRUCTION record;
    EXPECT_EQ(get_instruction(&record, bytes, static_cast<Mode>(1)), 0);

    ASSERT_EQ(get_instruction(&record, bytes, MODE_32), 1);
    char text[8] = "stale";
    EXPECT_EQ(get_instruction_string(&record, static_cast<Format>(0), 0, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // "nop" needs four characters with its zero byte.
    EXPECT_EQ(get_instruction_string(&record, FORMAT_INTEL, 0, text, 3), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(get_instruction_string(&record, FORMAT_INTEL, 0, text, 4), 1);
    EXPECT_STREQ(text, "nop");
}

TEST(LibdasmLayerReads, NoMoreThanFifteenBytes) {
    // Fifteen bytes that make a whole instruction, then fifteen that would need a sixteenth:
    // either way the page after them must stay untouched.
    std::vector<uint8_t> whole(14, 0x66);
    whole.push_back(0x90);
    GuardedBytes wholeBytes(whole);
    ASSERT_NE(wholeBytes.data(), nullptr);
    INSTRUCTION record;
    EXPECT_EQ(get_instruction(&record, wholeBytes.data(), MODE_32), 15);

    GuardedBytes prefixes(std::vector<uint8_t>(15, 0x66));
    ASSERT_NE(prefixes.data(), nullptr);
    EXPECT_EQ(get_instruction(&record, prefixes.data(), MODE_32), 0);
}

// ---- the libdasm method ---------------------------------------------------------------------

std::string InstructionLine(const char* address, const std::string& hex, const char* text) {
    return std::string(address) + " " + hex + std::string(23 - hex.size(), ' ') + text + "\r\n";
}

std::string DataLine(const char* address, const char* byte) {
    return std::string(address) + " " + byte + std::string(22, ' ') + "db 0x" + byte + "\r\n";
}

TEST(DisassembleWithLibdasm, OneByteInstructionsTextAtColumn32) {
    CDisasmFactory f;
    std::string listing = "previous";
    // The initial address is not used by this method.
    EXPECT_EQ(f.DisassembleText("90 C3", listing, MethodLibdasm, false, 0x1000), 2);
    EXPECT_EQ(listing, "00000000 90                     nop\r\n"
                       "00000001 c3                     ret\r\n");
    EXPECT_EQ(listing.find("nop"), 32u);

    EXPECT_EQ(f.DisassembleText("90 C3", listing, MethodLibdasm, true, 0x1000), 2);
    EXPECT_EQ(listing, "nop\r\nret\r\n");
}

TEST(DisassembleWithLibdasm, LoneByteIsOneDataLineAtColumn33) {
    CDisasmFactory f;
    std::string listing = "previous";
    EXPECT_EQ(f.DisassembleText("0F", listing, MethodLibdasm, false, 0), 1);
    EXPECT_EQ(listing, "00000000 0f                      db 0x0f\r\n");
    EXPECT_EQ(listing.find("db"), 33u);

    // Nothing at all for data in "Code Only", yet the byte counts and the old listing is gone.
    listing = "previous";
    EXPECT_EQ(f.DisassembleText("0F", listing, MethodLibdasm, true, 0), 1);
    EXPECT_EQ(listing, "");
    EXPECT_EQ(f.DisassembleText("90 FF FF", listing, MethodLibdasm, true, 0), 3);
    EXPECT_EQ(listing, "nop\r\n");
}

TEST(DisassembleWithLibdasm, InstructionCutOffByTheEndIsData) {
    CDisasmFactory f;
    std::string listing;
    // B8 01 would be "mov eax, 0x1" with the zero padding behind it, and 01 alone would be
    // "add dword ptr [eax], eax": neither is in the bytes read.
    EXPECT_EQ(f.DisassembleText("B8 01", listing, MethodLibdasm, false, 0), 2);
    EXPECT_EQ(listing, DataLine("00000000", "b8") + DataLine("00000001", "01"));

    // Where the rest of a cut-off instruction decodes, it is listed as what it forms.
    EXPECT_EQ(f.DisassembleText("90 B8 01 00 00", listing, MethodLibdasm, false, 0), 5);
    EXPECT_EQ(listing, InstructionLine("00000000", "90", "nop") + DataLine("00000001", "b8") +
                           InstructionLine("00000002", "0100", "add dword ptr [eax], eax") +
                           DataLine("00000004", "00"));
}

TEST(DisassembleWithLibdasm, LongInstructionShowsElevenBytes) {
    CDisasmFactory f;
    std::string listing;
    const char* text = "mov dword ptr fs:[eax+ecx*4+0x12345678], 0x9abcdef0";
    EXPECT_EQ(f.DisassembleText("64 C7 84 88 78 56 34 12 F0 DE BC 9A 90", listing, MethodLibdasm,
                                false, 0),
              13);
    EXPECT_EQ(listing, std::string("00000000 64c7848878563412f0debc ") + text + "\r\n" +
                           InstructionLine("0000000c", "90", "nop"));
    EXPECT_EQ(listing.find(text), 32u);
}

TEST(DisassembleWithLibdasm, BranchTargetsCountFromTheFirstByte) {
    CDisasmFactory f;
    std::string listing;
    EXPECT_EQ(f.DisassembleText("90 EB FD E8 F8 FF FF FF", listing, MethodLibdasm, true, 0x1000),
              8);
    EXPECT_EQ(listing, "nop\r\njmp 0x0\r\ncall 0x0\r\n");
}

TEST(DisassembleWithLibdasm, NoBytesOrBadDigitLeavesListingAlone) {
    CDisasmFactory f;
    for (const char* text : {"", "zz", "-- ;"}) {
        std::string listing = "previous";
        EXPECT_EQ(f.DisassembleText(text, listing, MethodLibdasm, false, 0), 0);
        EXPECT_EQ(listing, "previous");
    }
    std::string listing = "previous";
    EXPECT_THROW(f.DisassembleText("90 9,", listing, MethodLibdasm, false, 0), HexDigitError);
    EXPECT_EQ(listing, "previous");
}

// Random bytes hold every kind of line: walks the listing and checks that each line starts where
// the previous one ended, shows the bytes it stands for, puts its text in its column and ends
// within the bytes read.
TEST(DisassembleWithLibdasm, EveryByteIsAccountedFor) {
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(4096);
    std::string hex;
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", b);
        hex += pair;
    }
    CDisasmFactory f;
    std::string listing;
    ASSERT_EQ(f.DisassembleText(hex, listing, MethodLibdasm, false, 0), 4096);

    struct Line {
        uint32_t address;
        std::string digits;
        bool data;
    };
    std::vector<Line> lines;
    for (size_t pos = 0; pos < listing.size();) {
        const size_t end = listing.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = listing.substr(pos, end - pos);
        pos = end + 2;
        ASSERT_GT(line.size(), 33u) << line;
        ASSERT_EQ(line[8], ' ') << line;
        Line parsed{static_cast<uint32_t>(std::stoul(line.substr(0, 8), nullptr, 16)),
                    line.substr(9, line.find(' ', 9) - 9), false};
        parsed.data = line.compare(31, 7, "  db 0x") == 0;
        if (parsed.data) {
            ASSERT_EQ(parsed.digits.size(), 2u) << line;
            ASSERT_EQ(line.substr(38), parsed.digits) << line;
        } else {
            ASSERT_EQ(line[31], ' ') << line;
            ASSERT_NE(line[32], ' ') << line;
        }
        lines.push_back(parsed);
    }

    uint32_t expected = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        ASSERT_EQ(line.address, expected) << "line " << i;
        const uint32_t next = i + 1 < lines.size() ? lines[i + 1].address : 4096;
        const size_t shown = line.digits.size() / 2;
        ASSERT_GT(next, line.address) << "line " << i;
        ASSERT_EQ(shown, std::min<size_t>(next - line.address, 11)) << "line " << i;
        if (line.data) {
            ASSERT_EQ(next - line.address, 1u) << "line " << i;
        }
        for (size_t k = 0; k < shown; ++k) {
            ASSERT_EQ(std::stoul(line.digits.substr(2 * k, 2), nullptr, 16),
                      bytes[line.address + k])
                << "line " << i;
        }
        expected = next;
    }
    EXPECT_EQ(expected, 4096u);
}

} // namespace
