// Program assembly over the line assembler, in the order of its jobs: the lines and labels are
// read (program/program_lines.cpp), relaxation gives each line its address and its code
// (program_relax.cpp, program_instruction.cpp), and the result is written with the data lines
// (program_output.cpp, program_data.cpp). Here: the entry, and the reading of names and terms in
// the lines of data, where the line assembler's scanner is asked what a name is and reads numbers.
#include "program.h"

#include <cstdio>

#include "ascii.h"
#include "line_assembler.h"
#include "line_assembly.h"
#include "program/program_parts.h"
#include "program/program_text.h"

namespace vexmora {

namespace program_parts {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// The cache slot for the name at [begin, end), or null when the scanner's reading of it depends on
// more than its letters: a long name, or one before a point or a parenthesis.
ProgramSource::NameKindCache* ProgramSource::NameSlot(size_t begin, size_t end, uint64_t& key) {
    size_t after = end;
    while (IsSpaceOrTab(src_[after]))
        ++after;
    if (end - begin > 8 || src_[after] == '.' || src_[after] == '(')
        return nullptr;
    key = 0;
    for (size_t i = begin; i < end; ++i)
        key |= uint64_t(static_cast<unsigned char>(UpperAscii(src_[i]))) << (8 * (i - begin));
    return &nameKinds_[(key * 0x9E3779B97F4A7C15ull) >> 56];
}

// Whether the identifier at `begin` may name a label: the line assembler's scanner reads it as a
// plain name, or as one of the type keywords (SIGNED … MSG) that no operand takes, so that the
// common `msg:` and `string:` stay usable. Registers, size and jump keywords, prefixes, OFFSET and
// the like keep their meaning.
// Only registers and keywords are kept in the cache: they are few and come up on most lines,
// while labels are many and would push them out.
bool ProgramSource::ScansAsName(size_t begin, size_t end) {
    uint64_t key = 0;
    NameKindCache* slot = NameSlot(begin, end, key);
    if (slot != nullptr && slot->key == key)
        return false;
    const AsmNameKind kind = ClassifyAsmName(src_.c_str() + begin);
    const bool name = kind == AsmNameKind::Free || kind == AsmNameKind::TypeKeyword;
    if (slot != nullptr && !name)
        slot->key = key;
    return name;
}

bool ProgramSource::IsPrefix(size_t begin, size_t end) const {
    const std::string_view n(src_.data() + begin, end - begin);
    return EqualsUpper(n, "LOCK") || EqualsUpper(n, "REP") || EqualsUpper(n, "REPE") ||
           EqualsUpper(n, "REPZ") || EqualsUpper(n, "REPNE") || EqualsUpper(n, "REPNZ");
}

int ProgramSource::LabelAt(size_t begin, size_t end) const {
    const int32_t scope = src_[begin] == '.' ? scope_ : -1;
    return FindLabel(begin, end, LabelHash(begin, end, scope), scope);
}

void ProgramSource::UndefinedLabel(int index, size_t begin) {
    const size_t end = NameEnd(begin);
    char message[400];
    std::snprintf(message, sizeof message, AsmMessageString(MsgUndefinedLabel),
                  src_.substr(begin, end - begin).c_str());
    Error(index, begin, message);
}

TermResult ProgramSource::ReadTerm(size_t& p, uint32_t& value, bool& symbolic, TermScope& scope) {
    const char c = src_[p];
    if (c == '$' && src_[p + 1] == '$') {
        value = origin_; // where the program starts: a number like any other
        p += 2;
        return TermResult::Value;
    }
    if (c == '$') {
        value = scope.values.address;
        symbolic = true;
        ++scope.tally.symbolic;
        ++p;
        return TermResult::Value;
    }
    if (IsDigit(c) || c == '\'') {
        AsmMessage wide = MsgNone;
        const size_t read = ReadAsmNumber(src_.c_str() + p, value, &wide);
        if (wide != MsgNone) {
            Error(scope.index, p, AsmMessageString(wide));
            return TermResult::Failed;
        }
        if (read == 0)
            return TermResult::None; // the line assembler words the error
        p += read;
        return TermResult::Value;
    }
    const size_t e = NameEnd(p);
    if (e == p)
        return TermResult::None;
    const bool local = c == '.';
    // Registers and keywords are far more common than labels and never name one.
    uint64_t key = 0;
    if (const NameKindCache* slot = local ? nullptr : NameSlot(p, e, key);
        slot != nullptr && slot->key == key)
        return TermResult::None; // a register or keyword
    const int label = LabelAt(p, e);
    // A label's name scanned as a name where it was defined, right before its colon; the
    // scanner reads it differently again only before a point or a parenthesis.
    size_t after = e;
    while (IsSpaceOrTab(src_[after]))
        ++after;
    const bool knownName = label >= 0 && src_[after] != '.' && src_[after] != '(';
    if (!knownName && !local && !ScansAsName(p, e))
        return TermResult::None;
    if (label < 0) {
        UndefinedLabel(scope.index, p);
        return TermResult::Failed;
    }
    if (scope.record != nullptr)
        scope.record->push_back(label);
    value = scope.values.Of(label);
    scope.tally.labelValue = value;
    symbolic = true;
    ++scope.tally.symbolic;
    p = e;
    return TermResult::Value;
}

TermResult ProgramSource::ReadSum(size_t& p, uint32_t& value, bool& symbolic, int& terms,
                                  TermScope& scope) {
    TermResult r = ReadTerm(p, value, symbolic, scope);
    if (r != TermResult::Value)
        return r;
    terms = 1;
    for (;;) {
        size_t q = p;
        while (IsSpaceOrTab(src_[q]))
            ++q;
        const char op = src_[q];
        if (op != '+' && op != '-')
            return TermResult::Value;
        ++q;
        while (IsSpaceOrTab(src_[q]))
            ++q;
        uint32_t next = 0;
        const int symbolicBefore = scope.tally.symbolic;
        r = ReadTerm(q, next, symbolic, scope);
        if (r == TermResult::Failed)
            return r;
        if (r == TermResult::None)
            return TermResult::Value; // the operator stays for the line assembler to judge
        if (op == '-' && scope.tally.symbolic != symbolicBefore)
            ++scope.tally.negated;
        value = op == '+' ? value + next : value - next;
        ++terms;
        p = q;
    }
}

} // namespace program_parts

bool AssembleProgram(std::string_view text, const ProgramOptions& options, ProgramResult& result) {
    using namespace program_parts;
    result = ProgramResult{};
    ProgramSource source(text, options);
    source.Collect();
    InstructionCoder coder(source, options);
    const Relaxed relaxed = Relax(source, coder);
    if (!WriteResult(source, relaxed, result))
        return false;
    DialectNotes notes;
    for (size_t i = 0; i < source.lines.size(); ++i) {
        const LineState& line = source.lines[i];
        if (line.kind != KindInstruction || line.length == 0)
            continue;
        notes.Note(source.Text().substr(line.textOffset + line.bodyStart,
                                        line.textLength - line.bodyStart),
                   std::span(line.code, line.length));
    }
    result.warnings = notes.Warnings();
    return true;
}

} // namespace vexmora
