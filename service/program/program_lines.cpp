// Reading the program's lines: each line's label and kind, the label table, errors by line.
// Names and terms within a line are read in program.cpp.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ascii.h"
#include "large_memory.h"
#include "line_assembler.h"
#include "program_parts.h"
#include "program_text.h"
#include "source_lines.h"

namespace vexmora {

namespace program_parts {

namespace {

bool EqualsIgnoringCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

} // namespace

uint32_t Values::Of(int index) {
    const Label& label = (*labels)[index];
    if (label.equ) {
        // Constants that name one another in a circle were refused: the sums end.
        uint32_t sum = 0;
        for (uint32_t t = 0; t < label.termCount; ++t) {
            const EquTerm& term = (*terms)[label.termBegin + t];
            const uint32_t value = term.label < 0 ? term.number : Of(term.label);
            sum = term.subtract ? sum - value : sum + value;
        }
        return sum;
    }
    if (label.setInPass == 0) {
        // Not reached yet in the first pass: a stand-in near the line keeps a jump short
        // until the next pass knows better.
        usedPlaceholder = true;
        return address;
    }
    if (label.setInPass == pass)
        return label.value;
    // Ahead of the line, from the last pass: it moves at least as far as this line has moved
    // since then, since lengths only grow.
    return label.value + delta;
}

void ProgramErrors::Add(LineState& line, int index, size_t column0, std::string message) {
    ProgramError error{line.lineNumber, line.firstColumn + static_cast<int>(column0),
                       std::move(message)};
    if (line.kind == KindInstruction) {
        line.failed = true;
        latest_[index] = std::move(error);
    } else {
        // Label definitions and data are judged once: their errors stay.
        line.fixedFailed = true;
        fixed_.push_back(std::move(error));
    }
}

void ProgramErrors::Clear(LineState& line, int index) {
    if (line.failed) {
        line.failed = false;
        latest_.erase(index);
    }
}

std::vector<ProgramError> ProgramErrors::Take() {
    std::vector<ProgramError> all = std::move(fixed_);
    for (auto& [index, error] : latest_)
        all.push_back(std::move(error));
    latest_.clear();
    std::stable_sort(all.begin(), all.end(), [](const ProgramError& a, const ProgramError& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return all;
}

ProgramSource::ProgramSource(std::string_view text, const ProgramOptions& options)
    : text_(text), options_(options), origin_(options.origin), bits_(options.bits) {}

void ProgramSource::Load(int index) {
    const LineState& line = lines[index];
    src_.assign(text_.substr(line.textOffset, line.textLength));
    scope_ = line.scope;
}

void ProgramSource::Error(int index, size_t column0, std::string message) {
    errors.Add(lines[index], index, column0, std::move(message));
}

std::string_view ProgramSource::UpperName(size_t begin, size_t end) {
    name_.assign(src_, begin, end - begin);
    for (char& c : name_)
        c = UpperAscii(c);
    return name_;
}

size_t ProgramSource::NameEnd(size_t begin) const {
    size_t e = begin;
    if (src_[e] == '.' && IsIdentStart(src_[e + 1]))
        ++e;
    else if (!IsIdentStart(src_[e]))
        return begin;
    while (IsIdentChar(src_[e]))
        ++e;
    return e;
}

int ProgramSource::FindLabel(size_t begin, size_t end, uint32_t hash, int32_t scope) const {
    if (labelSlots_.empty())
        return -1;
    const size_t mask = labelSlots_.size() - 1;
    const size_t length = end - begin;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const int32_t label = labelSlots_[i];
        if (label < 0)
            return -1;
        const Label& l = labels[label];
        if (l.hash == hash && l.nameLength == length && l.scope == scope &&
            EqualsIgnoringCase(text_.data() + l.nameOffset, src_.data() + begin, length))
            return label;
    }
}

void ProgramSource::AddLabel(int label) {
    // At most half full, so that a search ends soon at an empty slot.
    if ((labels.size()) * 2 > labelSlots_.size()) {
        labelSlots_.assign(std::max<size_t>(64, labelSlots_.size() * 2), -1);
        for (size_t l = 0; l + 1 < labels.size(); ++l) {
            const size_t mask = labelSlots_.size() - 1;
            size_t i = labels[l].hash & mask;
            while (labelSlots_[i] >= 0)
                i = (i + 1) & mask;
            labelSlots_[i] = static_cast<int32_t>(l);
        }
    }
    const size_t mask = labelSlots_.size() - 1;
    size_t i = labels[label].hash & mask;
    while (labelSlots_[i] >= 0)
        i = (i + 1) & mask;
    labelSlots_[i] = label;
}

void ProgramSource::Collect() {
    const std::vector<SourceLine> source = SplitSourceLines(text_, options_.breaks);
    ReserveLarge(lines, source.size());
    lines.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        const SourceLine& s = source[i];
        LineState& line = lines[i];
        line.textOffset = static_cast<size_t>(s.text.data() - text_.data());
        line.textLength = static_cast<uint32_t>(s.text.size());
        line.lineNumber = s.lineNumber;
        line.firstColumn = s.firstColumn;
        line.label = -1;
    }
    // Room for a label every few lines without growing the table on the way.
    size_t slots = 64;
    while (slots < (lines.size() / 4 + 16) * 2)
        slots *= 2;
    labelSlots_.assign(slots, -1);
    // Local labels belong to the last label without a point before them.
    int32_t scope = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].scope = scope;
        lines[i].repeat = 1;
        lines[i].bits = static_cast<uint8_t>(bits_);
        CollectLine(static_cast<int>(i), lines[i]);
        scope = lines[i].scope;
    }
    ReadEquates();
    CheckRepeatCounts();
}

