// Encoder: builds the machine code of one instruction from the table row the matcher chose and
// the written operands. Internal to the line assembler.
#pragma once

#include <cstdint>

#include "command_table.h"
#include "line_assembler.h"
#include "operand_code.h"
#include "operand_parser.h"

namespace vexmora {

enum EncodeOutcome {
    EncodeSuccess, // the code is in the model; codeLength holds its length
    EncodeError,   // the message is in errorText
    RetryLong,     // a short jump does not reach: walk the table again without short forms
};

struct EncodeRequest {
    const CommandEntry* row;
    const AsmOperand* operands; // three records, not written ones with opType ArgNone
    int32_t dataSize;           // operand size settled by the matcher, 0 when open
    int32_t addressSize;        // 2 or 4
    bool lockPrefix;
    bool repeatPrefix; // the row is a REP row whose prefix byte is part of its opcode
    int32_t jumpKeywords;
    bool longRetry;
    uint64_t address;
    bool addressKnown; // false: relative fields stay 0 (address 0 of a line without names)
    uint32_t compactFlags;
    const char* mnemonic;
    uint32_t prefixWords = 0; // bit (1 << PrefixWord) for each prefix written as a word
    int32_t segmentWord = -1; // the segment written as a word before the mnemonic, or -1
    int bits = AsmBits32;     // the code's mode
};

// Why encoding failed: the message and the operand it is about (0..2), -1 for the instruction.
// A failure about a prefix word names it: a PrefixWord, or PrefixWordCount for the segment word.
struct EncodeFailure {
    AsmMessage message = MsgNone;
    int operand = -1;
    int word = -1;
};

// errorText must have room for AsmErrorTextSize characters; on EncodeError it holds the message
// and `failure` tells it as a code.
EncodeOutcome EncodeRow(const EncodeRequest& request, AsmModel& model, char* errorText,
                        EncodeFailure& failure);

} // namespace vexmora
