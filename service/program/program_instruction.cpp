// Instruction lines: each goes to the line assembler as written, and the line assembler asks for
// the values of the labels and `$` it names (InstructionCoder::Names).
#include <algorithm>
#include <cstring>

#include "encoding_choice.h"
#include "line_assembler.h"
#include "program_parts.h"
#include "program_text.h"

namespace vexmora {

namespace program_parts {

namespace {

bool FitsSigned8(int32_t value) {
    return value >= -128 && value <= 127;
}

// Whether a value is too wide for any short field or special form (0, 1, 3, 8 and 16 bits):
// a line's encoding cannot tell two such values apart but by the bytes of their 32-bit field.
bool IsWide(uint32_t value) {
    const int32_t v = static_cast<int32_t>(value);
    return v < -32768 || v > 65535;
}

uint32_t Read32(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

int32_t FieldValue(const LineState& line) {
    if (line.fieldSize == 1)
        return static_cast<int8_t>(line.code[line.field]);
    return static_cast<int32_t>(Read32(line.code + line.field));
}

void WriteField(LineState& line, uint32_t value) {
    if (line.fieldSize == 1)
        line.code[line.field] = static_cast<uint8_t>(value);
    else
        std::memcpy(line.code + line.field, &value, 4);
}

} // namespace

// The labels and `$` of the loaded line, as the line assembler asks for them in the order of the
// line, each use once.
class InstructionCoder::Names final : public AsmNameResolver {
public:
    Names(ProgramSource& source, int index, Values& values, std::vector<int32_t>* record,
          uint32_t shift = 0)
        : source_(source), line_(source.lines[index]), values_(values), record_(record),
          shift_(shift) {}

    bool Resolve(std::string_view name, uint64_t& value) override {
        if (name == "$$") {
            value = source_.Origin(); // a number like any other
            return true;
        }
        const size_t begin = static_cast<size_t>(name.data() - source_.Line().data());
        subtracted |= Subtracted(begin);
        ++symbolic;
        if (name == "$") {
            dollar = true;
            value = values_.address;
            return true;
        }
        const int label = source_.LabelAt(begin, begin + name.size());
        if (label < 0)
            return false;
        if (record_ != nullptr)
            record_->push_back(label);
        labelValue = values_.Of(label) + shift_;
        value = labelValue;
        return true;
    }

    void OperandValue(uint64_t value) override { operandValue = static_cast<uint32_t>(value); }

    int symbolic = 0;          // labels and `$` named
    bool dollar = false;       // `$` among them
    bool subtracted = false;   // one of them may count negatively
    uint32_t labelValue = 0;   // the latest label's value
    uint32_t operandValue = 0; // what the latest operand with names added up to

private:
    // Whether a minus stands before the name in its operand: as the operator before it, or the
    // sign of a sum that holds it. Any minus counts, so that no subtracted name is missed.
    bool Subtracted(size_t begin) const {
        const std::string& text = source_.Line();
        for (size_t i = begin; i > line_.bodyStart; --i) {
            if (text[i - 1] == ',')
                return false;
            if (text[i - 1] == '-')
                return true;
        }
        return false;
    }

    ProgramSource& source_;
    const LineState& line_;
    Values& values_;
    std::vector<int32_t>* record_;
    const uint32_t shift_;
};

void InstructionCoder::Assemble(int index, Values& values) {
    LineState& line = source_.lines[index];
    source_.ClearError(index);
    source_.Load(index);
    const char* text = source_.Line().c_str() + line.bodyStart;
    const bool recording = values.pass == 1;
    if (recording)
        line.refBegin = static_cast<uint32_t>(source_.refs.size());
    Names names(source_, index, values, recording ? &source_.refs : nullptr);

    AsmModel model;
    char errorText[ChoiceErrorTextSize];
    AsmError error;
    // A failing line keeps the length it had, so that it cannot make the others swing.
    const int32_t minLength = values.pass > 1 ? static_cast<int32_t>(line.length) : 0;
    const int32_t result = AssembleChosen(text, line.address, line.bits, options_.choice, &model,
                                          errorText, minLength, line.shrunk, &names, &error);
    if (recording)
        line.refCount = static_cast<uint32_t>(source_.refs.size() - line.refBegin);
    line.refsAddresses = names.symbolic > 0;
    if (result > 0) {
        NoteValue(line, model, names);
        Finish(line, model, result, minLength, names);
        // Every repetition has the code of the first, which holds for no other address.
        if (line.repeatAt != 0 && (line.hasJump || names.dollar))
            source_.Error(index, line.bodyStart, AsmMessageString(MsgNotRepeatable));
    } else if (errorText[0] == '\0') {
        line.length = 0; // no instruction after all
    } else {
        // Every error is shown where the token it is about starts; an unknown name in full.
        const size_t begin = line.bodyStart + static_cast<size_t>(std::max(error.column, 1) - 1);
        if (error.code == MsgUndefinedLabel)
            source_.UndefinedLabel(index, begin);
        else
            source_.Error(index, begin, errorText);
    }
}

// Whether the code may hold the one label's value plus a constant in a 32-bit field of its own:
// one label and no other name, nothing subtracted, no jump, and a value too wide for any short
// form. The constant is what the label's operand added up to beyond the label. Not in 64-bit
// code, where an address that names a label may be relative to the instruction (RIP) and its
// field hold no such value.
void InstructionCoder::NoteValue(LineState& line, const AsmModel& model, const Names& names) {
    line.valueField = line.bits == 32 && model.jumpSize == 0 && line.refCount == 1 &&
                      names.symbolic == 1 && !names.subtracted && IsWide(names.labelValue);
    if (line.valueField)
        line.bias = static_cast<int32_t>(names.operandValue - names.labelValue);
}

// Takes the code of a successful assembly.
void InstructionCoder::Finish(LineState& line, const AsmModel& model, int32_t result,
                              int32_t minLength, const Names& names) {
    line.shrunk |= result < minLength;
    line.length = static_cast<uint32_t>(result);
    line.hasJump = model.jumpSize != 0;
    line.relativeOnly = line.hasJump && names.symbolic == 1 && !names.subtracted;
    std::memcpy(line.code, model.codeBytes, 16);
    std::memcpy(line.mask, model.codeMask, 16);
    NoteField(line, model, names);
}

// After an assembly, notes the field that Repatch may write anew.
void InstructionCoder::NoteField(LineState& line, const AsmModel& model, const Names& names) const {
    line.fieldSize = 0;
    if (line.refCount != 1 || names.symbolic != 1 || names.subtracted)
        return;
    if (line.relativeOnly) {
        // A 2-byte field (a 16-bit CALL or JMP) is rare enough to be assembled anew each time.
        if (model.jumpSize != 1 && model.jumpSize != 4)
            return;
        line.field = static_cast<uint8_t>(model.jumpFieldOffset);
        line.fieldSize = static_cast<uint8_t>(model.jumpSize);
        const int32_t distance = static_cast<int32_t>(names.labelValue - line.address);
        line.bias = FieldValue(line) - (distance - static_cast<int32_t>(line.length));
        return;
    }
    const uint32_t value = names.labelValue + static_cast<uint32_t>(line.bias);
    if (line.hasJump || !line.valueField || !IsWide(value))
        return;
    // The field holds the value once; found twice, it could be another field.
    int found = -1;
    for (uint32_t i = 0; i + 4 <= line.length; ++i) {
        if (Read32(line.code + i) == value) {
            if (found >= 0)
                return;
            found = static_cast<int>(i);
        }
    }
    if (found < 0)
        return;
    line.field = static_cast<uint8_t>(found);
    line.fieldSize = 4;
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
