// 64-bit code through the one dispatch: each method decodes it in its own 64-bit mode, addresses
// take 64 bits, and the mode is part of the request, never a guess.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "disasm_factory.h"
#include "disassembly.h"
#include "engine_loader.h"
#include "instructions.h"

using namespace vexmora;

namespace {

// The loop stops at i + 1 < size, so a trailing odd digit is dropped; std::stoul throws on a pair
// that is not hex.
std::vector<uint8_t> Bytes(std::string_view hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(
            static_cast<uint8_t>(std::stoul(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// The listing of the bytes, "\n" after each line; trailing blanks (method 1 pads its text) cut.
std::string List(std::string_view hex, int method, bool codeOnly, uint64_t address, int bits,
                 std::string* why = nullptr) {
    // On refusal the helper returns "failed", a text no real listing produces, so callers compare
    // strings alone.
    const std::vector<uint8_t> bytes = Bytes(hex);
    std::string listing;
    // The fields are, in order: method, code-only flag, start address, "\n" line breaks, 0,
    // AddressScope::AllMethods, and the bit mode, which is the field every test here varies.
    const ListingRequest request{
        method, codeOnly, address, LineBreaks::Lf, 0, AddressScope::AllMethods, bits};
    if (!ListBytes(
            bytes.data(), bytes.size(), request,
            [&](std::string_view lines) { listing.append(lines); }, why))
        return "failed";
    // The helper splits the listing at each "\n" and strips trailing blanks line by line, so the
    // padded text of method 1 compares equal to the other methods.
    std::string trimmed;
    for (size_t start = 0; start < listing.size();) {
        const size_t end = listing.find('\n', start);
        std::string line = listing.substr(start, end - start);
        // On an all-blank line, find_last_not_of gives npos, and npos + 1 wraps to 0, which erases
        // the whole line.
        line.erase(line.find_last_not_of(' ') + 1);
        trimmed += line + "\n";
        start = end + 1;
    }
    return trimmed;
}

// The texts are indexed by method minus one, so texts[0] is method 1.
struct Decoded {
    const char* hex;
    const char* texts[3]; // methods 1, 2 and 3, code only
};

// Checked by hand against objdump -M intel. diStorm writes the sign-extended 32-bit immediate
// as the field's unsigned value and 48 CF as IRET; both are its own spelling.
const Decoded Table[] = {
    {"4889e5", {"MOV RBP, RSP", "MOV RBP, RSP", "mov rbp, rsp"}},
    {"4c8b0510000000",
     {"MOV R8, QWORD PTR [RIP + 0X10]", "MOV R8, [RIP+0x10]", "mov r8, qword ptr [rip+0x10]"}},
    {"488d35f9ffffff", {"LEA RSI, [RIP - 7]", "LEA RSI, [RIP-0x7]", "lea rsi, [rip-0x7]"}},
    {"ff2500000000", {"JMP QWORD PTR [RIP]", "JMP QWORD [RIP+0x0]", "jmp qword ptr [rip]"}},
    {"4154", {"PUSH R12", "PUSH R12", "push r12"}},
    {"415f", {"POP R15", "POP R15", "pop r15"}},
    {"0f05", {"SYSCALL", "SYSCALL", "syscall"}},
    {"0f07", {"SYSRET", "SYSRET", "sysret"}},
    {"0f01f8", {"SWAPGS", "SWAPGS", "swapgs"}},
    {"48cf", {"IRETQ", "IRET", "iretq"}},
    {"48b88877665544332211",
     {"MOVABS RAX, 0X1122334455667788", "MOV RAX, 0x1122334455667788",
      "mov rax, 0x1122334455667788"}},
    {"a08877665544332211",
     {"MOVABS AL, BYTE PTR [0X1122334455667788]", "MOV AL, [0x1122334455667788]",
      "mov al, byte ptr [0x1122334455667788]"}},
    {"48c7c0ffffffff", {"MOV RAX, -1", "MOV RAX, 0xffffffff", "mov rax, 0xffffffffffffffff"}},
    {"4531ff", {"XOR R15D, R15D", "XOR R15D, R15D", "xor r15d, r15d"}},
    {"4088c7", {"MOV DIL, AL", "MOV DIL, AL", "mov dil, al"}},
    {"664189c0", {"MOV R8W, AX", "MOV R8W, AX", "mov r8w, ax"}},
    {"41b701", {"MOV R15B, 1", "MOV R15B, 0x1", "mov r15b, 0x1"}},
    {"428b04a500000000",
     {"MOV EAX, DWORD PTR [R12*4]", "MOV EAX, [R12*4+0x0]", "mov eax, dword ptr [r12*4]"}},
    {"4a8b5cc510",
     {"MOV RBX, QWORD PTR [RBP + R8*8 + 0X10]", "MOV RBX, [RBP+R8*8+0x10]",
      "mov rbx, qword ptr [rbp+r8*8+0x10]"}},
    {"4863c7", {"MOVSXD RAX, EDI", "MOVSXD RAX, EDI", "movsxd rax, edi"}},
    {"4898", {"CDQE", "CDQE", "cdqe"}},
    {"4899", {"CQO", "CQO", "cqo"}},
    {"f348ab", {"REP STOSQ QWORD PTR [RDI], RAX", "REP STOSQ", "rep stosq"}},
    {"f0480fc70f",
     {"LOCK CMPXCHG16B XMMWORD PTR [RDI]", "LOCK CMPXCHG16B DQWORD [RDI]",
      "lock cmpxchg16b xmmword ptr [rdi]"}},
    {"66480f6ec0", {"MOVQ XMM0, RAX", "MOVQ XMM0, RAX", "movq xmm0, rax"}},
    {"f2480f2ac0", {"CVTSI2SD XMM0, RAX", "CVTSI2SD XMM0, RAX", "cvtsi2sd xmm0, rax"}},
    {"e9fbffffff", {"JMP 0X1000", "JMP 0x1000", "jmp 0x1000"}},
};

// Each entry must list as exactly one code-only line at 0x1000; that start address matters for the
// relative jump, whose expected target is printed as an absolute address.
TEST(Disassembly64, EveryMethodDecodesTheTableInItsOwn64BitMode) {
    for (const Decoded& d : Table)
        for (const int method : {MethodEngine, MethodDistorm, MethodLibdasm}) {
            std::string why;
            EXPECT_EQ(List(d.hex, method, true, 0x1000, 64, &why),
                      std::string(d.texts[method - 1]) + "\n")
                << d.hex << " method " << method << " " << why;
        }
}

// The same bytes mean other instructions in 32-bit code: the default mode stays 32-bit.
TEST(Disassembly64, TheModeDecidesWhatTheBytesMean) {
    // The same bytes give four instructions in 32-bit mode but two in 64-bit mode, which shows
    // that the bit field, not the bytes, decides the decoding.
    const char* const code = "4889e54154";
    // Row 0 holds the 32-bit listings and row 1 the 64-bit ones, each indexed by method minus one.
    const char* const expected[2][3] = {
        {"DEC EAX\nMOV EBP, ESP\nINC ECX\nPUSH ESP\n", "DEC EAX\nMOV EBP, ESP\nINC ECX\nPUSH ESP\n",
         "dec eax\nmov ebp, esp\ninc ecx\npush esp\n"},
        {"MOV RBP, RSP\nPUSH R12\n", "MOV RBP, RSP\nPUSH R12\n", "mov rbp, rsp\npush r12\n"},
    };
    for (const int method : {MethodEngine, MethodDistorm, MethodLibdasm}) {
        EXPECT_EQ(List(code, method, true, 0, 32), expected[0][method - 1]) << method;
        EXPECT_EQ(List(code, method, true, 0, 64), expected[1][method - 1]) << method;
    }
}

// Addresses above 4 GiB are written whole, with as many digits as they need, and branch targets
// reach them; 32-bit code keeps the low 32 bits, as it always did.
TEST(Disassembly64, AddressesTakeSixtyFourBits) {
    // The start address is chosen above 4 GiB, so addresses and branch targets need more than 32
    // bits.
    const char* const code = "e800000000ebfe";
    const uint64_t at = 0x7ffff7a01000;
    // Method 1 writes in upper case, pads to one width, and adds a "$" offset note after each
    // target; the other two write in lower case with no note.
    EXPECT_EQ(List(code, MethodEngine, false, at, 64),
              "7FFFF7A01000 e800000000            \tCALL 0X7FFFF7A01005 ;$+0x5\n"
              "7FFFF7A01005 ebfe                  \tJMP 0X7FFFF7A01005  ;$\n");
    EXPECT_EQ(List(code, MethodDistorm, false, at, 64),
              "7ffff7a01000 e800000000            \tCALL 0x7ffff7a01005\n"
              "7ffff7a01005 ebfe                  \tJMP 0x7ffff7a01005\n");
    EXPECT_EQ(List(code, MethodLibdasm, false, at, 64),
              "7ffff7a01000 e800000000             call 0x7ffff7a01005\n"
              "7ffff7a01005 ebfe                   jmp 0x7ffff7a01005\n");
    // In 32-bit mode only the low 32 bits remain: 0x7ffff7a01000 becomes f7a01000, 8 digits and
    // then a blank.
    for (const int method : {MethodEngine, MethodDistorm, MethodLibdasm})
        EXPECT_EQ(List(code, method, false, at, 32).substr(0, 9),
                  method == MethodEngine ? "F7A01000 " : "f7a01000 ")
            << method;
    // Sixteen digits where the value needs them; a backward branch below 0 wraps at 64 bits.
    EXPECT_EQ(List("ebfc", MethodLibdasm, false, 0xfffffffffffffff0, 64),
              "fffffffffffffff0 ebfc                   jmp 0xffffffffffffffee\n");
    // From address 0, method 1 gives 0xFFFFFFFFFFFFFFFE, again 2 below the start, wrapped at 64
    // bits, while its address column keeps 8 digits.
    EXPECT_EQ(List("ebfc", MethodEngine, false, 0, 64),
              "00000000 ebfc                  \tJMP 0XFFFFFFFFFFFFFFFE;$-0x2\n");
}

// Every entry point refuses the 16-bit mode: ListBytes with a reason, DisassembleText with -1 and
// DecodeInstructions with false.
TEST(Disassembly64, OtherModesAreRefusedWithoutAListing) {
    for (const int method : {MethodEngine, MethodDistorm, MethodLibdasm}) {
        std::string why;
        EXPECT_EQ(List("90", method, false, 0, 16, &why), "failed");
        EXPECT_EQ(why, "there is no 16-bit mode");
        // The listing is filled beforehand so the test can prove that a refused mode leaves it as
        // it was.
        std::string listing = "kept";
        EXPECT_EQ(CDisasmFactory().DisassembleText("90", listing, method, false, 0, nullptr, 0, 16),
                  -1);
        EXPECT_EQ(listing, "kept");
        EXPECT_FALSE(DecodeInstructions(
            method, Bytes("90").data(), 1, 0, [](const InstructionRecord*, size_t) { return true; },
            &why, 16));
    }
}

// The records walk the same decoding as the listing, in the same mode.
TEST(Disassembly64, InstructionRecordsFollowTheMode) {
    // Only methods 2 and 3 are walked here, from a start above 32 bits, with records handed over
    // in batches to the callback.
    const std::vector<uint8_t> code = Bytes("48b88877665544332211c3");
    for (const int method : {MethodDistorm, MethodLibdasm}) {
        std::vector<std::string> texts;
        std::vector<uint64_t> addresses;
        ASSERT_TRUE(DecodeInstructions(
            method, code.data(), code.size(), 0x100000000,
            [&](const InstructionRecord* r, size_t n) {
                for (size_t i = 0; i < n; ++i) {
                    texts.push_back(InstructionText(r[i]));
                    addresses.push_back(r[i].address);
                }
                return true;
            },
            nullptr, 64));
        EXPECT_EQ(texts,
                  (std::vector<std::string>{method == MethodDistorm ? "MOV RAX, 0x1122334455667788"
                                                                    : "mov rax, 0x1122334455667788",
                                            method == MethodDistorm ? "RET" : "ret"}));
        // The second address is 0x100000000 + 10, the length of the first instruction in bytes,
        // which also shows that records carry all 64 bits.
        EXPECT_EQ(addresses, (std::vector<uint64_t>{0x100000000, 0x10000000a}));
    }
}

} // namespace
