// The error of a rejected line as a code and a column: the first character of the token the
// error is about, beside the specified result (minus the characters read) and text.
#include <gtest/gtest.h>

#include <cstdint>

#include "line_assembler.h"

using namespace vexmora;

namespace {

// One expected failure: the line, the message code, and the column of the token the error is
// about, counted from 1. In "mov eax ebx" the column is 9, the first letter of ebx. "mov eax"
// gives 8, one past its last character, where the missing operand would begin.
struct Case {
    const char* line;
    AsmMessage code;
    int32_t column;
};

TEST(AsmErrorPlace, IsTheTokenTheErrorIsAbout) {
    const Case cases[] = {
        // Reading the line
        {"mvo al, 0b", MsgUnrecognizedCommand, 1},
        {"rep rep movsb", MsgDuplicatedRep, 5},
        {"lock lock nop", MsgDuplicatedLock, 6},
        {"  eax", MsgMnemonicExpected, 3},
        {"mov eax ebx", MsgExtraInput, 9},
        {"mov eax, ebx ]", MsgExtraInput, 14},
        // Tokens
        {"mov eax, foo", MsgUnknownIdentifier, 10},
        {"mov eax, 0x", MsgHexDigitsExpected, 10},
        {"push 68732f2f0", MsgNumberTooWide, 6},
        {"mov eax, 100000000", MsgNumberTooWide, 10},
        {"mov eax, [ebx+100000000]", MsgNumberTooWide, 15},
        {"mov eax, 4294967296.", MsgNumberTooWide, 10},
        {"mov al, ''", MsgEmptyCharConst, 9},
        {"fld st(9)", MsgFpuIndex, 5},
        // Operands
        {"mov eax, 1.5", MsgFloatNotAllowed, 10},
        {"mov eax, [ebx+ax]", Msg16BitAddressing, 15},
        {"mov eax, [ebx-ecx]", MsgSubtractRegister, 15},
        {"mov eax, [ebx*3+ecx]", MsgTooManyRegisters, 10},
        {"mov eax, [ecx*2+edx*2]", MsgOneScaledRegister, 10},
        {"mov eax, [ebx*6]", MsgInvalidScale, 15},
        {"mov eax, dword dword [ebx]", MsgDuplicatedSize, 16},
        {"jmp short far 401000", MsgBadJumpCombination, 5},
        {"mov eax, short ebx", MsgJumpModifierNotAllowed, 10},
        {"mov eax, +ebx", MsgIntegerExpected, 11},
        // Matching
        {"mov eax", MsgTooFew, 8},
        {"mov eax,", MsgTooFew, 9},
        {"cld eax", MsgTooMany, 5},
        {"mov eax, ebx, ecx", MsgTooMany, 15},
        {"mov eax, st", MsgUnsupported, 5}, // several rows: about all operands
        {"bswap al", MsgOperandSize, 7},    // one row: the operand that does not fit it
        {"bswap [eax]", MsgUnsupported, 7}, // one row, of another kind of operand
        {"fxch eax", MsgUnsupported, 6},
        {"enter 1, 1000", MsgRange, 10},
        {"arpl eax, ax", MsgSizeMismatch, 11},
        // Encoding
        {"mov al, 100", MsgDoesNotFit, 9},
        {"mov [eax], 1", MsgSpecifySize, 5},
        {"mov eax, [esp*2]", MsgIndexing, 10},
        {"pop cs", MsgPopCs, 5},
        {"jmp short 402000", MsgJumpRange, 5}, // the operand begins with its keyword
        // Prefix words: the word that cannot apply
        {"  xrelease mov eax, [eax]", MsgXreleaseNeeds, 3},
        {"bnd notrack call 401000", MsgNotrackNeeds, 5},
        {"lock fs mov eax, gs:[eax]", MsgDuplicatedSegment, 6},
        {"cs ht je 401000", MsgOneSegmentPrefix, 4},
        {"ds data16 add dword ptr [eax], 12345", MsgData16Changes, 4},
        {"fs addr16 mov eax, [esi]", Msg16BitAddressing, 4},
        {"ss hint-not-taken jmp 401000", MsgOneSegmentPrefix, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AsmModel model{};
        char text[AsmErrorTextSize];
        AsmError error;
        // Each line goes through AssembleLineWith and then through AssembleLine with the same
        // address, model and flags. The second call must return the same negative result and text,
        // so asking for the column changes nothing in the plain call's outcome.
        const int32_t result =
            AssembleLineWith(c.line, 0x400000, nullptr, &model, 0, 0, text, &error);
        EXPECT_LT(result, 0);
        EXPECT_EQ(error.code, c.code) << text;
        EXPECT_EQ(error.column, c.column) << text;
        char plainText[AsmErrorTextSize];
        EXPECT_EQ(result, AssembleLine(c.line, 0x400000, &model, 0, 0, plainText));
        EXPECT_STREQ(text, plainText);
        // The jump-range text names the line's own mnemonic, as in "use LOOPDNE LONG form" in the
        // AssembleLine tests. Only the other codes are compared with the fixed string of their
        // code.
        if (c.code != MsgJumpRange) {
            EXPECT_STREQ(text, AsmMessageString(c.code));
        }
    }
}

TEST(AsmErrorPlace, IsEmptyForLinesThatAssembleOrHoldNoInstruction) {
    for (const char* line : {"nop", "mov eax, [ebx+4]", "", "  ; comment"}) {
        SCOPED_TRACE(line);
        AsmModel model{};
        char text[AsmErrorTextSize];
        // The error starts as MsgSyntaxError at column 7, so the checks below show that the call
        // resets both fields on success and on lines without an instruction, instead of leaving
        // them as they were.
        AsmError error{MsgSyntaxError, 7};
        // An empty or comment line returns 0 and an assembled one returns its byte count, so both
        // pass the non-negative check.
        EXPECT_GE(AssembleLineWith(line, 0, nullptr, &model, 0, 0, text, &error), 0);
        EXPECT_EQ(error.code, MsgNone);
        EXPECT_EQ(error.column, 0);
    }
}

} // namespace
