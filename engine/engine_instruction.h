// The record exchanged between the engine method and the outside disassembler component, and the
// component's one export. Both sides compile this header, so the layout cannot drift apart; the
// asserts below pin it to the 552 bytes the component contract fixes.
#pragma once

#include <cstddef>
#include <cstdint>

// The component's file: the same base name on every platform, with the platform's suffix.
inline constexpr char EngineComponentFile[] = "DisasmEngineDLL.so";

// The name the component exports its entry point under.
inline constexpr char EngineExportName[] = "Disassemble";
// The entry point for 64-bit code, beside it: the same contract with a 64-bit address. A
// component without it lists 32-bit code only.
inline constexpr char EngineExport64Name[] = "Disassemble64";

// The longest x86 instruction. The component receives no byte count and may read this many bytes
// from the index on, so the caller's buffer must stay readable (zero-filled) that far past n.
inline constexpr int EngineMaxInstructionLength = 15;

struct EngineInstruction {
    char instructionText[256];   // component: the instruction as text, zero-terminated
    char comment[256];           // component: a comment for the line; empty for none
    char hexText[32];            // component: the instruction's bytes as text
    uint32_t instructionAddress; // caller: the address of the instruction the call is about
    uint8_t step;                // component: added to instructionAddress after the call
    uint8_t extraStep;           // component: added as well
    uint8_t padding[2];
};

static_assert(sizeof(EngineInstruction) == 552);
static_assert(offsetof(EngineInstruction, instructionText) == 0);
static_assert(offsetof(EngineInstruction, comment) == 256);
static_assert(offsetof(EngineInstruction, hexText) == 512);
static_assert(offsetof(EngineInstruction, instructionAddress) == 544);
static_assert(offsetof(EngineInstruction, step) == 548);
static_assert(offsetof(EngineInstruction, extraStep) == 549);

// The record of the 64-bit entry point: the fields of EngineInstruction, the address widened.
struct EngineInstruction64 {
    char instructionText[256];
    char comment[256];
    char hexText[32];
    uint64_t instructionAddress;
    uint8_t step;
    uint8_t extraStep;
    uint8_t padding[6];
};

static_assert(sizeof(EngineInstruction64) == 560);
static_assert(offsetof(EngineInstruction64, hexText) == 512);
static_assert(offsetof(EngineInstruction64, instructionAddress) == 544);
static_assert(offsetof(EngineInstruction64, step) == 552);
static_assert(offsetof(EngineInstruction64, extraStep) == 553);

// Clears the record for the next call. The address and every other byte stay as they are.
template <typename Record>
inline void ResetEngineInstruction(Record& record) {
    record.instructionText[0] = 0;
    record.comment[0] = 0;
    record.hexText[0] = 0;
    record.step = 1;
    record.extraStep = 0;
}

// The export: decodes the instruction that starts at buffer[*index]. A component that decodes k
// bytes leaves *index at the instruction's last byte (j + k - 1) and sets step to k; the caller
// goes on at *index + 1.
using EngineDisassembleFunction = void(EngineInstruction* record, const uint8_t* buffer,
                                       uint32_t* index);
// The 64-bit export, called as the other one is.
using EngineDisassemble64Function = void(EngineInstruction64* record, const uint8_t* buffer,
                                         uint32_t* index);

// Marks a component's entry point as the one symbol it exports.
#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))
