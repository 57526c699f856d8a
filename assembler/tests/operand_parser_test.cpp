/*
 * Drives ParseOperand the way the line assembler does, then checks the operand record it fills,
 * the token the scanner stands on afterwards, and the message when parsing fails. Parse sets up a
 * Scanner on the text, reads the first token with mode 0, hands both to ParseOperand and gathers
 * the result. ExpectOperands compares every AsmOperand field with a table row and requires the
 * scanner to end on TokEnd, while ExpectErrors compares only the message. The cases cover register
 * classes, immediates and far addresses, memory prefixes and address arithmetic, jump modifiers,
 * the scanner's final position and each error path.
 */
#include "names.h"
#include "operand_code.h"
#include "operand_parser.h"
#include "scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vexmora;

namespace {

// Expected value of a register, base or segment field that was never set; EmptyOperand leaves
// regIndex at -1, as the entry test checks.
constexpr int32_t None = -1;
// Register numbers in the usual 32-bit order. R32 is the wildcard register, which the parser
// reports as AnyRegister.
constexpr int EAX = 0, ECX = 1, EDX = 2, EBX = 3, ESP = 4, EBP = 5, ESI = 6, EDI = 7,
              R32 = AnyRegister;

struct Parsed {
    AsmOperand op;
    int32_t kind; // the scanner's afterwards
    int32_t value;
    std::string error; // the scanner's message when kind is TokError
    long consumed;     // characters behind the scanner's position afterwards
};

// Reads the operand the way the line assembler does: the first token with mode 0, then the
// parser on a freshly set-up record.
Parsed Parse(const char* text) {
    // No resolver is given, so mode 0 turns an unknown identifier such as "XYZ" into the error
    // "Unknown identifier".
    Scanner s(text);
    // ParseOperand starts from the token the scanner already holds, which is why the first Read
    // must come before it.
    s.Read(0);
    // The record starts from EmptyOperand, as it would for each operand of a line, so fields the
    // parser never sets keep that empty state.
    Parsed p{EmptyOperand(), 0, 0, "", 0};
    ParseOperand(s, p.op);
    p.kind = s.kind;
    // value keeps only the low 32 bits of the scanner's 64-bit value, enough for the characters
    // and register numbers the position cases compare.
    p.value = s.value;
    if (s.kind == TokError)
        p.error = AsmMessageString(s.error);
    // consumed counts up to where the next read would continue, which is past the current token.
    // For "5 6" it is 3, with the scanner holding the integer 6.
    p.consumed = static_cast<long>(s.pos - text);
    return p;
}

// Fields in AsmOperand order.
struct OperandCase {
    const char* text;
    int32_t opType, sizeBytes, regIndex, scaleFactor, baseReg, constant, constantUndefined, segReg,
        jumpForm;
};

void ExpectOperands(const std::vector<OperandCase>& cases) {
    for (const OperandCase& c : cases) {
        SCOPED_TRACE(std::string("operand '") + c.text + "'");
        Parsed p = Parse(c.text);
        // ASSERT returns from ExpectOperands at the first case that errs, skipping the rest of the
        // list, and prints the scanner's message.
        ASSERT_NE(p.kind, TokError) << p.error;
        // Requiring TokEnd proves the whole text was one operand; "5 6" would stop on the integer
        // 6.
        EXPECT_EQ(p.kind, TokEnd) << "the operand was not read whole";
        EXPECT_EQ(p.op.opType, c.opType);
        EXPECT_EQ(p.op.sizeBytes, c.sizeBytes);
        EXPECT_EQ(p.op.regIndex, c.regIndex);
        EXPECT_EQ(p.op.scaleFactor, c.scaleFactor);
        EXPECT_EQ(p.op.baseReg, c.baseReg);
        EXPECT_EQ(p.op.constant, c.constant);
        EXPECT_EQ(p.op.constantUndefined, c.constantUndefined);
        EXPECT_EQ(p.op.segReg, c.segReg);
        EXPECT_EQ(p.op.jumpForm, c.jumpForm);
    }
}

struct ErrorCase {
    const char* text;
    const char* message;
};

void ExpectErrors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::string("operand '") + c.text + "'");
        Parsed p = Parse(c.text);
        EXPECT_EQ(p.kind, TokError);
        // Messages are compared as the text AsmMessageString gives, so rewording a message breaks
        // these cases.
        EXPECT_EQ(p.error, c.message);
    }
}

