// The line assembler's one public header: one line of x86 assembly text to the machine code of
// one instruction of 32-bit or 64-bit code with a mask of the determined bits, every encoding of a
// line, lines with names resolved by the caller, the messages, and reading names and numbers as the
// assembler does. Everything else in this folder is private to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vexmora {

// ---------------------------------------------------------------------------------------------
// Every message the line assembler can give, as one enum beside one table of fixed texts. The
// scanner, the operand parser, the matcher and the encoder name a message by its code; only
// CopyAsmMessage and the jump-range report turn a code into text.

// Room an error text must have: the longest message, 49 characters, and its terminator.
constexpr int AsmErrorTextSize = 50;

enum AsmMessage : uint8_t {
    MsgNone,
    // Reading the line
    MsgInternalMorvath,
    MsgInternalAssembler,
    MsgDuplicatedRep,
    MsgDuplicatedLock,
    MsgMnemonicExpected,
    MsgExtraInput,
    MsgUnrecognizedCommand,
    // Choosing the error when no row fits
    MsgTooFew,
    MsgTooMany,
    MsgUnsupported,
    MsgJumpModifier,
    MsgOperandCount,
    MsgOperandSize,
    MsgSizeMismatch,
    MsgSegment,
    MsgRange,
    // Encoding the chosen row
    MsgSpecifySize,
    MsgIndexing,
    MsgPopCs,
    MsgDoesNotFit,
    MsgJumpRange,
    MsgWideImmediate,
    // Operands
    MsgBadJumpCombination,
    MsgUnrecognizedOperand,
    MsgIntegerExpected,
    MsgFloatNotAllowed,
    MsgIntegerAddressExpected,
    MsgOneOpeningBracket,
    MsgDuplicatedSize,
    MsgDuplicatedSegment,
    MsgSemicolonExpected,
    MsgBracketsRequired,
    MsgSyntaxError,
    MsgTooManyRegisters,
    Msg16BitAddressing,
    MsgSubtractRegister,
    MsgUndefinedScale,
    MsgInvalidScale,
    MsgOneScaledRegister,
    MsgInvalidAddress,
    MsgJumpModifierNotAllowed,
    // Names handed to the line assembler's resolver
    MsgUndefinedLabel,
    // Tokens
    MsgUnknownIdentifier,
    MsgTooLongIdentifier,
    MsgFpuIndex,
    MsgClosingParenthesis,
    MsgHexDigitsExpected,
    MsgMixedHexForms,
    MsgNotDecimal,
    MsgInvalidExponent,
    MsgEmptyCharConst,
    MsgUnterminatedCharConst,
    // Reported before the line reaches the assembler, which reads it as a C string
    MsgNulInLine,
    // Reported by the road from a listing back to code
    MsgNotAListingLine,
    MsgLongerThanOldBytes,
    // Reported by program assembly (with MsgUndefinedLabel)
    MsgLabelTwice,
    MsgLabelReserved,
    MsgLabelMnemonic,
    MsgDataRange,
    MsgDataExpected,
    MsgUnterminatedString,
    MsgNotSettled,
    // Reported by the choice among a line's encodings
    MsgAvoidedByte,
    // Reported by program assembly: directives and constants
    MsgNeedsLinker,
    MsgOnly32Bit,
    MsgOriginTwice,
    MsgOriginDiffers,
    MsgCircularConstant,
    MsgRepeatRange,
    MsgNotRepeatable,
    // Reading a number
    MsgNumberTooWide,
    // Prefixes written as words
    MsgOneRepeatPrefix,
    MsgOneSegmentPrefix,
    MsgPrefixInCode,
    MsgXacquireNeeds,
    MsgXreleaseNeeds,
    MsgBndNeeds,
    MsgNotrackNeeds,
    MsgHintNeeds,
    MsgSegmentNeeds,
    MsgData16Changes,
    MsgAddr16Needs,
    MsgOver15Bytes,
    // The 64-bit mode
    MsgNot64Bit,
    MsgHighByteWithRex,
    MsgNumberTooWide64,
    MsgTargetOutOfReach,
    AsmMessageCount
};

struct AsmMessageText {
    AsmMessage code;
    const char* text;
};

