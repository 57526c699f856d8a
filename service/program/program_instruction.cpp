// Instruction lines: the line assembler knows one line at one address and no names, so each
// label and `$` is written into the line as a number before it is handed over.
#include <cstring>

#include "encoding_choice.h"
#include "line_assembler.h"
#include "program_parts.h"
#include "program_text.h"

namespace vexmora {

namespace program_parts {

namespace {

// The line assembler leaves a jump field open at address 0; a jump line placed there is
// assembled this far away, with its target moved by as much.
constexpr uint32_t ZeroAddressShift = 0x1000;

// Writes "0x" and the value in upper-case hex, then a blank; returns the length.
size_t FormatHex(uint32_t value, char* out) {
    char digits[8];
    size_t n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[value & 15];
        value >>= 4;
    } while (value != 0);
    out[0] = '0';
    out[1] = 'x';
    for (size_t i = 0; i < n; ++i)
        out[2 + i] = digits[n - 1 - i];
    out[2 + n] = ' ';
    return n + 3;
}

bool StartsTerm(char c) {
    return c == '$' || c == '\'' || IsDecimalDigit(c) || IsIdentStart(c);
}

bool FitsSigned8(int32_t value) {
    return value >= -128 && value <= 127;
}

// Whether a value is too wide for any short field or special form (0, 1, 3, 8 and 16 bits):
// a line's encoding cannot tell two such values apart but by the bytes of their 32-bit field.
bool IsWide(uint32_t value) {
    const int32_t v = static_cast<int32_t>(value);
    return v < -32768 || v > 65535;
}

int32_t FieldValue(const LineState& line) {
    if (line.fieldSize == 1)
        return static_cast<int8_t>(line.code[line.field]);
    uint32_t v = 0;
    std::memcpy(&v, line.code + line.field, 4);
    return static_cast<int32_t>(v);
}

void WriteField(LineState& line, uint32_t value) {
    if (line.fieldSize == 1)
        line.code[line.field] = static_cast<uint8_t>(value);
    else
        std::memcpy(line.code + line.field, &value, 4);
}

} // namespace

// Prefixes and the mnemonic are names the scanner reads as such: they pass as they are. Returns
// where the operands start.
size_t InstructionCoder::CopyMnemonic(size_t p, std::string& out) const {
    const std::string& src = source_.Line();
    for (;;) {
        size_t q = p;
        while (IsSpaceOrTab(src[q]))
            ++q;
        if (!IsIdentStart(src[q]))
            return p;
        size_t e = q;
        while (IsIdentChar(src[e]))
            ++e;
        out.append(src, p, e - p);
        p = e;
        if (!source_.IsPrefix(q, e))
            return p;
    }
}

// Copies what starts no term, up to the next term or bracket; returns where it stopped.
size_t InstructionCoder::CopyOperandText(size_t p, std::string& out) const {
    const std::string& src = source_.Line();
    size_t e = p + 1;
    for (char d = src[e];
         d != '\0' && d != ';' && d != '[' && d != ']' && d != ',' && !StartsTerm(d);
         d = src[++e]) {
    }
    out.append(src, p, e - p);
    return e;
}

// Writes `value` for the line's characters [from, to), counted from the body.
void InstructionCoder::Replace(Rewritten& rewritten, size_t from, size_t to, uint32_t value) {
    char number[16];
    const size_t n = FormatHex(value, number);
    rewritten.replacements.push_back(Replacement{rewritten.text.size(), n, from, to - from});
    rewritten.text.append(number, n);
}

// Builds the text of the loaded line for the line assembler: labels and `$` become numbers. Outside
// brackets a sum of terms becomes its value; inside brackets each name is replaced alone, since the
// line assembler adds up the terms of an address itself. `shift` moves the first value of the first
// operand (a jump target) along with a line that is assembled away from address 0.
bool InstructionCoder::Rewrite(int index, uint32_t shift, Values& values,
                               std::vector<int32_t>* record, Rewritten& rewritten) {
    const LineState& line = source_.lines[index];
    const std::string& src = source_.Line();
    std::string& out = rewritten.text;
    out.clear();
    rewritten.replacements.clear();
    rewritten.numbers = 0;
    rewritten.replacedValue = 0;
    TermScope scope{index, values, record, {}};
    size_t p = CopyMnemonic(line.bodyStart, out);
    int depth = 0;
    bool firstOperand = true;
    bool firstValue = true;
    while (src[p] != '\0' && src[p] != ';') {
        const char c = src[p];
        if (c == '[' || c == ']' || c == ',') {
            depth += c == '[' ? 1 : c == ']' ? -1 : 0;
            firstOperand &= c != ',' || depth != 0;
            out += c;
            ++p;
            continue;
        }
        if (!StartsTerm(c)) {
            p = CopyOperandText(p, out);
            continue;
        }
        const size_t start = p;
        uint32_t value = 0;
        bool symbolic = false;
        int terms = 1;
        TermResult r;
        if (depth > 0) {
            r = source_.ReadTerm(p, value, symbolic, scope);
        } else {
            r = source_.ReadSum(p, value, symbolic, terms, scope);
            // A sum behind a minus sign is subtracted as a whole.
            size_t k = out.size();
            while (k > 0 && IsSpaceOrTab(out[k - 1]))
                --k;
            if (symbolic && k > 0 && out[k - 1] == '-')
                ++scope.tally.negated;
        }
        if (r == TermResult::Failed)
            return false;
        if (r == TermResult::None) {
            // No term after all: the name or character goes to the line assembler as written.
            size_t e = start + 1;
            if (IsIdentStart(c))
                while (IsIdentChar(src[e]))
                    ++e;
            out.append(src, start, e - start);
            p = e;
            continue;
        }
        const bool jumpTarget = depth == 0 && firstOperand && firstValue;
        firstValue = false;
        const uint32_t moved = jumpTarget ? shift : 0;
        ++rewritten.numbers;
        if (symbolic || terms > 1 || moved != 0) {
            rewritten.replacedValue = value + moved;
            Replace(rewritten, start - line.bodyStart, p - line.bodyStart, rewritten.replacedValue);
        } else {
            out.append(src, start, p - start);
        }
    }
    rewritten.tally = scope.tally;
    return true;
}

void InstructionCoder::Assemble(int index, Values& values) {
    LineState& line = source_.lines[index];
    source_.ClearError(index);
    source_.Load(index);
    const std::string& src = source_.Line();
    // A failing line keeps the length it had, so that it cannot make the others swing.
    const char* text = src.c_str() + line.bodyStart;
    Rewritten& rewritten = scratch_;
    rewritten.replacements.clear();
    rewritten.tally = TermTally{};
    rewritten.numbers = 0;
    if (!line.plain) {
        const bool recording = values.pass == 1;
        if (recording)
            line.refBegin = static_cast<uint32_t>(source_.refs.size());
        const bool ok = Rewrite(index, 0, values, recording ? &source_.refs : nullptr, rewritten);
        if (recording)
            line.refCount = static_cast<uint32_t>(source_.refs.size() - line.refBegin);
        if (!ok)
            return;
        text = rewritten.text.c_str();
    }
    line.refsAddresses = !rewritten.replacements.empty();

    AsmModel model;
    char errorText[ChoiceErrorTextSize];
    const int32_t minLength = values.pass > 1 ? static_cast<int32_t>(line.length) : 0;
    uint32_t at = line.address;
    if (at == 0) {
        // Only a jump line cares where it stands; find out with the plain form.
        const int32_t probe = AssembleLine(text, 0, &model, 0, 0, errorText);
        if (probe > 0 && model.jumpSize != 0) {
            at = ZeroAddressShift;
            Rewrite(index, ZeroAddressShift, values, nullptr, rewritten);
            text = rewritten.text.c_str();
        }
    }
    const int32_t result =
        AssembleChosen(text, at, options_.choice, &model, errorText, minLength, line.shrunk);
    if (result > 0) {
        Finish(line, model, result, minLength, rewritten);
    } else if (errorText[0] == '\0') {
        line.length = 0; // no instruction after all
    } else {
        const size_t column = SourceColumn(rewritten, static_cast<size_t>(-result));
        source_.Error(index, line.bodyStart + column, errorText);
    }
}

// Maps a position in the rewritten text back to the line as written.
size_t InstructionCoder::SourceColumn(const Rewritten& rewritten, size_t outIndex) {
    size_t srcIndex = outIndex;
    for (const Replacement& r : rewritten.replacements) {
        if (outIndex >= r.outPos + r.outLen) {
            srcIndex = srcIndex + r.srcLen - r.outLen;
        } else if (outIndex >= r.outPos) {
            return r.srcPos;
        } else {
            break;
        }
    }
    return srcIndex;
}

// Takes the code of a successful assembly.
void InstructionCoder::Finish(LineState& line, const AsmModel& model, int32_t result,
                              int32_t minLength, const Rewritten& rewritten) {
    line.shrunk |= result < minLength;
    line.length = static_cast<uint32_t>(result);
    line.hasJump = model.jumpSize != 0;
    line.relativeOnly =
        line.hasJump && rewritten.tally.symbolic == 1 && rewritten.tally.negated == 0;
    std::memcpy(line.code, model.codeBytes, 16);
    std::memcpy(line.mask, model.codeMask, 16);
    NoteField(line, model, rewritten);
}

// After an assembly, notes the field that Repatch may write anew.
void InstructionCoder::NoteField(LineState& line, const AsmModel& model,
                                 const Rewritten& rewritten) const {
    line.fieldSize = 0;
    if (line.refCount != 1 || rewritten.tally.symbolic != 1 || rewritten.tally.negated != 0)
        return;
    if (line.relativeOnly) {
        line.field = static_cast<uint8_t>(model.jumpFieldOffset);
        line.fieldSize = static_cast<uint8_t>(model.jumpSize);
        const int32_t distance = static_cast<int32_t>(rewritten.tally.labelValue - line.address);
        line.bias = FieldValue(line) - (distance - static_cast<int32_t>(line.length));
        return;
    }
    if (line.hasJump || rewritten.numbers != 1 || !IsWide(rewritten.replacedValue))
        return;
    // The one number of the line: its 32-bit field holds it as written, once.
    int found = -1;
    for (uint32_t i = 0; i + 4 <= line.length; ++i) {
        uint32_t v = 0;
        std::memcpy(&v, line.code + i, 4);
        if (v == rewritten.replacedValue) {
            if (found >= 0)
                return;
            found = static_cast<int>(i);
        }
    }
    if (found < 0)
        return;
    line.field = static_cast<uint8_t>(found);
    line.fieldSize = 4;
    line.bias = static_cast<int32_t>(rewritten.replacedValue - rewritten.tally.labelValue);
}

// A jump keeps its form while its field can hold the new distance in the size it has; a wide
// value stays in its 32-bit field while it stays wide. The line assembler would give the same
// code with the field written anew, unless bytes are to be avoided. Returns whether the code was
// written so.
bool InstructionCoder::Repatch(LineState& line, uint64_t signature, Values& values) const {
    if (line.fieldSize == 0 || line.failed || options_.choice.avoid.any())
        return false;
    if (line.hasJump) {
        const int32_t value =
            static_cast<int32_t>(signature) - static_cast<int32_t>(line.length) + line.bias;
        if ((line.fieldSize == 1) != FitsSigned8(value))
            return false;
        WriteField(line, static_cast<uint32_t>(value));
    } else {
        const uint32_t value =
            values.Of(source_.refs[line.refBegin]) + static_cast<uint32_t>(line.bias);
        if (!IsWide(value))
            return false;
        WriteField(line, value);
    }
    line.signature = signature;
    return true;
}

bool InstructionCoder::Reassemble(int index, uint64_t signature, Values& values) {
    LineState& line = source_.lines[index];
    const uint32_t before = line.length;
    if (Repatch(line, signature, values))
        return false;
    Assemble(index, values);
    line.signature = signature;
    return line.length != before;
}

uint64_t InstructionCoder::Signature(const LineState& line, Values& values) const {
    if (line.relativeOnly)
        return line.refCount == 1 ? values.Of(source_.refs[line.refBegin]) - line.address : 0;
    uint64_t h = (line.address + 1ull) * 0x9E3779B97F4A7C15ull;
    for (uint32_t i = 0; i < line.refCount; ++i)
        h = (h ^ values.Of(source_.refs[line.refBegin + i])) * 0x100000001B3ull;
    return h;
}

} // namespace program_parts

} // namespace vexmora