TEST(OperandParserRegisters, EveryRegisterClass) {
    // Byte and word registers keep the 32-bit register numbers (AH is 4, SP is 4) and differ only
    // in sizeBytes. R8 and R32 are size-only wildcards with regIndex AnyRegister. FPU, MMX, XMM,
    // control, debug and segment registers carry no size. ST alone is ST(0), and case does not
    // matter.
    ExpectOperands({
        // text      type       size reg  scale base  const undef seg  jump
        {"EAX", ArgReg, 4, EAX, 0, None, 0, 0, None, 0},
        {"AH", ArgReg, 1, 4, 0, None, 0, 0, None, 0},
        {"SP", ArgReg, 2, 4, 0, None, 0, 0, None, 0},
        {"R8", ArgReg, 1, AnyRegister, 0, None, 0, 0, None, 0},
        {"R32", ArgReg, 4, AnyRegister, 0, None, 0, 0, None, 0},
        {"ST", ArgSTi, 0, 0, 0, None, 0, 0, None, 0},
        {"ST(2)", ArgSTi, 0, 2, 0, None, 0, 0, None, 0},
        {"FPU", ArgSTi, 0, AnyRegister, 0, None, 0, 0, None, 0},
        {"MM7", ArgMmx, 0, 7, 0, None, 0, 0, None, 0},
        {"XMM6", ArgXmm, 0, 6, 0, None, 0, 0, None, 0},
        {"xmm0", ArgXmm, 0, 0, 0, None, 0, 0, None, 0},
        {"XMM", ArgXmm, 0, AnyRegister, 0, None, 0, 0, None, 0},
        {"CR3", ArgCr, 0, 3, 0, None, 0, 0, None, 0},
        {"DR7", ArgDr, 0, 7, 0, None, 0, 0, None, 0},
        {"GS", ArgSeg, 0, 5, 0, None, 0, 0, None, 0},
        {"es", ArgSeg, 0, 0, 0, None, 0, 0, None, 0},
    });
}

TEST(OperandParserImmediates, SignedNumbersAndFarAddresses) {
    // Numbers are hexadecimal unless they end in '.', so "10" is 16 and "10." is 10. A sign may be
    // followed by spaces, and "- 80000000" negates to INT32_MIN in 32 bits. "seg:offset" becomes
    // ArgJumpFar, with the segment in segReg and the offset in constant. An undefined name on
    // either side sets constantUndefined and leaves that part 0.
    ExpectOperands({
        // text          type        size reg  scale base  const        undef seg   jump
        {"5", ArgImm, 0, None, 0, None, 5, 0, None, 0},
        {"10", ArgImm, 0, None, 0, None, 16, 0, None, 0},
        {"10.", ArgImm, 0, None, 0, None, 10, 0, None, 0},
        {"'A'", ArgImm, 0, None, 0, None, 65, 0, None, 0},
        {"-5", ArgImm, 0, None, 0, None, -5, 0, None, 0},
        {"- 80000000", ArgImm, 0, None, 0, None, INT32_MIN, 0, None, 0},
        {"+7", ArgImm, 0, None, 0, None, 7, 0, None, 0},
        {"CONST", ArgImm, 0, None, 0, None, 0, 1, None, 0},
        {"+CONST", ArgImm, 0, None, 0, None, 0, 1, None, 0},
        {"-OFFSET", ArgImm, 0, None, 0, None, 0, 1, None, 0},
        {"1B:1234", ArgJumpFar, 0, None, 0, None, 0x1234, 0, 0x1B, 0},
        {"8.:10.", ArgJumpFar, 0, None, 0, None, 10, 0, 8, 0},
        {"CONST:10", ArgJumpFar, 0, None, 0, None, 0x10, 1, 0, 0},
        {"10:OFFSET", ArgJumpFar, 0, None, 0, None, 0, 1, 0x10, 0},
        // A size keyword before a number sizes the immediate ('PUSH DWORD 5').
        {"DWORD 1C1", ArgImm, 4, None, 0, None, 0x1C1, 0, None, 0},
        {"WORD PTR -1", ArgImm, 2, None, 0, None, -1, 0, None, 0},
        {"BYTE CONST", ArgImm, 1, None, 0, None, 0, 1, None, 0},
    });
}