// clang-format off
inline constexpr AsmMessageText AsmMessageTexts[] = {
    {MsgNone,                   ""},
    {MsgInternalMorvath,        "Internal MORVATH error"},
    {MsgInternalAssembler,      "Internal Assembler error"},
    {MsgDuplicatedRep,          "Duplicated REP prefix"},
    {MsgDuplicatedLock,         "Duplicated LOCK prefix"},
    {MsgMnemonicExpected,       "Command mnemonic expected"},
    {MsgExtraInput,             "Extra input after operand"},
    {MsgUnrecognizedCommand,    "Unrecognized command"},
    {MsgTooFew,                 "Too few operands"},
    {MsgTooMany,                "Too many operands"},
    {MsgUnsupported,            "Command does not support given operands"},
    {MsgJumpModifier,           "Invalid jump size modifier"},
    {MsgOperandCount,           "Wrong number of operands"},
    {MsgOperandSize,            "Bad operand size"},
    {MsgSizeMismatch,           "Different size of operands"},
    {MsgSegment,                "Invalid segment register"},
    {MsgRange,                  "Constant out of expected range"},
    {MsgSpecifySize,            "Please specify operand size"},
    {MsgIndexing,               "Invalid indexing mode"},
    {MsgPopCs,                  "Unable to POP CS"},
    {MsgDoesNotFit,             "Constant does not fit into operand"},
    {MsgJumpRange,              "Relative jump out of range, use %s LONG form"},
    {MsgWideImmediate,          "Immediate operand cannot exceed 4 bytes"},
    {MsgBadJumpCombination,     "Invalid combination of jump address modifiers"},
    {MsgUnrecognizedOperand,    "Unrecognized operand"},
    {MsgIntegerExpected,        "Integer number expected"},
    {MsgFloatNotAllowed,        "Floating-point numbers are not allowed in command"},
    {MsgIntegerAddressExpected, "Integer address expected"},
    {MsgOneOpeningBracket,      "Only one opening bracket allowed"},
    {MsgDuplicatedSize,         "Duplicated size modifier"},
    {MsgDuplicatedSegment,      "Duplicated segment register"},
    {MsgSemicolonExpected,      "Semicolon expected"},
    {MsgBracketsRequired,       "Address expression requires brackets"},
    {MsgSyntaxError,            "Syntax error"},
    {MsgTooManyRegisters,       "Too many registers"},
    {Msg16BitAddressing,        "Sorry, 16-bit addressing is not supported"},
    {MsgSubtractRegister,       "Unable to subtract register"},
    {MsgUndefinedScale,         "Undefined scale is not allowed"},
    {MsgInvalidScale,           "Invalid scale"},
    {MsgOneScaledRegister,      "Only one register may be scaled"},
    {MsgInvalidAddress,         "Invalid address"},
    {MsgJumpModifierNotAllowed, "Jump address modifier is not allowed"},
    {MsgUndefinedLabel,         "Undefined label %s"},
    {MsgUnknownIdentifier,      "Unknown identifier"},
    {MsgTooLongIdentifier,      "Too long identifier"},
    {MsgFpuIndex,               "FPU registers have indexes 0 to 7"},
    {MsgClosingParenthesis,     "Closing parenthesis expected"},
    {MsgHexDigitsExpected,      "Hexadecimal digits after 0x... expected"},
    {MsgMixedHexForms,          "Please don't mix 0xXXXX and XXXXh forms"},
    {MsgNotDecimal,             "Not a decimal number"},
    {MsgInvalidExponent,        "Invalid exponent"},
    {MsgEmptyCharConst,         "Empty character constant"},
    {MsgUnterminatedCharConst,  "Unterminated character constant"},
    {MsgNulInLine,              "NUL character in line"},
    {MsgNotAListingLine,        "Listing line expected: address, bytes, text"},
    {MsgLongerThanOldBytes,     "New code is longer than the bytes it replaces"},
    {MsgLabelTwice,             "Label %s already defined on line %d"},
    {MsgLabelReserved,          "Label %s is a register or keyword"},
    {MsgLabelMnemonic,          "Label %s is a mnemonic"},
    {MsgDataRange,              "Data item out of range"},
    {MsgDataExpected,           "Data item expected"},
    {MsgUnterminatedString,     "Unterminated string"},
    {MsgNotSettled,             "Jump sizes do not settle"},
    {MsgAvoidedByte,            "Every encoding holds byte %s; best:%s"},
    {MsgNeedsLinker,            "%s needs a linker: not in a flat program"},
    {MsgOnly32Bit,              "Only 32-bit and 64-bit code is assembled here"},
    {MsgOriginTwice,            "Origin already set on line %d"},
    {MsgOriginDiffers,          "Origin %s differs from the one given"},
    {MsgCircularConstant,       "Constant %s depends on itself"},
    {MsgRepeatRange,            "Repeat count %s is out of range"},
    {MsgNotRepeatable,          "Not repeatable: the code depends on its address"},
    {MsgNumberTooWide,          "Constant does not fit 32 bits"},
    {MsgOneRepeatPrefix,        "Only one of REP, XACQUIRE, XRELEASE and BND"},
    {MsgOneSegmentPrefix,       "Only one of a segment, NOTRACK and a hint"},
    {MsgPrefixInCode,           "The code has this prefix already"},
    {MsgXacquireNeeds,          "XACQUIRE needs LOCK or XCHG with memory"},
    {MsgXreleaseNeeds,          "XRELEASE needs LOCK, XCHG or MOV to memory"},
    {MsgBndNeeds,               "BND goes before a near CALL, JMP, RET or Jcc"},
    {MsgNotrackNeeds,           "NOTRACK goes before an indirect CALL or JMP"},
    {MsgHintNeeds,              "Branch hints go before a conditional jump"},
    {MsgSegmentNeeds,           "Segment prefix without a memory operand"},
    {MsgData16Changes,          "DATA16 would change this code's length or target"},
    {MsgAddr16Needs,            "ADDR16 goes before a string, XLAT, LOOP or JECXZ"},
    {MsgOver15Bytes,            "Code longer than 15 bytes"},
    {MsgNot64Bit,               "Not encodable in 64-bit mode"},
    {MsgHighByteWithRex,        "AH, BH, CH, DH cannot be used with REX"},
    {MsgNumberTooWide64,        "Constant does not fit 64 bits"},
    {MsgTargetOutOfReach,       "Target beyond reach of a 32-bit offset"},
};
// clang-format on

