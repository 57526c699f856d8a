/*
 * Tests that check where the three disassembly methods agree and disagree. SpellingKey maps each
 * method's text to a key, and SameDecoding compares two keys, so that differences only in spelling
 * count as equal and real differences do not. CompareMethods decodes one buffer with all three
 * methods and records each span where they part, with its address, offset, length and each
 * method's text. CompareReport turns that result into a table that also needs the bytes. When
 * method 1 cannot be loaded, the comparison still runs on the other two and carries the reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare_methods.h"
#include "engine_loader.h"

using namespace vexmora;

namespace {

// Each int is cut to its low 8 bits by the cast, so the list may hold any byte value written as an
// int.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (const int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

TEST(SpellingKey, SpellingsOfOneThingAgreeAndRealDifferencesDoNot) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // The spellings are the methods' own, from the C library's code.
    const Case cases[] = {
        {"PUSH DWORD PTR [ESP + 0X20]", "push dword ptr [esp+0x20]", true},
        {"MOV EAX, DWORD PTR GS:[0X14]", "MOV EAX, [GS:0x14]", true},
        {"SUB EAX, 1", "sub eax, 0x1", true},
        {"LEA ESI, [ESI]", "LEA ESI, [ESI+0x0]", true},
        {"IMUL ECX, DWORD PTR [EAX + EDX + 0X30], 0X1FE0",
         "imul ecx, dword ptr [eax+edx*1+0x30], 0x1fe0", true},
        {"JE 0X87", "jz 0x87", true},
        {"JAE 0X1700", "jnb 0x1700", true},
        {"CMOVG EDX, EAX", "cmovnle edx, eax", true},
        {"PUSH -1", "push 0xffffffff", true},
        {"CMP WORD PTR [ESI + 0X3C], -1", "cmp word ptr [esi+0x3c], 0xffff", true},
        {"XABORT -3", "xabort 0xfd", true},
        {"FSTP XWORD PTR [ESP + 0X20]", "FSTP TBYTE [ESP+0x20]", true},
        {"REP STOSD DWORD PTR ES:[EDI], EAX", "rep stosd", true},
        {"FXCH ST(1)", "FXCH", true},
        {"FMULP ST(1)", "fmulp st1, st0", true},
        {"FCOMIP ST(1)", "fcomip st0, st1", true},
        {"XCHG EAX, EDX", "xchg edx, eax", true},
        {"WAIT", "fwait", true},
        // Real differences stay.
        {"MOV FS, ECX", "mov fs, cx", false},
        {"mov byte ptr [eax], 0x1", "mov dword ptr [eax], 0x1", false},
        {"fadd st1, st0", "fadd st0, st1", false},
        {"PUSH -1", "push 0xff", false},
        {"jz 0x87", "jnz 0x87", false},
        {"mov eax, [ebx+0x4]", "mov eax, [ebx+0x8]", false},
        {"sub eax, ebx", "sub ebx, eax", false},
        {"movsd xmm0, qword ptr [eax]", "movsd xmm0, qword ptr [ecx]", false},
    };
    // Both orders are checked because the case table does not fix which side each method's
    // spelling sits on, so the verdict must not depend on argument order.
    for (const Case& c : cases) {
        EXPECT_EQ(SameDecoding(SpellingKey(c.a), SpellingKey(c.b)), c.same) << c.a << " | " << c.b;
        EXPECT_EQ(SameDecoding(SpellingKey(c.b), SpellingKey(c.a)), c.same) << c.b << " | " << c.a;
    }
}

TEST(CompareMethods, ReportsWhereTheMethodsPartAndWhereTheyMeetAgain) {
    // Found in the C library's code: rdpkru, which methods 1 and 2 read as a byte and an add;
    // mov fs, ecx, which method 3 writes with cx; the rest the three read alike.
    const std::vector<uint8_t> code = Bytes({
        0x83, 0xec, 0x0c,                   // sub esp, 0xc
        0x0f, 0x01, 0xee,                   // rdpkru
        0x65, 0xa1, 0x14, 0x00, 0x00, 0x00, // mov eax, gs:[0x14]
        0x8e, 0xe1,                         // mov fs, ecx
        0x74, 0x05,                         // je
        0xde, 0xe9,                         // fsubp
        0xc3,                               // ret
    });
    // The base address is added to each offset: the first split at offset 3 is reported at 0x1000
    // + 3 = 0x1003.
    const MethodComparison result = CompareMethods(code.data(), code.size(), 0x1000);
    ASSERT_TRUE(result.engineRan) << result.engineWhy;
    // Only the two marked rows may differ; every other instruction must come out as a match in all
    // three methods.
    ASSERT_EQ(result.disagreements.size(), 2u);
    const MethodDisagreement& split = result.disagreements[0];
    EXPECT_EQ(split.address, 0x1003u);
    EXPECT_EQ(split.offset, 3u);
    // The length covers the whole span until the methods meet again; within it, a method that
    // reads several instructions has them joined with " ; " in one text.
    EXPECT_EQ(split.length, 3u);
    EXPECT_EQ(split.texts[0], "DB 0X0F ; ADD ESI, EBP");
    EXPECT_EQ(split.texts[1], "DB 0xf ; ADD ESI, EBP");
    EXPECT_EQ(split.texts[2], "rdpkru");
    const MethodDisagreement& segment = result.disagreements[1];
    // The offset is 3 + 3 + 6 = 12, the sum of the three rows above it, so the address is 0x1000 +
    // 12 = 0x100c.
    EXPECT_EQ(segment.address, 0x100cu);
    EXPECT_EQ(segment.length, 2u);
    EXPECT_EQ(segment.texts[2], "mov fs, cx");

    // The report takes the code bytes as well as the result, because each row shows the span's
    // bytes in hex after its address.
    const std::string report = CompareReport(result, code.data());
    const size_t firstLine = report.find('\n');
    EXPECT_EQ(report.substr(0, firstLine).find("address  bytes"), 0u);
    EXPECT_NE(report.find("00001003 0f01ee "), std::string::npos) << report;
    EXPECT_NE(report.find("| rdpkru\n"), std::string::npos) << report;
}

TEST(CompareMethods, WithoutMethodOneComparesTheOtherTwoAndSaysWhy) {
    // A folder that does not exist keeps method 1 from loading, so the comparison must fall back
    // to methods 2 and 3.
    SetEngineComponentFolder(std::string(VEXMORA_TEST_COMPONENTS) + "/no-such-folder");
    const std::vector<uint8_t> code = Bytes({0x0f, 0x01, 0xee, 0x90});
    const MethodComparison result = CompareMethods(code.data(), code.size(), 0);
    // The folder is reset before any assertion, so a failing ASSERT cannot return early and leave
    // the bad folder set for later tests.
    SetEngineComponentFolder("");
    EXPECT_FALSE(result.engineRan);
    EXPECT_FALSE(result.engineWhy.empty());
    ASSERT_EQ(result.disagreements.size(), 1u);
    // Method 1's slot stays empty because it did not run; the split comes from methods 2 and 3
    // alone.
    EXPECT_EQ(result.disagreements[0].texts[0], "");
    EXPECT_EQ(result.disagreements[0].texts[2], "rdpkru");
    const std::string report = CompareReport(result, code.data());
    // The reason must open the report, on its own first line.
    EXPECT_EQ(report.find("method 1 not compared: " + result.engineWhy + "\n"), 0u);
    EXPECT_EQ(report.find("| 1 engine component"), std::string::npos) << report;
}

TEST(CompareMethods, NoBytesNoDisagreement) {
    // A null pointer with zero length is accepted and gives an empty list; engineRan is not
    // checked here.
    const MethodComparison result = CompareMethods(nullptr, 0, 0);
    EXPECT_TRUE(result.disagreements.empty());
}

} // namespace
