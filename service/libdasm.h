// A small x86 disassembler with libdasm's calling contract: decode one instruction into an
// opaque record, then render the record as text. The libdasm method is written against this
// contract; the decoding and rendering underneath are Zydis's.
#pragma once

#include <Zydis/Zydis.h>

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// 32-bit and 64-bit code. 1 stands for 16-bit code in the contract, which is not decoded.
enum Mode { MODE_32 = 0, MODE_64 = 2 };
enum Format { FORMAT_INTEL = 1 }; // Intel syntax, the only format rendered

// The longest x86 instruction: get_instruction never reads more bytes than this.
#define LIBDASM_MAX_INSTRUCTION_LENGTH 15

// One decoded instruction. Callers only pass it from get_instruction to get_instruction_string.
typedef struct INSTRUCTION {
    ZydisDecodedInstruction decoded;
    ZydisDecoderContext context; // lets the operands wait until the text is asked for
    int length;                  // 0 when the last get_instruction found no instruction
} INSTRUCTION;

// Decodes the instruction that starts at `bytes`, reading at most
// LIBDASM_MAX_INSTRUCTION_LENGTH bytes. Returns its length, or 0 when the bytes start no
// instruction in `mode` (or `mode` is none of the modes above).
int get_instruction(INSTRUCTION* inst, const uint8_t* bytes, enum Mode mode);

// Writes the instruction last decoded into `inst` as text, zero-terminated within `size`
// characters. Relative branch targets are shown as absolute addresses, counting the instruction
// as placed at `offset`. Returns 1, or 0 with an empty text when there is nothing to render, the
// format is not FORMAT_INTEL or the text does not fit.
int get_instruction_string(INSTRUCTION* inst, enum Format format, uint32_t offset, char* string,
                           int size);

// The same with a 64-bit `offset`, for 64-bit code placed above 4 GiB. Addresses in 32-bit code
// wrap to 32 bits; RIP-relative operands are written relative ("[rip+0x10]"), as encoded.
int get_instruction_string64(INSTRUCTION* inst, enum Format format, uint64_t offset, char* string,
                             int size);

#ifdef __cplusplus
}
#endif
