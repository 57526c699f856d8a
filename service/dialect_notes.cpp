// The warnings about mnemonics whose meaning here differs from what users of other assemblers
// expect. Every road from source to code notes its lines here, so the CLI, the Python module
// and the window word them alike.
#include <iterator>
#include <span>
#include <string_view>

#include "ascii.h"
#include "line_assembly.h"

namespace vexmora {

namespace {

struct PlainForm {
    std::string_view mnemonic;
    const char* warning;
};

// Without a size letter these are the 16-bit forms, as Intel names them.
constexpr PlainForm PlainForms[] = {
    {"PUSHA", "PUSHA pushes 16-bit registers here; PUSHAD pushes 32-bit ones"},
    {"POPA", "POPA pops 16-bit registers here; POPAD pops 32-bit ones"},
    {"PUSHF", "PUSHF pushes 16-bit flags here; PUSHFD pushes 32-bit ones"},
    {"POPF", "POPF pops 16-bit flags here; POPFD pops 32-bit ones"},
    {"IRET", "IRET pops a 16-bit frame here; IRETD pops a 32-bit one"},
};
static_assert(std::size(PlainForms) <= 8, "one bit of DialectNotes::seen_ each");
static_assert(
    [] {
        for (const PlainForm& form : PlainForms)
            if (form.mnemonic.back() != 'A' && form.mnemonic.back() != 'F' &&
                form.mnemonic.back() != 'T')
                return false;
        return true;
    }(),
    "Note passes over words that end otherwise");

bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '@';
}

bool IsPrefixWord(std::string_view word) {
    using namespace std::string_view_literals;
    for (const std::string_view prefix :
         {"LOCK"sv, "REP"sv, "REPE"sv, "REPZ"sv, "REPNE"sv, "REPNZ"sv})
        if (EqualsUpper(word, prefix))
            return true;
    return false;
}

} // namespace

void DialectNotes::Note(std::string_view instruction, std::span<const uint8_t> code) {
    // Every line comes here: most are no 16-bit form, which ends in 66 and its opcode.
    const size_t n = code.size();
    if (n < 2 || code[n - 2] != 0x66 ||
        (code[n - 1] != 0x60 && code[n - 1] != 0x61 && code[n - 1] != 0x9C && code[n - 1] != 0x9D &&
         code[n - 1] != 0xCF))
        return;
    size_t first = 0;
    while (first < instruction.size() && IsAsciiBlank(instruction[first]))
        ++first;
    if (first == instruction.size())
        return;
    const char initial = UpperAscii(instruction[first]);
    if (initial != 'P' && initial != 'I' && initial != 'L' && initial != 'R')
        return;
    // The mnemonic is the first word that is no prefix.
    std::string_view word;
    size_t p = first;
    do {
        while (p < instruction.size() && IsAsciiBlank(instruction[p]))
            ++p;
        const size_t begin = p;
        while (p < instruction.size() && IsWordChar(instruction[p]))
            ++p;
        word = instruction.substr(begin, p - begin);
    } while (!word.empty() && IsPrefixWord(word));
    // The plain forms end in A, F or T; PUSH, POP and the like stop here.
    const char last = word.empty() ? '\0' : UpperAscii(word.back());
    if (last != 'A' && last != 'F' && last != 'T')
        return;
    for (size_t i = 0; i < std::size(PlainForms); ++i) {
        if (!EqualsUpper(word, PlainForms[i].mnemonic))
            continue;
        if (!(seen_ & (1u << i))) {
            seen_ |= static_cast<uint8_t>(1u << i);
            warnings_.emplace_back(PlainForms[i].warning);
        }
        return;
    }
}

} // namespace vexmora
