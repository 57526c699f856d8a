// The line assembler's entry: one line of x86 assembly text to the machine code of one
// 32-bit instruction, with a mask of the determined bits.
#pragma once

#include <cstdint>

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

// Room errorText must have: the longest message, 49 characters, and its terminator.
constexpr int AsmErrorTextSize = 50;

// Returns the code length (1..16) on success; 0 for a line without an instruction (errorText
// empty); on error minus the number of characters of line read, with the message in errorText.
int32_t AssembleLine(const char* line, uint32_t address, AsmModel* model, int32_t skipMatches,
                     uint32_t compactFlags, char* errorText);
