/*
 * Loads the engine component before each test, takes its disassemble export and calls it through
 * Call, which fills the record with 0xa5 first so that any byte the export writes outside its
 * fields shows in the padding checks. The parameterized cases give bytes, a start index and an
 * address, and compare the record's instruction text, hex text, comment and step. After each call
 * the index must rest on the instruction's last byte, start plus length minus one. A last test
 * holds the bytes in GuardedBytes buffers to check how far past the index the export reads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "../guarded_bytes.h"
#include "engine_loader.h"

using namespace vexmora;

namespace {

class EngineComponentTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test calls a null
        // export.
        ASSERT_EQ(component.Load(), EngineLoadStatus::Loaded);
        disassemble = component.Disassemble();
        ASSERT_NE(disassemble, nullptr);
    }

    // Calls the export the way the engine method does, on a fresh record whose spare bytes are
    // marked so that a write outside the fields shows.
    EngineInstruction Call(const uint8_t* buffer, uint32_t& index, uint32_t address) {
        EngineInstruction record;
        std::memset(&record, 0xa5, sizeof record);
        record.instructionAddress = address;
        // The address is set before the reset, and the check after the call expects both the reset
        // and the export to keep it.
        ResetEngineInstruction(record);
        disassemble(&record, buffer, &index);
        EXPECT_EQ(record.instructionAddress, address);
        EXPECT_EQ(record.extraStep, 0);
        EXPECT_EQ(record.padding[0], 0xa5);
        EXPECT_EQ(record.padding[1], 0xa5);
        return record;
    }

    EngineComponent component;
    EngineDisassembleFunction* disassemble = nullptr;
};

TEST_F(EngineComponentTest, IsFoundBesideTheProgram) {
    const std::string path = component.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.rfind('/') + 1), EngineComponentFile);
}

struct ComponentCase {
    const char* name;
    std::vector<uint8_t> bytes; // the instruction starts at `index`
    uint32_t index;
    uint32_t address;
    const char* text;
    const char* hex;
    const char* comment;
    int length; // 1 for a data line
};

// Makes gtest print only the case name in failure messages instead of the struct's raw bytes.
void PrintTo(const ComponentCase& c, std::ostream* os) {
    *os << c.name;
}

class EngineComponentCases : public EngineComponentTest,
                             public testing::WithParamInterface<ComponentCase> {};

TEST_P(EngineComponentCases, DecodesOneInstructionAtTheIndex) {
    const ComponentCase& c = GetParam();
    std::vector<uint8_t> buffer = c.bytes;
    // Zero bytes past the case's own bytes keep a decoder that reads ahead up to the longest
    // instruction inside the vector; OneByte's single 0x55 becomes 1 plus
    // EngineMaxInstructionLength bytes.
    buffer.resize(buffer.size() + EngineMaxInstructionLength);
    uint32_t index = c.index;
    const EngineInstruction record = Call(buffer.data(), index, c.address);
    EXPECT_STREQ(record.instructionText, c.text);
    EXPECT_STREQ(record.hexText, c.hex);
    EXPECT_STREQ(record.comment, c.comment);
    EXPECT_EQ(record.step, c.length);
    // AtAnIndexInsideTheBuffer starts at 1 with a three-byte mov, so the index must come back as
    // 3, the mov's last byte, not 4.
    EXPECT_EQ(index, c.index + c.length - 1);
}

// BackwardBranch: 74 f0 at 0x1000 jumps -16 from the next instruction at 0x1002, giving 0xff2 and
// the comment $-0xe measured from the branch itself; at address 0 the same target wraps to
// 0xfffffff2.
INSTANTIATE_TEST_SUITE_P(
    Instructions, EngineComponentCases,
    testing::Values(
        ComponentCase{"OneByte", {0x55}, 0, 0x1000, "push ebp", "55", "", 1},
        ComponentCase{"AtAnIndexInsideTheBuffer",
                      {0x90, 0x8b, 0x45, 0x08},
                      1,
                      0x1000,
                      "mov eax, dword ptr [ebp + 8]",
                      "8b4508",
                      "",
                      3},
        ComponentCase{"CallToTheNextInstruction",
                      {0xe8, 0, 0, 0, 0},
                      0,
                      0x401000,
                      "call 0x401005",
                      "e800000000",
                      "$+0x5",
                      5},
        ComponentCase{"JumpToItself", {0xeb, 0xfe}, 0, 0x1000, "jmp 0x1000", "ebfe", "$", 2},
        ComponentCase{"BackwardBranch", {0x74, 0xf0}, 0, 0x1000, "je 0xff2", "74f0", "$-0xe", 2},
        ComponentCase{
            "BackwardBranchBelowZero", {0x74, 0xf0}, 0, 0, "je 0xfffffff2", "74f0", "$-0xe", 2},
        ComponentCase{"IndirectCallHasNoComment",
                      {0xff, 0x15, 0x00, 0x20, 0x40, 0x00},
                      0,
                      0x1000,
                      "call dword ptr [0x402000]",
                      "ff1500204000",
                      "",
                      6},
        ComponentCase{"FifteenBytes",
                      {0x26, 0x26, 0x26, 0x64, 0xc7, 0x84, 0x88, 0x78, 0x56, 0x34, 0x12, 0xf0, 0xde,
                       0xbc, 0x9a},
                      0,
                      0x1000,
                      "mov dword ptr fs:[eax + ecx*4 + 0x12345678], 0x9abcdef0",
                      "262626"
                      "64c7848878563412f0debc9a",
                      "",
                      15},
        ComponentCase{
            "NoInstructionIsOneByteOfData", {0x90, 0xff, 0xff}, 1, 0x1000, "db 0xff", "ff", "", 1}),
    [](const testing::TestParamInfo<ComponentCase>& info) { return std::string(info.param.name); });

TEST_F(EngineComponentTest, ReadsNoMoreThanFifteenBytesFromTheIndex) {
    // Fourteen 0x66 prefixes and a nop fill exactly fifteen bytes, so the step is 15 and the index
    // ends on the nop at 14.
    std::vector<uint8_t> whole(14, 0x66);
    whole.push_back(0x90);
    GuardedBytes wholeBytes(whole);
    ASSERT_NE(wholeBytes.data(), nullptr);
    uint32_t index = 0;
    EngineInstruction record = Call(wholeBytes.data(), index, 0);
    EXPECT_EQ(record.step, 15);
    EXPECT_EQ(index, 14u);

    // Fifteen prefixes leave no opcode within fifteen bytes, so the export gives one data byte and
    // the index stays at 0.
    GuardedBytes prefixes(std::vector<uint8_t>(15, 0x66));
    ASSERT_NE(prefixes.data(), nullptr);
    index = 0;
    record = Call(prefixes.data(), index, 0);
    EXPECT_STREQ(record.instructionText, "db 0x66");
    EXPECT_EQ(index, 0u);
}

} // namespace