TEST(OperandParserMemory, SizeWordsOfEveryEngine) {
    // The 16-byte size words of different syntaxes all give 16, while XWORD gives 10. A segment
    // override inside the brackets lands in segReg as a segment register number; GS is 5.
    ExpectOperands({
        // text                   type   size reg   scale base const undef seg   jump
        {"XMMWORD PTR [EAX]", ArgRm, 16, None, 0, EAX, 0, 0, None, 0},
        {"DQWORD [EAX]", ArgRm, 16, None, 0, EAX, 0, 0, None, 0},
        {"OWORD PTR [EAX]", ArgRm, 16, None, 0, EAX, 0, 0, None, 0},
        {"XWORD PTR [EAX]", ArgRm, 10, None, 0, EAX, 0, 0, None, 0},
        {"DWORD [GS:ESI]", ArgRm, 4, None, 0, ESI, 0, 0, 5, 0},
    });
}

TEST(OperandParserMemory, BaseIndexScaleAndDisplacement) {
    // The parser tallies a factor per register, then assigns base and index. Two registers with
    // factor 1 split by register number, and a register counted twice becomes index*2. Tallies of
    // 3, 5 and 9 use the register as both base and index*2, *4 or *8, so [EBP*5] is EBP+EBP*4. A
    // factor of 0 drops the register, and 0FFFFFFFF counts as -1, so ECX*2 plus ECX*0FFFFFFFF
    // leaves ECX once. LOCAL.n is EBP-4n and ARG.n is EBP+4n+4, with n read as decimal: LOCAL.10
    // gives -40.
    ExpectOperands({
        // text                      type    size reg  scale base  const undef seg   jump
        {"[EAX]", ArgRm, 0, None, 0, EAX, 0, 0, None, 0},
        {"[EAX+ECX*4+10]", ArgRm, 0, ECX, 4, EAX, 0x10, 0, None, 0},
        {"[ECX*4+EAX+10]", ArgRm, 0, ECX, 4, EAX, 0x10, 0, None, 0},
        {"[4*ECX+EAX+10]", ArgRm, 0, ECX, 4, EAX, 0x10, 0, None, 0},
        {"[EBX][ESI]", ArgRm, 0, ESI, 1, EBX, 0, 0, None, 0},
        {"[ EBX ] [ ESI ]", ArgRm, 0, ESI, 1, EBX, 0, 0, None, 0},
        // The lower register number is the base, whatever the order written.
        {"[ESI+EAX]", ArgRm, 0, ESI, 1, EAX, 0, 0, None, 0},
        {"[EAX+ESP]", ArgRm, 0, ESP, 1, EAX, 0, 0, None, 0},
        // A register written twice adds up.
        {"[EAX+EAX]", ArgRm, 0, EAX, 2, None, 0, 0, None, 0},
        {"[EAX*2+EAX]", ArgRm, 0, EAX, 2, EAX, 0, 0, None, 0},
        {"[EAX*1]", ArgRm, 0, None, 0, EAX, 0, 0, None, 0},
        {"[EAX*3]", ArgRm, 0, EAX, 2, EAX, 0, 0, None, 0},
        {"[EBP*5]", ArgRm, 0, EBP, 4, EBP, 0, 0, None, 0},
        {"[EDI*9.]", ArgRm, 0, EDI, 8, EDI, 0, 0, None, 0},
        {"[EAX*4+EAX*4]", ArgRm, 0, EAX, 8, None, 0, 0, None, 0},
        {"[EAX*8+EAX]", ArgRm, 0, EAX, 8, EAX, 0, 0, None, 0},
        {"[EAX*0+8]", ArgRm, 0, None, 0, None, 8, 0, None, 0},
        {"[R32*2]", ArgRm, 0, R32, 2, None, 0, 0, None, 0},
        // A negative factor passes the term and cancels out in the tally.
        {"[EDX+ECX*2+ECX*0FFFFFFFF]", ArgRm, 0, EDX, 1, ECX, 0, 0, None, 0},
        // Numbers add up, wrapping at 32 bits.
        {"[10-4+EAX]", ArgRm, 0, None, 0, EAX, 0xC, 0, None, 0},
        {"[-8]", ArgRm, 0, None, 0, None, -8, 0, None, 0},
        {"[7FFFFFFF+1]", ArgRm, 0, None, 0, None, INT32_MIN, 0, None, 0},
        {"[EAX+CONST]", ArgRm, 0, None, 0, EAX, 0, 1, None, 0},
        {"[EAX-CONST+4]", ArgRm, 0, None, 0, EAX, 4, 1, None, 0},
        // A sign before "]" and empty brackets pass.
        {"[EAX+]", ArgRm, 0, None, 0, EAX, 0, 0, None, 0},
        {"[]", ArgRm, 0, None, 0, None, 0, 0, None, 0},
        {"[+]", ArgRm, 0, None, 0, None, 0, 0, None, 0},
        {"[LOCAL.1]", ArgRm, 0, None, 0, EBP, -4, 0, None, 0},
        {"[LOCAL.10]", ArgRm, 0, None, 0, EBP, -40, 0, None, 0},
        {"[ARG.1]", ArgRm, 0, None, 0, EBP, 8, 0, None, 0},
        {"[-ARG.0+ESI]", ArgRm, 0, ESI, 1, EBP, 4, 0, None, 0},
    });
}