// The only text with an argument names the mnemonic of a short jump; command_table.cpp proves
// that no such mnemonic is longer than this.
constexpr size_t MaxJumpMnemonicLength = 7;

constexpr const char* AsmMessageString(AsmMessage code) {
    return AsmMessageTexts[code].text;
}

namespace asm_messages_detail {

constexpr bool RowsInEnumOrder() {
    for (size_t i = 0; i < std::size(AsmMessageTexts); ++i) {
        if (AsmMessageTexts[i].code != i) {
            return false;
        }
    }
    return std::size(AsmMessageTexts) == AsmMessageCount;
}

// Characters of the text as written out, "%s" standing for the longest mnemonic it can name.
constexpr size_t FilledLength(std::string_view text) {
    const size_t at = text.find("%s");
    return at == std::string_view::npos ? text.size() : text.size() - 2 + MaxJumpMnemonicLength;
}

constexpr bool AllFit() {
    for (const AsmMessageText& row : AsmMessageTexts) {
        if (FilledLength(row.text) + 1 > static_cast<size_t>(AsmErrorTextSize)) {
            return false;
        }
    }
    return true;
}

} // namespace asm_messages_detail

static_assert(asm_messages_detail::RowsInEnumOrder(), "one text per message, in enum order");
static_assert(asm_messages_detail::AllFit(),
              "every message, its %s filled, fits an error buffer of AsmErrorTextSize");

// Copies a message into an error buffer of AsmErrorTextSize characters: a text of the table, or
// the scanner's error, which is one.
void CopyAsmMessage(char* errorText, const char* message);
inline void CopyAsmMessage(char* errorText, AsmMessage message) {
    CopyAsmMessage(errorText, AsmMessageString(message));
}

// ---------------------------------------------------------------------------------------------
// One line.

struct AsmModel {
    uint8_t codeBytes[16];    // the instruction, prefixes first
    uint8_t codeMask[16];     // per code byte: 1 bits are determined, 0 bits left open
    int32_t codeLength;       // 0 after an error
    int32_t jumpSize;         // size of the relative jump field: 0, 1, 2 or 4
    int32_t jumpDisplacement; // target minus end of instruction, as if placed at address 0
    int32_t jumpFieldOffset;  // position of the jump field in codeBytes
};

// compactFlags bits.
constexpr uint32_t CompactDisplacement = 1; // 8-bit displacement where it fits
constexpr uint32_t CompactImmediate = 2;    // sign-extended 8-bit immediate form where it fits

// The code's mode: 32 (the default) or 64 bits. Any other value fails with MsgInternalMorvath.
// 32-bit code uses the address's low 32 bits.
constexpr int AsmBits32 = 32;
constexpr int AsmBits64 = 64;

// Returns the code length (1..16) on success; 0 for a line without an instruction (errorText
// empty); on error minus the number of characters of line read, with the message in errorText.
int32_t AssembleLine(const char* line, uint64_t address, AsmModel* model, int32_t skipMatches,
                     uint32_t compactFlags, char* errorText, int bits = AsmBits32);

// What a variant visitor asks for next.
constexpr int AsmVisitGoOn = 0;    // the row's next compactFlags value
constexpr int AsmVisitNextRow = 1; // the next fitting row
constexpr int AsmVisitStop = 2;

using AsmVariantVisitor = int (*)(void* context, const AsmModel& variant, int32_t skipMatches,
                                  uint32_t compactFlags);

