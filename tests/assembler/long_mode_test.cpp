// The 64-bit mode of the line assembler: bytes checked by hand against another assembler's
// encoder and disassembler, the refusals of 64-bit code with their messages, names in
// RIP-relative operands, and the names and numbers that stay as they were in 32-bit code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "line_assembler.h"

using namespace vexmora;

namespace {

constexpr uint64_t At = 0x400000;

// The code as spaced hex, or "!" and the message.
std::string Assemble(const char* line, int bits = 64, uint64_t address = At,
                     AsmNameResolver* names = nullptr) {
    AsmModel model{};
    char text[AsmErrorTextSize];
    const int32_t n = AssembleLineWith(line, address, names, &model, 0,
                                       CompactDisplacement | CompactImmediate, text, nullptr, bits);
    if (n <= 0) {
        return std::string("!") + text;
    }
    std::string hex;
    for (int i = 0; i < n; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", model.codeBytes[i]);
        hex += byte;
    }
    return hex;
}

struct Case {
    const char* line;
    const char* expected; // bytes, or "!" and the message
};

void ExpectAll(std::initializer_list<Case> cases, int bits = 64) {
    for (const Case& c : cases) {
        EXPECT_EQ(Assemble(c.line, bits), c.expected) << c.line;
    }
}

// Every code below decodes, by another disassembler, to the line it stands beside.
TEST(LongMode, BytesOfRegistersAddressesAndSizes) {
    // clang-format off
    ExpectAll({
        // REX only where needed: W for 64 bits, R/X/B for R8..R15, a plain 40 for SPL..DIL
        {"inc eax",                              "FF C0"},
        {"push ax",                              "66 50"},
        {"push r12",                             "41 54"},
        {"pop r15",                              "41 5F"},
        {"mov al, sil",                          "40 8A C6"},
        {"mov r8b, dil",                         "44 8A C7"},
        {"xor r8d, r8d",                         "45 33 C0"},
        {"movd eax, xmm15",                      "66 44 0F 7E F8"},
        {"mov rax, cr8",                         "44 0F 20 C0"},
        // Addresses: R12 needs a SIB byte, R13 a displacement; base and index as written
        {"mov rax, [r12]",                       "49 8B 04 24"},
        {"mov rax, [r13]",                       "49 8B 45 00"},
        {"mov rax, [r12+r13*4+8]",               "4B 8B 44 AC 08"},
        {"mov rax, [rbp+rax]",                   "48 8B 44 05 00"},
        {"lea rax, [r10+r10]",                   "4B 8D 04 12"},
        {"lea rax, [rax*2+8]",                   "48 8D 04 45 08 00 00 00"},
        {"movsxd rax, dword ptr [r13+rax+0x18]", "49 63 44 05 18"},
        // An absolute address takes the SIB form; mod 0 r/m 5 is RIP-relative
        {"mov eax, [0x1000]",                    "8B 04 25 00 10 00 00"},
        {"mov rax, qword ptr fs:[0x28]",         "64 48 8B 04 25 28 00 00 00"},
        {"mov eax, [rip+0x10]",                  "8B 05 10 00 00 00"},
        {"mov eax, [rip-0x10]",                  "8B 05 F0 FF FF FF"},
        {"lea rdi, [rip]",                       "48 8D 3D 00 00 00 00"},
        {"push qword ptr [rip+0x100]",           "FF 35 00 01 00 00"},
        {"mov [rel 0x401000], eax",              "89 05 FA 0F 00 00"},
        {"mov eax, [eax+ecx*2]",                 "67 8B 04 48"},
        // Immediates mean the value written
        {"mov rax, -1",                          "48 C7 C0 FF FF FF FF"},
        {"mov rax, 0xFFFFFFFF",                  "48 B8 FF FF FF FF 00 00 00 00"},
        {"mov eax, 0xFFFFFFFF",                  "C7 C0 FF FF FF FF"},
        {"add rax, 0xFFFFFFFFFFFFFFFF",          "48 83 C0 FF"},
        {"movabs rax, 5",                        "48 B8 05 00 00 00 00 00 00 00"},
        {"movabs al, [0x1122334455667788]",      "A0 88 77 66 55 44 33 22 11"},
        {"push 0xFFFFFFFFFFFFFFFF",              "6A FF"},
        // 64 bits without REX.W: stack and near branches
        {"jmp r11",                              "41 FF E3"},
        {"call qword ptr [rax+8]",               "FF 50 08"},
        {"call 0x401000",                        "E8 FB 0F 00 00"},
        {"jmp 0x400010",                         "EB 0E"},
        {"jrcxz 0x400010",                       "E3 0E"},
        {"jecxz 0x400010",                       "67 E3 0D"},
        // Rows of 64-bit code and 32-bit rows widened by REX.W
        {"cdqe",                                 "48 98"},
        {"cqo",                                  "48 99"},
        {"cvtsi2sd xmm8, qword ptr [rax]",       "F2 4C 0F 2A 00"},
        {"movq xmm0, rax",                       "66 48 0F 6E C0"},
        {"movq rax, xmm0",                       "66 48 0F 7E C0"},
        {"pextrq rax, xmm1, 1",                  "66 48 0F 3A 16 C8 01"},
        {"crc32 rax, qword ptr [rdx]",           "F2 48 0F 38 F1 02"},
        {"lock cmpxchg16b [rdi]",                "F0 48 0F C7 0F"},
        {"rep stosq",                            "F3 48 AB"},
        {"repne scasb",                          "F2 AE"},
        // 90 would be NOP, which keeps the upper half of RAX
        {"xchg eax, eax",                        "87 C0"},
        // The sizes engines show for operands of no fixed size
        {"frstor dword ptr [rax]",               "DD 20"},
        // Addresses the instruction reads from RAX
        {"monitor rax, ecx, edx",                "0F 01 C8"},
        {"vmrun [rax]",                          "0F 01 D8"},
        {"nop word ptr cs:[rax+rax], ax",        "66 2E 0F 1F 04 00"},
    });
    // clang-format on
}

// execve("/bin/sh", 0, 0), line by line.
TEST(LongMode, ShellcodeLineByLine) {
    // clang-format off
    ExpectAll({
        {"xor esi, esi",                         "33 F6"},
        {"push rsi",                             "56"},
        {"mov rbx, 0x68732f2f6e69622f",          "48 BB 2F 62 69 6E 2F 2F 73 68"},
        {"push rbx",                             "53"},
        {"push rsp",                             "54"},
        {"pop rdi",                              "5F"},
        {"push 0x3B",                            "6A 3B"},
        {"pop rax",                              "58"},
        {"cdq",                                  "99"},
        {"syscall",                              "0F 05"},
    });
    // clang-format on
}

TEST(LongMode, RefusalsSayWhy) {
    const std::string not64 = std::string("!") + AsmMessageString(MsgNot64Bit);
    const std::string rex = std::string("!") + AsmMessageString(MsgHighByteWithRex);
    const std::string reach = std::string("!") + AsmMessageString(MsgTargetOutOfReach);
    for (const char* line : {"aaa",
                             "aam",
                             "daa",
                             "das",
                             "aas",
                             "aad",
                             "pusha",
                             "popad",
                             "into",
                             "bound eax, [rax]",
                             "les eax, [rax]",
                             "lds eax, [rax]",
                             "jmp 0x10:0x1000",
                             "call 0x10:0x1000",
                             "push cs",
                             "pop es",
                             "arpl ax, bx",
                             "salc",
                             "jcxz 0x400010",
                             "push eax",
                             "pop eax",
                             "pushfd",
                             "call eax",
                             "jmp dword ptr [rax]",
                             "mov cr0, eax",
                             "callw 0x1000",
                             "vmread eax, ebx",
                             "monitor eax, ecx, edx",
                             "vmrun [eax]"}) {
        EXPECT_EQ(Assemble(line), not64) << line;
    }
    for (const char* line : {"mov ah, sil", "mov ah, [r8]", "movzx rax, ah", "add bh, r9b"}) {
        EXPECT_EQ(Assemble(line), rex) << line;
    }
    for (const char* line :
         {"jmp 0x100000000", "call 0x7FFFFFFF00400000", "mov eax, [rel 0x100401000]"}) {
        EXPECT_EQ(Assemble(line), reach) << line;
    }
    // clang-format off
    ExpectAll({
        // No encoding holds these values
        {"add rax, 0x80000000",            "!Command does not support given operands"},
        {"push 0x80000000",                "!Constant does not fit into operand"},
        {"mov eax, 0x100000000",           "!Constant does not fit into operand"},
        {"mov rax, 0x10000000000000000",   "!Constant does not fit 64 bits"},
        // Addresses
        {"mov eax, [bx+si]",               "!Sorry, 16-bit addressing is not supported"},
        {"mov eax, [rax+ecx]",             "!Invalid address"},
        {"mov eax, [rip+rax]",             "!Invalid address"},
        {"mov eax, [rel rax]",             "!Invalid address"},
        // One size for the general operands of a widened row
        {"crc32 eax, rcx", "!Command does not support given operands"},
    });
    // clang-format on
    EXPECT_EQ(Assemble("nop", 16), std::string("!") + AsmMessageString(MsgInternalMorvath));
}

// 32-bit code keeps its names and numbers: the registers of 64-bit code are unknown there, R8
// stands for any byte register, and the instructions of 64-bit code alone are no mnemonics.
TEST(LongMode, ThirtyTwoBitCodeIsUnchanged) {
    // clang-format off
    ExpectAll({
        {"mov rax, 1",            "!Unknown identifier"},
        {"mov eax, r8d",          "!Unknown identifier"},
        {"mov eax, [rip+4]",      "!Unknown identifier"},
        {"cdqe",                  "!Unrecognized command"},
        {"mov eax, 0x100000000",  "!Constant does not fit 32 bits"},
        {"inc eax",               "40"},
        {"push eax",              "50"},
        {"aaa",                   "37"},
    }, 32);
    // clang-format on
    EXPECT_FALSE(IsAsmMnemonic("CDQE"));
    EXPECT_TRUE(IsAsmMnemonic("CDQE", 64));
    EXPECT_EQ(ClassifyAsmName("rax"), AsmNameKind::Free);
    EXPECT_EQ(ClassifyAsmName("rax", 64), AsmNameKind::Reserved);
    EXPECT_EQ(ClassifyAsmName("rip", 64), AsmNameKind::Reserved);
    uint32_t narrow = 0;
    uint64_t wide = 0;
    AsmMessage error = MsgNone;
    EXPECT_EQ(ReadAsmNumber("123456789h", narrow, &error), 0u);
    EXPECT_EQ(error, MsgNumberTooWide);
    EXPECT_EQ(ReadAsmNumber64("123456789h", wide), 10u);
    EXPECT_EQ(wide, 0x123456789u);
    error = MsgNone;
    EXPECT_EQ(ReadAsmNumber64("0x10000000000000000", wide, &error), 0u);
    EXPECT_EQ(error, MsgNumberTooWide64);
}

class Labels : public AsmNameResolver {
public:
    bool Resolve(std::string_view name, uint64_t& value) override {
        const auto found = values.find(std::string(name));
        if (found == values.end()) {
            return false;
        }
        value = found->second;
        return true;
    }
    std::map<std::string, uint64_t> values{{"msg", 0x401000}, {"big", 0x140002000}};
};

// With names, a RIP-relative displacement that holds a name reaches the name's address from the
// end of the code, as a jump does; without names it is the displacement written.
TEST(LongMode, RipRelativeNames) {
    Labels labels;
    EXPECT_EQ(Assemble("lea rsi, [rip+msg]", 64, At, &labels), "48 8D 35 F9 0F 00 00");
    EXPECT_EQ(Assemble("lea rsi, [rel msg]", 64, At, &labels), "48 8D 35 F9 0F 00 00");
    EXPECT_EQ(Assemble("mov eax, [rip+msg+4]", 64, At, &labels), "8B 05 FE 0F 00 00");
    EXPECT_EQ(Assemble("lea rsi, [rip+0x10]", 64, At, &labels), "48 8D 35 10 00 00 00");
    // A value beyond 32 bits, and a target beyond reach from here
    EXPECT_EQ(Assemble("mov rax, big", 64, At, &labels), "48 B8 00 20 00 40 01 00 00 00");
    EXPECT_EQ(Assemble("lea rsi, [rip+big]", 64, At, &labels),
              std::string("!") + AsmMessageString(MsgTargetOutOfReach));
    EXPECT_EQ(Assemble("lea rsi, [rip+big]", 64, 0x140001000, &labels), "48 8D 35 F9 0F 00 00");
    EXPECT_EQ(Assemble("call big", 64, 0x140001000, &labels), "E8 FB 0F 00 00");
}

} // namespace