void ProgramSource::CollectLine(int index, LineState& line) {
    Load(index);
    // Read as a C string, the line would end at a NUL.
    if (const size_t nul = src_.find('\0'); nul != std::string::npos) {
        Error(index, nul, AsmMessageString(MsgNulInLine));
        return;
    }
    size_t p = 0;
    while (IsSpaceOrTab(src_[p]))
        ++p;
    // A label: a name right before a colon at the start of the line.
    size_t e = NameEnd(p);
    const size_t name = p;
    bool colon = false;
    if (e > p && src_[e] == ':') {
        DefineLabel(index, line, p, e);
        colon = true;
        p = e + 1;
        while (IsSpaceOrTab(src_[p]))
            ++p;
        e = NameEnd(p);
    }
    line.bodyStart = static_cast<uint32_t>(p);
    if (src_[p] == '\0' || src_[p] == ';') {
        line.kind = KindEmpty;
        if (colon && src_[name] != '.')
            line.scope = scope_ = line.label;
        return;
    }
    // NAME equ SUM, with or without the colon.
    size_t word = e;
    while (IsSpaceOrTab(src_[word]))
        ++word;
    if (colon && EqualsUpper(std::string_view(src_.data() + p, e - p), "EQU") &&
        (IsSpaceOrTab(src_[e]) || src_[e] == '\0' || src_[e] == ';')) {
        Equate(index, line, e);
        return;
    }
    if (!colon && e > p && NameEnd(word) == word + 3 &&
        EqualsUpper(std::string_view(src_.data() + word, 3), "EQU")) {
        DefineLabel(index, line, p, e);
        Equate(index, line, word + 3);
        return;
    }
    if (colon && src_[name] != '.')
        line.scope = scope_ = line.label;
    if (Directive(index, line, p))
        return;
    if (EqualsUpper(std::string_view(src_.data() + p, e - p), "TIMES") && IsSpaceOrTab(src_[e])) {
        p = Times(index, line, e);
        if (p == 0)
            return;
        line.bodyStart = static_cast<uint32_t>(p);
        e = NameEnd(p);
    }
    const uint8_t unit = DataUnit(std::string_view(src_.data() + p, e - p));
    if (unit != 0 && (src_[e] == '\0' || IsSpaceOrTab(src_[e]) || src_[e] == ';')) {
        line.kind = KindData;
        line.dataUnit = unit;
        if (!line.fixedFailed)
            SizeData(*this, index);
        return;
    }
    line.kind = KindInstruction;
}

