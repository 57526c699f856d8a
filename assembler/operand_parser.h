// Operand parser: reads the tokens of one operand and describes it in an AsmOperand.
#pragma once

#include <cstdint>

#include "scanner.h"

namespace vexmora {

struct AsmOperand {
    int32_t opType;           // OperandCode; ArgNone when no operand was written
    int32_t sizeBytes;        // 0 when not given
    int32_t regIndex;         // register number, or memory index register (-1 none)
    int32_t scaleFactor;      // 1, 2, 4, 8; 0 while there is no index
    int32_t baseReg;          // memory base register, -1 none
    int8_t constantUndefined; // 1 when CONST/OFFSET stood for a number
    int8_t address16;         // 1 for [SI] or [DI] alone, the operand of a string instruction
    // 64-bit code only:
    int8_t address32;   // 1 for an address of 32-bit registers (the 67 prefix)
    int8_t ripRelative; // RipLiteral or RipTarget, else 0
    int64_t constant;   // immediate, displacement, or far offset; in 32-bit code sign-extended
                        // from 32 bits
    int32_t segReg;     // memory segment override (-1 none), or far selector
    int32_t jumpForm;   // JumpForm bits of the keywords written in front
};

// [RIP+disp]: the displacement as written. [REL address], or [RIP+name] with names: the
// displacement reaches the address from the end of the instruction.
constexpr int8_t RipLiteral = 1;
constexpr int8_t RipTarget = 2;

// The state every caller sets up before ParseOperand: all 0, registers -1.
constexpr AsmOperand EmptyOperand() {
    return AsmOperand{.opType = 0,
                      .sizeBytes = 0,
                      .regIndex = -1,
                      .scaleFactor = 0,
                      .baseReg = -1,
                      .constantUndefined = 0,
                      .address16 = 0,
                      .address32 = 0,
                      .ripRelative = 0,
                      .constant = 0,
                      .segReg = -1,
                      .jumpForm = 0};
}

// On entry the scanner stands on the operand's first token (read with mode 0). On success the
// record is filled and the scanner stands on the token after the operand; on failure its kind
// is TokError and its error holds the message.
void ParseOperand(Scanner& s, AsmOperand& op);

} // namespace vexmora