TEST(OperandParserMemory, PrefixTokensInAnyOrder) {
    // Segment override, size keyword and PTR are accepted before or inside the brackets and in
    // either order. The segment number lands in segReg: ES 0, FS 4, GS 5.
    ExpectOperands({
        // text                        type    size reg  scale base  const undef seg   jump
        {"DWORD PTR [EAX]", ArgRm, 4, None, 0, EAX, 0, 0, None, 0},
        {"[DWORD PTR EAX]", ArgRm, 4, None, 0, EAX, 0, 0, None, 0},
        {"DWORD [EAX]", ArgRm, 4, None, 0, EAX, 0, 0, None, 0},
        {"ES:DWORD PTR [EAX]", ArgRm, 4, None, 0, EAX, 0, 0, 0, 0},
        {"DWORD PTR ES:[EAX]", ArgRm, 4, None, 0, EAX, 0, 0, 0, 0},
        {"[ES:EAX]", ArgRm, 0, None, 0, EAX, 0, 0, 0, 0},
        {"[FS:TBYTE 10]", ArgRm, 10, None, 0, None, 0x10, 0, 4, 0},
        {"QWORD [GS:ESP]", ArgRm, 8, None, 0, ESP, 0, 0, 5, 0},
        {"FWORD PTR [LOCAL.2]", ArgRm, 6, None, 0, EBP, -8, 0, None, 0},
    });
}