void ProgramSource::DefineLabel(int index, LineState& line, size_t begin, size_t end) {
    const std::string_view name = UpperName(begin, end);
    const bool local = src_[begin] == '.';
    const int32_t scope = local ? scope_ : -1;
    const uint32_t hash = LabelHash(begin, end, scope);
    const std::string written = src_.substr(begin, end - begin);
    char message[400];
    if (local) {
        // Behind its point a local name is no register, keyword or mnemonic.
    } else if (!ScansAsName(begin, end) || DataUnit(name) != 0) {
        std::snprintf(message, sizeof message, AsmMessageString(MsgLabelReserved), written.c_str());
        Error(index, begin, message);
        return;
    } else if (IsAsmMnemonic(name)) {
        std::snprintf(message, sizeof message, AsmMessageString(MsgLabelMnemonic), written.c_str());
        Error(index, begin, message);
        return;
    }
    if (const int known = FindLabel(begin, end, hash, scope); known >= 0) {
        std::snprintf(message, sizeof message, AsmMessageString(MsgLabelTwice), written.c_str(),
                      lines[labels[known].line].lineNumber);
        Error(index, begin, message);
    } else {
        line.label = static_cast<int32_t>(labels.size());
        labels.push_back(Label{0, index, 0, line.textOffset + begin,
                               static_cast<uint32_t>(end - begin), hash, scope});
        AddLabel(line.label);
    }
}

// The lines of assembler sources that change nothing in one flat block of code, the bits and
// org lines, and those that need what a flat block lacks; also in brackets ("[bits 32]").
// Returns whether the line at `p` is one of them.
bool ProgramSource::Directive(int index, LineState& line, size_t p) {
    size_t q = p;
    if (src_[q] == '[') {
        ++q;
        while (IsSpaceOrTab(src_[q]))
            ++q;
    }
    size_t e = q;
    while (IsIdentChar(src_[e]))
        ++e;
    const std::string_view word(src_.data() + q, e - q);
    const bool known = EqualsUpper(word, "GLOBAL") || EqualsUpper(word, "SECTION") ||
                       EqualsUpper(word, "SEGMENT") || EqualsUpper(word, "EXTERN") ||
                       EqualsUpper(word, "BITS") || EqualsUpper(word, "ORG");
    if (!known || !IsSpaceOrTab(src_[e]))
        return false;
    line.kind = KindEmpty;
    size_t arg = e;
    while (IsSpaceOrTab(src_[arg]))
        ++arg;
    size_t argEnd = arg;
    while (src_[argEnd] != '\0' && src_[argEnd] != ';' && src_[argEnd] != ']' &&
           !IsSpaceOrTab(src_[argEnd]))
        ++argEnd;
    const std::string argument = src_.substr(arg, argEnd - arg);
    char message[400];
    if (EqualsUpper(word, "SECTION") || EqualsUpper(word, "SEGMENT")) {
        if (!EqualsUpper(argument, ".TEXT")) {
            const std::string what = std::string(word) + " " + argument;
            std::snprintf(message, sizeof message, AsmMessageString(MsgNeedsLinker), what.c_str());
            Error(index, q, message);
        }
    } else if (EqualsUpper(word, "EXTERN")) {
        std::snprintf(message, sizeof message, AsmMessageString(MsgNeedsLinker), "extern");
        Error(index, q, message);
    } else if (EqualsUpper(word, "BITS")) {
        // The mode of the lines after it.
        if (argument == "32" || argument == "64")
            bits_ = argument == "32" ? 32 : 64;
        else
            Error(index, arg, AsmMessageString(MsgOnly32Bit));
    } else if (EqualsUpper(word, "ORG")) {
        Origin(index, q, arg, argEnd);
    }
    return true;
}

// An org line: the origin of the whole program, given once, and where the user gave one as an
// option, the same.
void ProgramSource::Origin(int index, size_t word, size_t arg, size_t argEnd) {
    uint32_t value = 0;
    char message[400];
    AsmMessage wrong = MsgIntegerExpected;
    if (ReadAsmNumber(src_.c_str() + arg, value, &wrong) < argEnd - arg) {
        Error(index, arg, AsmMessageString(wrong));
    } else if (orgLine_ >= 0) {
        std::snprintf(message, sizeof message, AsmMessageString(MsgOriginTwice),
                      lines[orgLine_].lineNumber);
        Error(index, word, message);
    } else if (options_.originGiven && value != options_.origin) {
        std::snprintf(message, sizeof message, AsmMessageString(MsgOriginDiffers),
                      src_.substr(arg, argEnd - arg).c_str());
        Error(index, arg, message);
    } else {
        orgLine_ = index;
        origin_ = value;
    }
}

