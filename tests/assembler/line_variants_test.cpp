/*
 * Checks AssembleLineVariants against AssembleLine. A visitor records each variant's skipMatches,
 * compactFlags and bytes, and the test assembles each record again with AssembleLine and compares
 * the bytes. It also checks that the variants call returns the same value as AssembleLine with
 * skipMatches 0 and flags 3, and that a line with too few operands fails without any visit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "line_assembler.h"

using namespace vexmora;

namespace {

struct Seen {
    int32_t skip;
    uint32_t flags;
    std::vector<uint8_t> code;
};

// Casts the context back to the vector the test passed as &seen, and returns AsmVisitGoOn so the
// walk goes on through every variant.
int Record(void* context, const AsmModel& variant, int32_t skip, uint32_t flags) {
    static_cast<std::vector<Seen>*>(context)->push_back(
        {skip, flags, {variant.codeBytes, variant.codeBytes + variant.codeLength}});
    return AsmVisitGoOn;
}

// Every variant the one reading of a line offers is what AssembleLine gives for the same
// skipMatches and compactFlags, and no fitting row is left out.
TEST(AssembleLineVariants, AreTheWalksOfEverySkipMatches) {
    const uint32_t flags[] = {3, 0, 2, 1};
    for (const char* line :
         {"MOV EAX,5", "ADD EAX,1", "MOV EAX,[EBX+4]", "PUSH 1", "XCHG EAX,ECX", "JMP 401000",
          "JE 400010", "LOOP 400010", "MOV EAX,EBX", "SHL EAX,1", "NOP", "FSTP ST(1)",
          "LOCK ADD DWORD PTR [EAX],1", "JMP SHORT 400010", "MOV AL,[5]"}) {
        SCOPED_TRACE(line);
        std::vector<Seen> seen;
        AsmModel model;
        char error[AsmErrorTextSize];
        const int32_t result =
            AssembleLineVariants(line, 0x400000, flags, 4, Record, &seen, &model, error);
        AsmModel plain;
        char plainError[AsmErrorTextSize];
        // The walk's own result must match a single assembly with skipMatches 0 and flags 3.
        ASSERT_EQ(result, AssembleLine(line, 0x400000, &plain, 0, 3, plainError));
        ASSERT_FALSE(seen.empty());
        int32_t rows = 0;
        for (const Seen& s : seen) {
            const int32_t length =
                AssembleLine(line, 0x400000, &plain, s.skip, s.flags, plainError);
            ASSERT_GT(length, 0) << s.skip << "/" << s.flags;
            EXPECT_EQ(s.code, std::vector<uint8_t>(plain.codeBytes, plain.codeBytes + length))
                << s.skip << "/" << s.flags;
            rows = s.skip + 1;
        }
        EXPECT_LE(AssembleLine(line, 0x400000, &plain, rows, 3, plainError), 0);
    }
    std::vector<Seen> seen;
    AsmModel model;
    char error[AsmErrorTextSize];
    EXPECT_EQ(AssembleLineVariants("MOV EAX", 0x400000, flags, 4, Record, &seen, &model, error),
              -7);
    EXPECT_STREQ(error, "Too few operands");
    EXPECT_TRUE(seen.empty());
}

} // namespace
