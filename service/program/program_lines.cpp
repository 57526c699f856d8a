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
    : text_(text), options_(options) {}

void ProgramSource::Load(int index) {
    const LineState& line = lines[index];
    src_.assign(text_.substr(line.textOffset, line.textLength));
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

int ProgramSource::FindLabel(size_t begin, size_t end, uint32_t hash) const {
    if (labelSlots_.empty())
        return -1;
    const size_t mask = labelSlots_.size() - 1;
    const size_t length = end - begin;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const int32_t label = labelSlots_[i];
        if (label < 0)
            return -1;
        const Label& l = labels[label];
        if (l.hash == hash && l.nameLength == length &&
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
    for (size_t i = 0; i < lines.size(); ++i)
        CollectLine(static_cast<int>(i), lines[i]);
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
    if (IsIdentStart(src_[p])) {
        size_t e = p;
        while (IsIdentChar(src_[e]))
            ++e;
        if (src_[e] == ':') {
            DefineLabel(index, line, p, e);
            p = e + 1;
            while (IsSpaceOrTab(src_[p]))
                ++p;
        }
    }
    line.bodyStart = static_cast<uint32_t>(p);
    if (src_[p] == '\0' || src_[p] == ';') {
        line.kind = KindEmpty;
        return;
    }
    size_t e = p;
    while (IsIdentChar(src_[e]))
        ++e;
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
    const uint32_t hash = HashName(src_.data() + begin, end - begin);
    const std::string written = src_.substr(begin, end - begin);
    char message[400];
    if (!ScansAsName(begin, end) || DataUnit(name) != 0) {
        std::snprintf(message, sizeof message, AsmMessageString(MsgLabelReserved), written.c_str());
        Error(index, begin, message);
    } else if (IsAsmMnemonic(name)) {
        std::snprintf(message, sizeof message, AsmMessageString(MsgLabelMnemonic), written.c_str());
        Error(index, begin, message);
    } else if (const int known = FindLabel(begin, end, hash); known >= 0) {
        std::snprintf(message, sizeof message, AsmMessageString(MsgLabelTwice), written.c_str(),
                      lines[labels[known].line].lineNumber);
        Error(index, begin, message);
    } else {
        line.label = static_cast<int32_t>(labels.size());
        labels.push_back(
            Label{0, index, 0, line.textOffset + begin, static_cast<uint32_t>(end - begin), hash});
        AddLabel(line.label);
    }
}

} // namespace program_parts

} // namespace vexmora