// Makes the label line `index` defines a constant whose sum starts at `expression`; the sum is
// read once every label is known. The line itself holds no code, and `$` in the sum is its
// address, kept by a label without a name.
void ProgramSource::Equate(int index, LineState& line, size_t expression) {
    line.kind = KindEmpty;
    if (line.label < 0)
        return; // the name was refused
    labels[line.label].equ = true;
    equates_.emplace_back(index, expression);
    line.label = static_cast<int32_t>(labels.size());
    labels.push_back(Label{0, index, 0, 0, 0, 0});
}

void ProgramSource::ReadEquates() {
    if (equates_.empty())
        return;
    for (const auto& [index, expression] : equates_) {
        Load(index);
        // The constant is the label before the nameless one the line holds.
        Label& equ = labels[lines[index].label - 1];
        equ.termBegin = static_cast<uint32_t>(equTerms.size());
        if (!ReadEquate(index, expression))
            equTerms.resize(equ.termBegin);
        equ.termCount = static_cast<uint32_t>(equTerms.size() - equ.termBegin);
    }
    RefuseCircularEquates();
}

// Reads the sum of a constant: numbers, labels, `$` and `$$` (the origin), joined by + and -.
bool ProgramSource::ReadEquate(int index, size_t p) {
    bool subtract = false;
    for (;;) {
        while (IsSpaceOrTab(src_[p]))
            ++p;
        if (src_[p] == '-' || src_[p] == '+') {
            subtract ^= src_[p] == '-';
            ++p;
            continue;
        }
        const size_t start = p;
        uint32_t number = 0;
        int32_t label = -1;
        AsmMessage wrong = MsgIntegerExpected;
        if (src_[p] == '$' && src_[p + 1] == '$') {
            number = origin_;
            p += 2;
        } else if (src_[p] == '$') {
            label = lines[index].label;
            ++p;
        } else if (const size_t e = NameEnd(p); e > p) {
            label = LabelAt(p, e);
            if (label < 0) {
                UndefinedLabel(index, p);
                return false;
            }
            p = e;
        } else if (const size_t read = ReadAsmNumber(src_.c_str() + p, number, &wrong); read > 0) {
            p += read;
        } else {
            Error(index, start, AsmMessageString(wrong));
            return false;
        }
        equTerms.push_back(EquTerm{label, number, subtract});
        while (IsSpaceOrTab(src_[p]))
            ++p;
        if (src_[p] == '\0' || src_[p] == ';')
            return true;
        if (src_[p] != '+' && src_[p] != '-') {
            Error(index, p, AsmMessageString(MsgSyntaxError));
            return false;
        }
        subtract = src_[p] == '-';
        ++p;
    }
}

// A constant that names itself, directly or through others, has no value: it is refused, and
// so are the others of its circle.
void ProgramSource::RefuseCircularEquates() {
    enum : uint8_t { Unseen, Open, Done };
    std::vector<uint8_t> state(labels.size(), Unseen);
    std::vector<char> circular(labels.size(), 0);
    // Depth first without recursion: a stack of (label, next term).
    std::vector<std::pair<int, uint32_t>> stack;
    for (size_t root = 0; root < labels.size(); ++root) {
        if (!labels[root].equ || state[root] != Unseen)
            continue;
        stack.emplace_back(static_cast<int>(root), 0);
        state[root] = Open;
        while (!stack.empty()) {
            auto& [label, next] = stack.back();
            const Label& l = labels[label];
            if (next == l.termCount) {
                state[label] = Done;
                stack.pop_back();
                continue;
            }
            const int32_t to = equTerms[l.termBegin + next++].label;
            if (to < 0 || !labels[to].equ)
                continue;
            if (state[to] == Open) {
                // The circle: from `to` up the stack.
                bool in = false;
                for (const auto& frame : stack) {
                    in |= frame.first == to;
                    circular[frame.first] |= in;
                }
            } else if (state[to] == Unseen) {
                state[to] = Open;
                stack.emplace_back(to, 0);
            }
        }
    }
    for (size_t i = 0; i < labels.size(); ++i) {
        if (!circular[i])
            continue;
        Label& l = labels[i];
        l.termCount = 0;
        const std::string name(text_.substr(l.nameOffset, l.nameLength));
        char message[400];
        std::snprintf(message, sizeof message, AsmMessageString(MsgCircularConstant), name.c_str());
        Error(l.line, l.nameOffset - lines[l.line].textOffset, message);
    }
}

} // namespace program_parts

} // namespace vexmora
