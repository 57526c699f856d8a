// The line assembler's entry: one line of x86 assembly text to the machine code of one
// 32-bit instruction, with a mask of the determined bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "asm_messages.h"

struct AsmModel {
    uint8_t codeBytes[16];    // the instruction, prefixes first
    uint8_t codeMask[16];     // per code byte: 1 bits are determined, 0 bits left open
    int32_t codeLength;       // 0 after an error
    int32_t jumpSize;         // size of the relative jump field: 0, 1 or 4
    int32_t jumpDisplacement; // target minus end of instruction, as if placed at address 0
    int32_t jumpFieldOffset;  // position of the jump field in codeBytes
};

// compactFlags bits.
constexpr uint32_t CompactDisplacement = 1; // 8-bit displacement where it fits
constexpr uint32_t CompactImmediate = 2;    // sign-extended 8-bit immediate form where it fits

// Returns the code length (1..16) on success; 0 for a line without an instruction (errorText
// empty); on error minus the number of characters of line read, with the message in errorText.
int32_t AssembleLine(const char* line, uint32_t address, AsmModel* model, int32_t skipMatches,
                     uint32_t compactFlags, char* errorText);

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
int32_t AssembleLineVariants(const char* line, uint32_t address, const uint32_t* flagList,
                             int flagCount, AsmVariantVisitor visit, void* context, AsmModel* model,
                             char* errorText);

// ---------------------------------------------------------------------------------------------
// Lines with names. Program assembly knows labels; the line assembler asks it for their values.

// Asked for every name that stands where a number may, in an operand (also inside brackets):
// an identifier that is no register and no keyword, one of the type keywords SIGNED ... MSG,
// and "$", the address of the line. The names come in the order of the line, each use once;
// an unknown name may be asked again.
class AsmNameResolver {
public:
    // The name's value, or false when the name is unknown: the line then fails with
    // MsgUndefinedLabel at that name.
    virtual bool Resolve(std::string_view name, uint32_t& value) = 0;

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
// at 32 bits. resolver and error may be null; without a resolver every result is AssembleLine's.
int32_t AssembleLineWith(const char* line, uint32_t address, AsmNameResolver* resolver,
                         AsmModel* model, int32_t skipMatches, uint32_t compactFlags,
                         char* errorText, AsmError* error);

// AssembleLineVariants with names, as AssembleLineWith.
int32_t AssembleLineVariantsWith(const char* line, uint32_t address, AsmNameResolver* resolver,
                                 const uint32_t* flagList, int flagCount, AsmVariantVisitor visit,
                                 void* context, AsmModel* model, char* errorText, AsmError* error);

// ---------------------------------------------------------------------------------------------
// Reading names and numbers as the line assembler does.

// How the line assembler reads the identifier at the start of `text`, a zero-terminated line.
// What follows the identifier counts: "LOCAL.2" is a slot, "LOCAL" alone is free.
enum class AsmNameKind : uint8_t {
    Free,        // no register and no keyword
    TypeKeyword, // SIGNED, UNSIGNED, CHAR, FLOAT, DOUBLE, FLOAT10, STRING, UNICODE, MSG
    Prefix,      // LOCK, REP, REPE, REPZ, REPNE, REPNZ
    Reserved,    // a register, another keyword, or no identifier the scanner accepts
};
AsmNameKind ClassifyAsmName(const char* text);

// Whether some row of the instruction table has this mnemonic (upper case, as the table writes
// it, a repeat prefix included: "REP MOVSB").
bool IsAsmMnemonic(std::string_view upperName);

// Reads one number at `text` as an operand does: an integer, a decimal number or a character
// constant, with the blanks after it. Returns the characters read, or 0 when `text` holds no
// such number there (value is left alone then).
size_t ReadAsmNumber(const char* text, uint32_t& value);