TEST(OperandParserMemory, TableLookupForm) {
    // EBX with AL, in either order or in split brackets, is the table-lookup form ArgXlat, which
    // leaves base and index unset. A zero displacement and EBX*1 still qualify, while a non-zero
    // or undefined displacement gives "Invalid address" (see FinalAssignment).
    ExpectOperands({
        // text             type     size reg  scale base  const undef seg  jump
        {"[EBX+AL]", ArgXlat, 0, None, 0, None, 0, 0, None, 0},
        {"[AL+EBX]", ArgXlat, 0, None, 0, None, 0, 0, None, 0},
        {"ES:[EBX+AL]", ArgXlat, 0, None, 0, None, 0, 0, 0, 0},
        {"BYTE PTR [EBX][AL]", ArgXlat, 1, None, 0, None, 0, 0, None, 0},
        {"[EBX*1+AL+0]", ArgXlat, 0, None, 0, None, 0, 0, None, 0},
    });
}

TEST(OperandParserJump, ModifiersAreCollectedAsBits) {
    // The expected values fit one bit per modifier (SHORT 1, LONG 2, NEAR 4, FAR 8), with NEAR's
    // bit added whenever FAR is absent. So SHORT gives 5, LONG gives 6 and LONG FAR gives 10, and
    // repeating a word changes nothing.
    ExpectOperands({
        // text               type        size reg  scale base  const   undef seg   jump
        {"SHORT 1234", ArgImm, 0, None, 0, None, 0x1234, 0, None, 5},
        {"LONG 1234", ArgImm, 0, None, 0, None, 0x1234, 0, None, 6},
        {"NEAR 1234", ArgImm, 0, None, 0, None, 0x1234, 0, None, 4},
        {"FAR 1234", ArgImm, 0, None, 0, None, 0x1234, 0, None, 8},
        {"LONG FAR 1234", ArgImm, 0, None, 0, None, 0x1234, 0, None, 10},
        {"SHORT SHORT NEAR 1", ArgImm, 0, None, 0, None, 1, 0, None, 5},
        {"SHORT [EAX]", ArgRm, 0, None, 0, EAX, 0, 0, None, 5},
        {"FAR DWORD PTR [EAX]", ArgRm, 4, None, 0, EAX, 0, 0, None, 8},
        {"NEAR 10:20", ArgJumpFar, 0, None, 0, None, 0x20, 0, 0x10, 4},
        {"NEAR -4", ArgImm, 0, None, 0, None, -4, 0, None, 4},
        // A segment register alone does not take the completion check.
        {"SHORT CS", ArgSeg, 0, 1, 0, None, 0, 0, None, 5},
    });
}

TEST(OperandParserPosition, ScannerStandsOnTheTokenAfterTheOperand) {
    struct PositionCase {
        const char* text;
        int32_t kind;
        int32_t value;
        long consumed;
    };
    const PositionCase cases[] = {
        {"[EAX],EBX", TokPunct, ',', 6},
        {"[EAX] , EBX", TokPunct, ',', 7},
        {"EAX, 1", TokPunct, ',', 4},
        {"ST(1),ST", TokPunct, ',', 6},
        {"5,EAX", TokPunct, ',', 2},
        {"-5 ,", TokPunct, ',', 4},
        {"GS,AX", TokPunct, ',', 3},
        {"1B:1234 ; far", TokEnd, 0, 8},
        {"DWORD PTR [EAX] EBX", TokDwordReg, EBX, 19},
        {"5 6", TokInteger, 6, 3},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.text);
        Parsed p = Parse(c.text);
        EXPECT_EQ(p.kind, c.kind) << p.error;
        EXPECT_EQ(p.value, c.value);
        EXPECT_EQ(p.consumed, c.consumed);
    }
}

TEST(OperandParserEntry, EndOrErrorLeavesTheRecordAlone) {
    // With nothing to read, ParseOperand leaves the EmptyOperand record untouched, and a scanner
    // error on the first token stands without filling the record.
    for (const char* text : {"", "  ; comment"}) {
        Parsed p = Parse(text);
        EXPECT_EQ(p.kind, TokEnd);
        EXPECT_EQ(p.op.opType, ArgNone);
        EXPECT_EQ(p.op.regIndex, -1);
    }
    Parsed p = Parse("XYZ");
    EXPECT_EQ(p.error, "Unknown identifier");
    EXPECT_EQ(p.op.opType, ArgNone);
    EXPECT_EQ(Parse("0x").error, "Hexadecimal digits after 0x... expected");
}

