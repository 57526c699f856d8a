// Segment, control and debug registers in every row that takes them: a line gives the same code
// whichever fitting row skipMatches reaches, and AssembleLineVariants offers nothing else. The
// bytes were worked out by hand from the processor's encoding rules; they do not come from this
// assembler.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "../spaced_hex.h"
#include "line_assembler.h"

using namespace vexmora;

namespace {

constexpr uint32_t At = 0x400000;

struct Form {
    const char* line;
    const char* result; // the code as hex pairs, or the message
};

// clang-format off
const Form Forms[] = {
    // PUSH and POP of a segment register: ES to DS in the one-byte opcode, FS and GS in 0F xx.
    // The FS and GS rows stand behind the one-byte rows and fit FS and GS alone.
    {"PUSH ES",     "06"},
    {"PUSH CS",     "0E"},
    {"PUSH SS",     "16"},
    {"PUSH DS",     "1E"},
    {"PUSH FS",     "0F A0"},
    {"PUSH GS",     "0F A8"},
    {"POP ES",      "07"},
    {"POP SS",      "17"},
    {"POP DS",      "1F"},
    {"POP FS",      "0F A1"},
    {"POP GS",      "0F A9"},
    {"POP CS",      "Unable to POP CS"},

    // CS can be read but not loaded: no processor runs 8E /1. 8C into a register writes all
    // 32 bits of it, so a 16-bit register needs the 66 prefix; memory takes 16 bits either way.
    {"MOV AX,CS",   "66 8C C8"},
    {"MOV EAX,CS",  "8C C8"},
    {"MOV DX,FS",   "66 8C E2"},
    {"MOV EDX,FS",  "8C E2"},
    {"MOV [EAX],FS", "8C 20"},
    {"MOV WORD PTR [EAX],FS", "8C 20"},
    {"MOV DWORD PTR [EAX],FS", "Command does not support given operands"},
    {"MOV DS,AX",   "8E D8"},
    {"MOV SS,EAX",  "8E D0"},
    {"MOV CS,AX",   "Invalid segment register"},
    {"MOV CS,EAX",  "Invalid segment register"},
    {"MOV CS,[EAX]", "Invalid segment register"},

    // Control registers: CR0, CR2, CR3, CR4; the others are reserved.
    {"MOV CR0,EAX", "0F 22 C0"},
    {"MOV CR2,EAX", "0F 22 D0"},
    {"MOV CR3,EBX", "0F 22 DB"},
    {"MOV EAX,CR4", "0F 20 E0"},
    {"MOV CR1,EAX", "Command does not support given operands"},
    {"MOV EAX,CR1", "Command does not support given operands"},
    {"MOV CR5,EAX", "Command does not support given operands"},
    {"MOV CR6,EAX", "Command does not support given operands"},
    {"MOV EAX,CR7", "Command does not support given operands"},

    // Debug registers: DR4 and DR5 stay, the processor reads them as DR6 and DR7.
    {"MOV DR4,EAX", "0F 23 E0"},
    {"MOV EAX,DR5", "0F 21 E8"},
    {"MOV DR7,ECX", "0F 23 F9"},
};
// clang-format on

int Collect(void* context, const AsmModel& variant, int32_t, uint32_t) {
    static_cast<std::set<std::string>*>(context)->insert(
        Hex(variant.codeBytes, variant.codeLength));
    return AsmVisitGoOn;
}

TEST(RegisterForms, EveryFittingRowGivesTheOneEncoding) {
    for (const Form& f : Forms) {
        SCOPED_TRACE(f.line);
        AsmModel model;
        char error[AsmErrorTextSize] = "";
        const int32_t result = AssembleLine(f.line, At, &model, 0, 0, error);
        ASSERT_NE(result, 0);
        EXPECT_EQ(result > 0 ? Hex(model.codeBytes, result) : std::string(error), f.result);

        // Every later fitting row, also where the first one is refused.
        std::set<std::string> offered;
        for (int32_t skip = 1; skip < 16; ++skip) {
            const int32_t length = AssembleLine(f.line, At, &model, skip, 0, error);
            if (length > 0) {
                offered.insert(Hex(model.codeBytes, length));
            }
        }

        const uint32_t flags[] = {0, 3};
        EXPECT_NE(AssembleLineVariants(f.line, At, flags, 2, Collect, &offered, &model, error), 0);
        for (const std::string& code : offered) {
            EXPECT_EQ(code, f.result);
        }
    }
}

} // namespace
