/*
 * Turns decoded instructions to and from text and hands decoding to a method. InstructionText
 * joins mnemonic and operands with one space; SplitInstructionText cuts such text apart again,
 * keeping prefix words with the mnemonic; DecodeInstructions checks the mode, then passes bytes
 * and sink to the diStorm or libdasm decoder.
 */
#include "instructions.h"

#include <algorithm>
#include <array>

#include "disasm_factory.h"

namespace vexmora {

namespace {

// Words a method writes before the mnemonic, which belong to it.
constexpr std::array<std::string_view, 10> Prefixes = {
    "rep", "repe", "repz", "repne", "repnz", "lock", "bnd", "notrack", "xacquire", "xrelease",
};

// diStorm writes them upper-case, the libdasm layer lower-case.
bool IsPrefix(std::string_view word) {
    for (const std::string_view p : Prefixes) {
        // Setting bit 0x20 folds an upper-case ASCII letter to lower case, and every listed prefix
        // is lower-case letters, so "REP" and "rep" both match.
        if (word.size() == p.size() && std::equal(word.begin(), word.end(), p.begin(),
                                                  [](char a, char b) { return (a | 0x20) == b; }))
            return true;
    }
    return false;
}

} // namespace

std::string InstructionText(const InstructionRecord& record) {
    std::string text(record.mnemonic);
    if (!record.operands.empty()) {
        text += ' ';
        text += record.operands;
    }
    return text;
}

void SplitInstructionText(std::string_view text, std::string_view& mnemonic,
                          std::string_view& operands) {
    size_t end = 0;
    for (;;) {
        const size_t space = text.find(' ', end);
        // No space is left, so the whole text is the mnemonic, as with "rep movsb" alone.
        if (space == std::string_view::npos) {
            mnemonic = text;
            operands = {};
            return;
        }
        // For "rep movsb byte ptr [edi]" the word "rep" is a prefix and moves end to 4; "movsb" is
        // not, so the mnemonic is "rep movsb" and the operands are "byte ptr [edi]".
        if (!IsPrefix(text.substr(end, space - end))) {
            mnemonic = text.substr(0, space);
            operands = text.substr(space + 1);
            return;
        }
        end = space + 1;
    }
}

bool DecodeInstructions(int method, const uint8_t* bytes, size_t count, uint64_t address,
                        const InstructionSink& sink, std::string* whyFailed, int bits) {
    // The mode is checked before the method, so a bad mode is reported whatever the method.
    if (bits != 32 && bits != 64) {
        if (whyFailed)
            *whyFailed = "there is no " + std::to_string(bits) + "-bit mode";
        return false;
    }
    switch (method) {
    case MethodDistorm:
        return DecodeWithDistorm(bytes, count, address, bits, sink, whyFailed);
    case MethodLibdasm:
        return DecodeWithLibdasm(bytes, count, address, bits, sink);
    case MethodEngine:
        if (whyFailed)
            *whyFailed = "method 1 gives text only, no instructions: take method 2 or 3";
        return false;
    default:
        if (whyFailed)
            *whyFailed = "there is no method " + std::to_string(method);
        return false;
    }
}

} // namespace vexmora
