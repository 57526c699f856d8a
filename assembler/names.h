// Name tables of registers, segment registers and size keywords. A name's number is its
// position; the last name of each register table (position AnyRegisterSlot) stands for any
// register of its class and gets the number AnyRegister, above the sixteen registers of 64-bit
// code.
#pragma once

#include <array>
#include <string_view>

namespace vexmora {

constexpr int AnyRegisterSlot = 8;
constexpr int AnyRegister = 16;
// SPL, BPL, SIL and DIL: register numbers 4 to 7 that need a REX prefix, so as not to mean AH,
// CH, DH and BH.
constexpr int RexByteRegister = 0x20;

using RegNameTable = std::array<std::string_view, 9>;

inline constexpr RegNameTable RegNames8 = {"AL", "CL", "DL", "BL", "AH", "CH", "DH", "BH", "R8"};
inline constexpr RegNameTable RegNames16 = {"AX", "CX", "DX", "BX", "SP", "BP", "SI", "DI", "R16"};
inline constexpr RegNameTable RegNames32 = {"EAX", "ECX", "EDX", "EBX", "ESP",
                                            "EBP", "ESI", "EDI", "R32"};
inline constexpr RegNameTable FpuRegNames = {"ST0", "ST1", "ST2", "ST3", "ST4",
                                             "ST5", "ST6", "ST7", "FPU"};
inline constexpr RegNameTable MmxRegNames = {"MM0", "MM1", "MM2", "MM3", "MM4",
                                             "MM5", "MM6", "MM7", "MMX"};
inline constexpr RegNameTable XmmRegNames = {"XMM0", "XMM1", "XMM2", "XMM3", "XMM4",
                                             "XMM5", "XMM6", "XMM7", "XMM"};
inline constexpr RegNameTable CrNames = {"CR0", "CR1", "CR2", "CR3", "CR4",
                                         "CR5", "CR6", "CR7", "CRX"};
inline constexpr RegNameTable DrNames = {"DR0", "DR1", "DR2", "DR3", "DR4",
                                         "DR5", "DR6", "DR7", "DRX"};

// The registers only 64-bit code has; number n + 8 for each name at position n.
using HighRegNameTable = std::array<std::string_view, 8>;
inline constexpr std::array<std::string_view, 16> RegNames64 = {
    "RAX", "RCX", "RDX", "RBX", "RSP", "RBP", "RSI", "RDI",
    "R8",  "R9",  "R10", "R11", "R12", "R13", "R14", "R15"};
inline constexpr HighRegNameTable HighRegNames32 = {"R8D",  "R9D",  "R10D", "R11D",
                                                    "R12D", "R13D", "R14D", "R15D"};
inline constexpr HighRegNameTable HighRegNames16 = {"R8W",  "R9W",  "R10W", "R11W",
                                                    "R12W", "R13W", "R14W", "R15W"};
inline constexpr HighRegNameTable HighRegNames8 = {"R8B",  "R9B",  "R10B", "R11B",
                                                   "R12B", "R13B", "R14B", "R15B"};
// The same bytes as some disassemblers print them.
inline constexpr HighRegNameTable HighRegNames8L = {"R8L",  "R9L",  "R10L", "R11L",
                                                    "R12L", "R13L", "R14L", "R15L"};
inline constexpr HighRegNameTable HighXmmNames = {"XMM8",  "XMM9",  "XMM10", "XMM11",
                                                  "XMM12", "XMM13", "XMM14", "XMM15"};
inline constexpr std::array<std::string_view, 4> RexByteNames = {"SPL", "BPL", "SIL", "DIL"};

enum SegmentNumber { SegES = 0, SegCS = 1, SegSS = 2, SegDS = 3, SegFS = 4, SegGS = 5 };
inline constexpr std::array<std::string_view, 6> SegNames = {"ES", "CS", "SS", "DS", "FS", "GS"};

// Indexed by the size in bytes; empty where no keyword exists.
inline constexpr std::array<std::string_view, 17> SizeNames = {
    "", "BYTE",  "WORD", "", "DWORD", "", "FWORD", "",       "QWORD",
    "", "TBYTE", "",     "", "",      "", "",      "XMMWORD"};

struct SizeSynonym {
    std::string_view name;
    int size;
};
// Other words the disassembly engines print for a memory operand's size.
inline constexpr std::array<SizeSynonym, 4> SizeSynonyms = {{
    {"DQWORD", 16},  // 128 bits
    {"OWORD", 16},   // 128 bits
    {"XWORD", 10},   // 80 bits, the extended-precision float
    {"ZMMWORD", 64}, // 512 bits, the 64-byte block of MOVDIR64B and ENQCMD
}};

// The segment the processor uses for a 32-bit base register when no override is given.
constexpr int DefaultSegment(int baseRegister) {
    return (baseRegister == 4 || baseRegister == 5) ? SegSS : SegDS;
}

} // namespace vexmora
