// The three methods side by side: each decodes the same bytes, and where they part ways (another
// length, mnemonic or operand) the comparison reports the bytes with every method's decoding.
//
// A method's texts are compared after its spelling is taken out, so that one thing written
// three ways is not a disagreement. What is taken out (SpellingKey):
//   - case and blanks: "PUSH DWORD PTR [ESP + 0X20]" is "push dword ptr [esp+0x20]";
//   - number notation: 8, 0x8 and 0X8 are one number; a lone negative immediate is its value in
//     the operand's size, told by a size keyword or register (push -1 is push 0xffffffff,
//     cmp ax, -1 is cmp ax, 0xffff, xabort -1 is xabort 0xff);
//   - "ptr", and xword for tbyte; a segment before or inside the brackets (gs:[0x14], [gs:0x14]);
//   - an index scaled by 1 and a zero displacement ([esi+0x0] is [esi]);
//   - the x87 stack written st(1) or st1, st0 where the form implies it (fmul st0, st1 is
//     fmul st(1), fmulp st1, st0 is fmulp st(1); fadd st1, st0 stays), st1 where it is the operand
//     left unwritten (fxch, fmulp and their kin), and wait for fwait;
//   - the order of xchg's two registers;
//   - the names of one condition (je and jz, jae and jnb and jnc, setg and setnle, ...);
//   - the operands of a string instruction that has its size in its name (rep stosd with or
//     without "dword ptr es:[edi], eax");
//   - a size keyword that one method writes and another leaves to a register operand
//     (mov eax, [gs:0x14] and mov eax, dword ptr gs:[0x14]); two different sizes still differ.
// Everything else counts: another length, mnemonic, register, number or operand order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexmora {

// A run of bytes the methods decode differently. From `offset`, each method's instructions end
// together at offset + length, the next address they all share; a method's text is its
// instructions there, joined by " ; ", as its listing writes them.
struct MethodDisagreement {
    uint32_t address;
    size_t offset;
    size_t length;
    std::array<std::string, 3> texts; // by method, 1 to 3; method 1's empty when it did not run
};

struct MethodComparison {
    bool engineRan = false;
    std::string engineWhy; // why method 1 was not compared, as a phrase for the user
    std::vector<MethodDisagreement> disagreements;
};

// Decodes `count` bytes with the three methods, the first at `address`, and compares them.
// Method 1 runs in its helper meanwhile, with `engineTimeLimit` (0: its default); when it fails
// methods 2 and 3 are compared alone and `engineWhy` says why.
MethodComparison CompareMethods(const uint8_t* bytes, size_t count, uint32_t address,
                                double engineTimeLimit = 0);

// The report: a header line naming the methods (and, without method 1, a line saying why), then
// a line per disagreement, "ADDRESS BYTES | TEXT 1 | TEXT 2 | TEXT 3", each line ended by "\n".
std::string CompareReport(const MethodComparison& comparison, const uint8_t* bytes);

// A method's text with its spelling taken out, as above; size keywords are kept, for
// SameDecoding to weigh.
std::string SpellingKey(std::string_view text);
// Whether two spelling keys say the same, a size keyword on one side alone aside.
bool SameDecoding(std::string_view key1, std::string_view key2);

} // namespace vexmora