TEST(OperandParserErrors, OperandForms) {
    // "Unrecognized operand" covers modifier words alone or before a non-operand, LOCAL and ARG
    // without brackets, and keywords that cannot start an operand. A sign demands an integer after
    // it, and a far address demands an unsigned integer after ':'. Modifiers are refused on every
    // register class except a segment register, and on the table-lookup form.
    ExpectErrors({
        {"SHORT LONG 1234", "Invalid combination of jump address modifiers"},
        {"NEAR FAR 1234", "Invalid combination of jump address modifiers"},
        {"SHORT FAR 1234", "Invalid combination of jump address modifiers"},
        {"FAR NEAR", "Invalid combination of jump address modifiers"},
        {"SHORT", "Unrecognized operand"},
        {"SHORT XYZ", "Unrecognized operand"},
        {"SHORT ,", "Unrecognized operand"},
        {"LOCAL.1", "Unrecognized operand"},
        {"ARG.1", "Unrecognized operand"},
        {"PTR", "Unrecognized operand"},
        {"PTR EAX", "Unrecognized operand"},
        {"PTR PTR [EAX]", "Unrecognized operand"},
        {"REP", "Unrecognized operand"},
        {"LOCK", "Unrecognized operand"},
        {"EIP", "Unrecognized operand"},
        {"UNICODE", "Unrecognized operand"},
        {",", "Unrecognized operand"},
        {"]", "Unrecognized operand"},
        {"*", "Unrecognized operand"},
        {"<<", "Unrecognized operand"},
        {"\xC4", "Unrecognized operand"},
        {"-", "Integer number expected"},
        {"+EAX", "Integer number expected"},
        {"-1.5", "Integer number expected"},
        {"-XYZ", "Integer number expected"},
        {"1.5", "Floating-point numbers are not allowed in command"},
        {"10:EAX", "Integer address expected"},
        {"10:", "Integer address expected"},
        {"10:XYZ", "Integer address expected"},
        {"10:-5", "Integer address expected"},
        {"SHORT EAX", "Jump address modifier is not allowed"},
        {"NEAR ST(1)", "Jump address modifier is not allowed"},
        {"FAR MM0", "Jump address modifier is not allowed"},
        {"LONG CR0", "Jump address modifier is not allowed"},
        {"LONG DR0", "Jump address modifier is not allowed"},
        {"SHORT [EBX+AL]", "Jump address modifier is not allowed"},
    });
}

TEST(OperandParserErrors, MemoryPrefix) {
    // Without brackets a size word or segment override asks for brackets. Segment, size and '['
    // may each appear only once. A segment register with no ':' after it gives "Semicolon
    // expected".
    ExpectErrors({
        {"[[EAX]]", "Only one opening bracket allowed"},
        {"[DWORD [EAX]", "Only one opening bracket allowed"},
        {"DWORD PTR EAX", "Address expression requires brackets"},
        {"FS:0", "Address expression requires brackets"},
        {"DWORD", "Address expression requires brackets"},
        {"ES:[DS:EAX]", "Duplicated segment register"},
        {"[ES:ES:EAX]", "Duplicated segment register"},
        {"BYTE PTR [WORD PTR EAX]", "Duplicated size modifier"},
        {"BYTE PTR ES [EAX]", "Semicolon expected"},
        {"[ES EAX]", "Semicolon expected"},
        // A scanner error inside the prefix stands.
        {"DWORD XYZ", "Unknown identifier"},
        {"ES:XYZ", "Unknown identifier"},
        {"[ES XYZ]", "Unknown identifier"},
    });
}

