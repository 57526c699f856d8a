// The instruction table: one row per instruction form the assembler can produce, walked from
// the top for the first row whose mnemonic and operands fit. Row order is meaning.
#pragma once

#include <cstdint>
#include <string_view>

// encodingFlags
constexpr uint8_t FlagW = 0x01;      // bit 0 of the last opcode byte is the W bit
constexpr uint8_t FlagS = 0x02;      // bit 1 of the last opcode byte is the S bit
constexpr uint8_t FlagW3 = 0x08;     // bit 3 of the last opcode byte is the W bit (B0+r / B8+r)
constexpr uint8_t FlagWord16 = 0x20; // 16-bit operands by itself, without a 0x66 prefix

// groupType: high four bits name the group. Only the 3DNow! group is read by the assembler.
constexpr uint8_t GroupMask = 0xF0;
constexpr uint8_t Group3DNow = 0xE0;

struct CommandEntry {
    uint32_t fixedMask;     // bits the row fixes; byte 0 is the instruction's first byte
    uint32_t fixedBits;     // values of those bits (3DNow! rows: suffix byte in byte 2)
    uint8_t opcodeLength;   // opcode bytes, 1 to 3, without a REP row's prefix byte
    uint8_t encodingFlags;  // Flag... bits
    uint8_t operand1;       // OperandCode, left-aligned
    uint8_t operand2;
    uint8_t operand3;
    uint8_t groupType;
    const char* mnemonics;  // "NOP", "JE,JZ", "&PUSHA*", "$LOOP*", "REP MOVS", ...
};

constexpr int CommandTableRows = 585;

// CommandTableRows rows, then the terminator (fixedMask 0).
extern const CommandEntry CommandTable[CommandTableRows + 1];

struct MnemonicMatch {
    bool matches;
    int operandSize; // 0 open, 2 for 16 bits, 4 for 32 bits
    int addressSize; // 2 or 4
};

// mnemonic: upper case, possibly behind "REP ", "REPE " or "REPNE ".
MnemonicMatch MatchMnemonic(const CommandEntry& entry, std::string_view mnemonic);
