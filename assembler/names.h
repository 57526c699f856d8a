// Name tables of registers, segment registers and size keywords. A name's number is its
// position; number 8 in the register tables stands for any register of its class.
#pragma once

#include <array>
#include <string_view>

namespace vexmora {

constexpr int AnyRegister = 8;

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
