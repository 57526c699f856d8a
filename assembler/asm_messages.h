// Every message the line assembler can give, as one enum beside one table of fixed texts. The
// scanner, the operand parser, the matcher and the encoder name a message by its code; only
// CopyAsmMessage and the jump-range report turn a code into text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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
