// The instruction table: one row per instruction form the assembler can produce, walked from
// the top for the first row whose mnemonic and operands fit. Row order is meaning.
#pragma once

#include <cstdint>
#include <string_view>

namespace vexmora {

// encodingFlags
constexpr uint8_t FlagW = 0x01;      // bit 0 of the last opcode byte is the W bit
constexpr uint8_t FlagS = 0x02;      // bit 1 of the last opcode byte is the S bit
constexpr uint8_t FlagW3 = 0x08;     // bit 3 of the last opcode byte is the W bit (B0+r / B8+r)
constexpr uint8_t FlagWord16 = 0x20; // 16-bit operands by itself, without a 0x66 prefix
// Where no operand gives the size, the typed mnemonic's last letter does: B 8, W 16, D 32 bits
// (MOVSB [EDI],[ESI]).
constexpr uint8_t FlagSizeByName = 0x10;
// A mandatory prefix, written right before the opcode behind every other prefix. Two bits: 66,
// F3, or both for F2.
constexpr uint8_t FlagPrefixMask = 0xC0;
constexpr uint8_t FlagPrefix66 = 0x40;
constexpr uint8_t FlagPrefixF3 = 0x80;
constexpr uint8_t FlagPrefixF2 = 0xC0;

constexpr uint8_t MandatoryPrefixByte(uint8_t encodingFlags) {
    switch (encodingFlags & FlagPrefixMask) {
    case FlagPrefix66:
        return 0x66;
    case FlagPrefixF3:
        return 0xF3;
    case FlagPrefixF2:
        return 0xF2;
    default:
        return 0;
    }
}

// groupType: high four bits name the group. Only the 3DNow! and the suffix groups are read by the
// assembler.
constexpr uint8_t GroupMask = 0xF0;
constexpr uint8_t Group3DNow = 0xE0;
constexpr uint8_t GroupGeneral = 0x00;
constexpr uint8_t GroupPush = 0x10; // PUSH forms, PUSHA, PUSHF
constexpr uint8_t GroupPop = 0x20;  // POP forms, POPA
constexpr uint8_t GroupMmx = 0x30;  // MMX and its integer extensions, prefetches, SFENCE
constexpr uint8_t GroupFpu = 0x40;
constexpr uint8_t GroupJmp = 0x50;
constexpr uint8_t GroupJcc = 0x60;  // conditional jumps, the LOOP family, JCXZ/JECXZ
constexpr uint8_t GroupCall = 0x70; // CALL, INT, INT3, INTO, VxDCall
constexpr uint8_t GroupRet = 0x80;  // RETN/RET, RETF
constexpr uint8_t GroupPopf = 0x90;
constexpr uint8_t GroupIret = 0xA0; // IRET, RSM
constexpr uint8_t GroupRep = 0xB0;  // string instructions with a repeat prefix
constexpr uint8_t GroupHlt = 0xC0;
constexpr uint8_t GroupSse = 0xD0; // SSE to SSE4.2 on XMM registers, MXCSR, fences
// A fixed 8-bit immediate behind the operands, held in byte 3 of fixedBits outside the mask: the
// names that stand for one immediate of a general form (PCLMULLQLQDQ is PCLMULQDQ ...,0).
constexpr uint8_t GroupImmSuffix = 0xF0;
// Low four bits. In GroupMmx, GroupSse and Group3DNow: the element size (1, 2, 4; 0 none or
// quadword). Elsewhere flags:
constexpr uint8_t GroupSizeUnstated = 0x01;   // W row without a register operand to tell the size
constexpr uint8_t GroupSystemRegister = 0x08; // has a segment, control or debug register operand

// modes: where a row is valid and how it takes the 64-bit operand size. 0, the default, is a
// row of both modes whose general operands (registers or memory of the operand size) may be
// 64-bit in 64-bit code, with REX.W.
constexpr uint8_t RowNo64 = 0x01;   // not encodable in 64-bit code
constexpr uint8_t RowOnly64 = 0x02; // 64-bit code only
// 64-bit code: the operand size is 64 bits without REX.W and cannot be 32 (PUSH, POP, near
// indirect CALL and JMP, moves with control and debug registers).
constexpr uint8_t RowStack64 = 0x04;
constexpr uint8_t RowNoWide = 0x08; // 64-bit code: no 64-bit operand size (IN, OUT)
// 64-bit code: the operands that are 32-bit registers (or memory) may be 64-bit ones, which
// set REX.W (MOVD r64, CVTSI2SD xmm, r64, CRC32 r64, ...).
constexpr uint8_t RowWide32 = 0x10;
constexpr uint8_t RowRexW = 0x20; // REX.W always (CDQE, CMPXCHG16B, PEXTRQ, ...)

struct CommandEntry {
    uint32_t fixedMask;    // bits the row fixes; byte 0 is the instruction's first byte
    uint32_t fixedBits;    // values of those bits (3DNow! rows: suffix byte in byte 2)
    uint8_t opcodeLength;  // opcode bytes, 1 to 3, without a REP row's prefix byte
    uint8_t encodingFlags; // Flag... bits
    uint8_t operand1;      // OperandCode, left-aligned
    uint8_t operand2;
    uint8_t operand3;
    uint8_t groupType;
    const char* mnemonics; // "NOP", "JE,JZ", "&PUSHA*", "$LOOP*", "REP MOVS", ...
    uint8_t modes = 0;     // Row... bits
};

// The first rows, in their original order; the rows behind them extend the instruction set
// (SSE to SSE4.2, the engines' spellings, then 64-bit code) without changing what the first
// ones produce.
constexpr int CommandTableBaseRows = 585;
constexpr int CommandTableRows = CommandTableBaseRows + 574 + 57;

// CommandTableRows rows, then the terminator (fixedMask 0).
extern const CommandEntry CommandTable[CommandTableRows + 1];

struct MnemonicMatch {
    bool matches;
    int operandSize; // 0 open, 2 for 16 bits, 4 for 32 bits
    int addressSize; // 2 or 4
};

// mnemonic: upper case, possibly behind "REP ", "REPE " or "REPNE ".
MnemonicMatch MatchMnemonic(const CommandEntry& entry, std::string_view mnemonic);

} // namespace vexmora