// Every encoding of one line, read once: for skipMatches 0, 1, 2, ... and each of the
// flagCount compactFlags values, `visit` sees exactly what AssembleLine would deliver for them
// (rows or flags that end in an error are left out). The result and `model` are those of
// AssembleLine with skipMatches 0 and flagList[0].
int32_t AssembleLineVariants(const char* line, uint64_t address, const uint32_t* flagList,
                             int flagCount, AsmVariantVisitor visit, void* context, AsmModel* model,
                             char* errorText, int bits = AsmBits32);

// ---------------------------------------------------------------------------------------------
// Lines with names. Program assembly knows labels; the line assembler asks it for their values.

// Asked for every name that stands where a number may, in an operand (also inside brackets):
// an identifier that is no register and no keyword, one of the type keywords SIGNED ... MSG,
// a point and an identifier (".loop", a local label), "$", the address of the line, and "$$",
// where the program starts. The names come in the order of the line, each use once; an unknown
// name may be asked again.
class AsmNameResolver {
public:
    // The name's value, or false when the name is unknown: the line then fails with
    // MsgUndefinedLabel at that name. 32-bit code uses its low 32 bits.
    virtual bool Resolve(std::string_view name, uint64_t& value) = 0;
    // After an operand with names is read: the number it stands for, its immediate or its
    // displacement with the names' values and the other numbers added up. A field of the code
    // that holds a wide such number holds exactly it.
    // 32-bit code gives it sign-extended from 32 bits.
    virtual void OperandValue(uint64_t value) { (void)value; }

protected:
    ~AsmNameResolver() = default;
};

// Where and why a line failed, beside the text.
struct AsmError {
    AsmMessage code = MsgNone; // MsgNone when the line assembled or holds no instruction
    int32_t column = 0;        // 1-based: the first character of the token the error is about
};

// AssembleLine with names: with a resolver, names take its values and a sum or difference of
// numbers and names stands wherever one number may (outside brackets too), its value wrapping
// at 32 bits, and the address is known even when it is 0: a relative field is always written.
// resolver and error may be null; without a resolver every result is AssembleLine's.
int32_t AssembleLineWith(const char* line, uint64_t address, AsmNameResolver* resolver,
                         AsmModel* model, int32_t skipMatches, uint32_t compactFlags,
                         char* errorText, AsmError* error, int bits = AsmBits32);

// AssembleLineVariants with names, as AssembleLineWith.
int32_t AssembleLineVariantsWith(const char* line, uint64_t address, AsmNameResolver* resolver,
                                 const uint32_t* flagList, int flagCount, AsmVariantVisitor visit,
                                 void* context, AsmModel* model, char* errorText, AsmError* error,
                                 int bits = AsmBits32);

// ---------------------------------------------------------------------------------------------
// Reading names and numbers as the line assembler does.

// How the line assembler reads the identifier at the start of `text`, a zero-terminated line.
// What follows the identifier counts: "LOCAL.2" is a slot, "LOCAL" alone is free.
enum class AsmNameKind : uint8_t {
    Free,        // no register and no keyword
    TypeKeyword, // SIGNED, UNSIGNED, CHAR, FLOAT, DOUBLE, FLOAT10, STRING, UNICODE, MSG
    Prefix,      // LOCK, REP, REPE, REPZ, REPNE, REPNZ, XACQUIRE, XRELEASE, BND, NOTRACK,
                 // DATA16, O16, ADDR16, A16, HT, HNT
    Reserved,    // a register, another keyword, or no identifier the scanner accepts
};
// In 64-bit mode the names of that mode's registers (RAX, R8D, SPL, XMM15, ...), RIP and REL
// are reserved too.
AsmNameKind ClassifyAsmName(const char* text, int bits = AsmBits32);

// Whether some row of the instruction table has this mnemonic (upper case, as the table writes
// it, a repeat prefix included: "REP MOVSB").
// Rows of 64-bit code alone count in 64-bit mode only.
bool IsAsmMnemonic(std::string_view upperName, int bits = AsmBits32);

// Reads one number at `text` as an operand does: an integer, a decimal number or a character
// constant, with the blanks after it. Returns the characters read, or 0 when `text` holds no
// such number there (value is left alone then). A number written there that does not fit 32
// bits also gives 0, and sets *error, when given, to MsgNumberTooWide.
size_t ReadAsmNumber(const char* text, uint32_t& value, AsmMessage* error = nullptr);
// The same for 64-bit code: numbers up to 64 bits; wider ones set MsgNumberTooWide64.
size_t ReadAsmNumber64(const char* text, uint64_t& value, AsmMessage* error = nullptr);

// The instruction table, row by row, for tools that walk it: the number of rows and each row's
// mnemonic field as the table writes it ("JE,JZ", "&PUSHA*", "REP MOVS", ...).
size_t AsmTableRows();
std::string_view AsmRowMnemonics(size_t row);

} // namespace vexmora
