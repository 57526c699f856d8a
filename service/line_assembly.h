// Line assembly, the one road from source lines to machine code: the window's Assemble,
// vexmora-cli asm and the benchmarks all go through AssembleSourceLines. Each line is assembled
// on its own at the same address, and every line is reported, in order, to a callback.
// AssembleListingLines does the same for the lines of a disassembly listing, each at its own
// address.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "encoding_choice.h"
#include "source_lines.h"

namespace vexmora {

struct LineAssemblyOptions {
    uint64_t address = 0x400000; // where every line is assembled (relative jumps count from it)
    uint32_t compactFlags = 0;   // CompactDisplacement, CompactImmediate
    int32_t skipMatches = 0;     // take the row after this many other fitting rows
    EncodingChoice choice = {};  // when active, it chooses the row and the field forms instead
    int bits = 32;               // the code's mode, 32 or 64
};

// What became of one source line. The views are valid during the callback only.
struct AssembledLine {
    int lineNumber;
    std::span<const uint8_t> bytes; // empty for a line without instruction and a rejected line
    std::span<const uint8_t> mask;  // per byte: 1 bits are determined by the source
    int column;                     // rejected: where the token the error is about starts; else 0
    std::string_view message;       // rejected: the assembler's message; else empty

    bool Rejected() const { return !message.empty(); }
};

using AssembledLineReport = std::function<void(const AssembledLine&)>;

// PUSHA, POPA, PUSHF, POPF and IRET without a size letter are the 16-bit forms in this dialect,
// as Intel names them, where other assemblers take the 32-bit ones (in 64-bit code PUSHF and POPF
// are the 64-bit forms, IRET still the 16-bit one). Every line that assembled is noted, and each
// of these mnemonics met gives its warning once.
class DialectNotes {
public:
    // The instruction text of a line that assembled (prefixes, mnemonic, operands) and its code.
    void Note(std::string_view instruction, std::span<const uint8_t> code);
    // Each warning once, in the order first met.
    const std::vector<std::string>& Warnings() const { return warnings_; }

private:
    uint8_t seen_ = 0;
    std::vector<std::string> warnings_;
};

// Assembles every line and reports each to `report`; the lines that assembled are noted in
// `notes` when given. A line holding a NUL character is rejected at the NUL's column. Returns
// the number of rejected lines.
int AssembleSourceLines(std::span<const SourceLine> lines, const LineAssemblyOptions& options,
                        const AssembledLineReport& report, DialectNotes* notes = nullptr);

// One line of a listing of any of the three disassembly methods: "ADDRESS BYTES TEXT", the
// address and bytes in hexadecimal. A line that is not of that form keeps its whole text as
// `source` and has no address (oldLength -1); an empty line has no instruction.
struct ListingLine {
    SourceLine source; // the instruction text, with its place in the listing
    uint64_t address;  // where the listing puts the instruction
    int oldLength;     // how many bytes the listing shows; -1: not a listing line
    std::array<uint8_t, 16> oldBytes = {}; // the first oldLength of them are the listing's bytes
};

// Cuts a listing into its lines once. Addresses have up to 8 hexadecimal digits in a listing of
// 32-bit code, up to 16 in one of 64-bit code (`bits` 64).
std::vector<ListingLine> SplitListingLines(std::string_view text, LineBreaks breaks, int bits = 32);

// Assembles every listing line's text at that line's own address (options.address is not used),
// so relative jumps and calls come back to their targets, and reports each line to `report`.
// With keepSize, code shorter than the line's old bytes is padded with NOPs (90) to their length
// and longer code is an error on that line; a line without instruction (an empty text, a
// comment) keeps its old bytes, so nothing after it moves. The lines that assembled are noted in
// `notes` when given. Returns the number of rejected lines.
int AssembleListingLines(std::span<const ListingLine> lines, const LineAssemblyOptions& options,
                         bool keepSize, const AssembledLineReport& report,
                         DialectNotes* notes = nullptr);

} // namespace vexmora