TEST(OperandParserErrors, AddressTerms) {
    // Terms must alternate with '+', '-' or '*'. Inside brackets, byte registers other than the AL
    // of the table form are refused, as are ST and R8, and 16-bit registers are refused outright.
    // A scale must be a defined number whose tally splits into 1, 2, 4 or 8 with an optional base:
    // 6, 7, 0A and 10. give "Invalid scale", while 3, 5 and 9 pass.
    ExpectErrors({
        {"[EAX EBX]", "Syntax error"},
        {"[EAX 4]", "Syntax error"},
        {"[EAX+-4]", "Syntax error"},
        {"[EAX+,]", "Syntax error"},
        {"[EAX", "Syntax error"},
        {"[EBX+CL]", "Syntax error"},
        {"[R8]", "Syntax error"},
        {"[EAX*EBX]", "Syntax error"},
        {"[EAX*]", "Syntax error"},
        {"[2*5]", "Syntax error"},
        {"[2*CONST]", "Syntax error"},
        {"[ST]", "Syntax error"},
        {"[ES]", "Semicolon expected"},
        {"[EAX+AL+AL]", "Too many registers"},
        {"[AX]", "Sorry, 16-bit addressing is not supported"},
        {"[EAX+SI]", "Sorry, 16-bit addressing is not supported"},
        {"[2*BX]", "Sorry, 16-bit addressing is not supported"},
        {"[-EAX]", "Unable to subtract register"},
        {"[10-EAX]", "Unable to subtract register"},
        {"[-2*EAX]", "Unable to subtract register"},
        {"[EBX-AL]", "Unable to subtract register"},
        {"[EAX*CONST]", "Undefined scale is not allowed"},
        {"[CONST*EAX]", "Undefined scale is not allowed"},
        {"[EAX*6]", "Invalid scale"},
        {"[EAX*7]", "Invalid scale"},
        {"[EAX*0A]", "Invalid scale"},
        {"[6*EAX]", "Invalid scale"},
        {"[10.*EAX]", "Invalid scale"},
        // A scanner error after "*" stands.
        {"[EAX*XYZ]", "Unknown identifier"},
        {"[2*XYZ]", "Unknown identifier"},
        {"[EAX+XYZ]", "Unknown identifier"},
        {"[EAX*0x]", "Hexadecimal digits after 0x... expected"},
        {"[EAX XYZ]", "Unknown identifier"},
    });
}

TEST(OperandParserErrors, FinalAssignment) {
    // Assignment from the tally allows at most two distinct registers, with at most one of them at
    // a factor other than 1. Each total factor must split into an optional base plus index*1, 2, 4
    // or 8. [EAX+ECX*3] needs ECX as base too, so it fails as too many registers. A lone 0FFFFFFFF
    // leaves a tally of -1, which no split allows. AL is valid only beside EBX counted once, with
    // no displacement.
    ExpectErrors({
        {"[EAX+ECX+EDX]", "Too many registers"},
        {"[EAX*3+ECX]", "Too many registers"},
        {"[EAX+ECX+EDX*2]", "Too many registers"},
        {"[EAX+ECX*3]", "Too many registers"},
        {"[EAX*2+ECX*4]", "Only one register may be scaled"},
        {"[EAX*3+ECX*2]", "Only one register may be scaled"},
        {"[EAX*3+EAX*3]", "Invalid scale"},
        {"[EAX*8+EAX*2]", "Invalid scale"},
        {"[0FFFFFFFF*EAX]", "Invalid scale"},
        {"[EAX*0FFFFFFFF]", "Invalid scale"},
        {"[AL]", "Invalid address"},
        {"[EAX+AL]", "Invalid address"},
        {"[EBX+AL+1]", "Invalid address"},
        {"[EBX+AL+CONST]", "Invalid address"},
        {"[EBX+EBX+AL]", "Invalid address"},
    });
}

} // namespace
