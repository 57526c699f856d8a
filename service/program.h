// Program assembly: a source text of many lines with labels, `$`, data and consecutive addresses,
// assembled line by line through the line assembler, with jump sizes settled by relaxation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoding_choice.h"
#include "source_lines.h"

namespace vexmora {

struct ProgramOptions {
    uint32_t origin = 0;                // address of the first byte
    bool originGiven = false;           // the user chose the origin: an org line must agree
    EncodingChoice choice;              // shortest encodings, bytes to avoid
    LineBreaks breaks = LineBreaks::Lf; // CrLf for the text of the window's box
    int bits = 32; // the code's mode until a `bits` line sets another: 32 or 64
};

// One source line of the program, whether it gave code or not.
struct ProgramLine {
    int lineNumber;    // 1-based
    size_t textOffset; // the line in the source text, without its line break
    size_t textLength;
    uint32_t address;    // where the line's code starts
    uint32_t codeOffset; // into ProgramResult::bytes
    uint32_t codeLength;
};

struct ProgramError {
    int line;   // 1-based
    int column; // 1-based, in the line as given
    std::string message;
};

struct ProgramResult {
    std::vector<uint8_t> bytes; // the code of the whole program; empty when there is an error
    std::vector<uint8_t> mask;  // per byte: 1 bits determined, 0 bits left open
    std::vector<ProgramLine> lines;
    std::vector<ProgramError> errors;  // every error, by line
    std::vector<std::string> warnings; // DialectNotes' warnings for the lines of code
    int passes = 0;                    // passes over the lines until no length changed
};

// Lines are cut as SplitSourceLines cuts them. Returns true when the program assembled without
// error.
bool AssembleProgram(std::string_view text, const ProgramOptions& options, ProgramResult& result);

} // namespace vexmora
