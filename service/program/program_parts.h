// The jobs of program assembly, each behind its own interface: the source's lines, labels and
// terms (ProgramSource), the code of one instruction line (InstructionCoder), data lines
// (SizeData, EmitData), line lengths settled by relaxation (Relaxation) and the result
// (WriteResult). AssembleProgram in program.cpp runs them in that order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "program.h"
#include "program_text.h"

namespace vexmora {

struct AsmModel;

namespace program_parts {

// Lengths only grow from pass to pass, and no line grows past 16 bytes.
constexpr int MaxGrowthPerLine = 16;

// What a times line may take at most: far beyond any code written by hand, and far below what
// would strain memory.
constexpr uint32_t MaxRepeatedBytes = 1u << 24;

enum LineKind : uint8_t { KindEmpty, KindInstruction, KindData };

struct Label {
    uint32_t value;
    int line;          // index of the defining line
    int setInPass;     // 0 until the first pass passes the definition
    size_t nameOffset; // the name as written, in the text
    uint32_t nameLength;
    uint32_t hash;
    int32_t scope = -1; // a local label (".loop"): the label it belongs to
    // A constant (NAME equ EXPR): its value is the sum of its terms, never an address.
    bool equ = false;
    uint32_t termBegin = 0; // in ProgramSource::equTerms
    uint32_t termCount = 0;
};

// One term of a constant's sum: a number, or the value of a label (for `$`, a label without a
// name at the constant's line).
struct EquTerm {
    int32_t label; // -1 for a number
    uint32_t number;
    bool subtract;
};

struct LineState {
    size_t textOffset; // the trimmed line in the text
    uint32_t textLength;
    int lineNumber;
    int firstColumn;
    uint32_t bodyStart; // first character behind the label, in the line
    uint32_t address;
    uint32_t length;
    int32_t label; // defined here, or -1
    int32_t scope; // the label that local labels named here belong to, or -1
    // "times N ITEM": the item's code `repeat` times over; `repeatAt` is where N starts in the
    // line (0: no times), and `repeatMoves` says N names `$` or a label.
    uint32_t repeat;
    uint32_t repeatAt;
    bool repeatMoves;
    LineKind kind;
    uint8_t bits;      // the code's mode, 32 or 64
    uint8_t dataUnit;  // 1, 2 or 4
    uint32_t refBegin; // its labels in ProgramSource::refs
    uint32_t refCount;
    uint64_t signature; // of the address and label values its code was made from
    bool refsAddresses; // labels or `$`: reassembled when they move
    bool hasJump;       // a relative field: reassembled when its address moves
    // A jump whose target is its one label or `$` plus a constant: its code depends only on how
    // far the target lies from the line, not on where the two stand.
    bool relativeOnly;
    // The field InstructionCoder may write anew when the line's label moves, where it starts in
    // code and its size (0: none): a relativeOnly jump's relative field, or the 32-bit field that
    // holds the one value of a line with one label and no other number.
    uint8_t field;
    uint8_t fieldSize;
    // What the field holds beyond the label: for the jump, its value minus (distance to the label
    // - length); for the value field, the value minus the label's.
    int32_t bias;
    bool failed;      // the latest assembly of the instruction failed
    bool fixedFailed; // its label or data is wrong
    // Its length went down once (a byte to avoid came and went): it may not again, or two
    // lengths could take turns for ever.
    bool shrunk;
    // The code may hold the one label's value plus `bias` in a 32-bit field (NoteValue).
    bool valueField;
    uint8_t code[16];
    uint8_t mask[16];

    // The bytes the line takes: its code, repeated.
    uint32_t Span() const { return length * repeat; }
};

// The values labels and `$` have while one line is read in one pass.
struct Values {
    const std::vector<Label>* labels;
    const std::vector<EquTerm>* terms;
    int pass;
    uint32_t address;             // of the line: the value of `$`
    uint32_t delta;               // how far the line moved since the last pass
    bool usedPlaceholder = false; // a label not reached yet stood in (sticky)

    uint32_t Of(int label);
};

// What reading the terms of a line found.
struct TermTally {
    int symbolic = 0;        // labels and `$`
    int negated = 0;         // of them, those subtracted
    uint32_t labelValue = 0; // the latest label value read
};

// Reading the terms of one line in one pass.
struct TermScope {
    int index; // of the line, for its errors
    Values& values;
    std::vector<int32_t>* record; // collects the labels named, when not null
    TermTally tally;
};

enum class TermResult { None, Value, Failed };

// Errors by line: an instruction line keeps the word of its latest assembly, a label definition
// or data line the errors it was once judged to have.
class ProgramErrors {
public:
    void Add(LineState& line, int index, size_t column0, std::string message);
    void Clear(LineState& line, int index);
    bool Empty() const { return latest_.empty() && fixed_.empty(); }
    // Every error, by line and column.
    std::vector<ProgramError> Take();

private:
    std::unordered_map<int, ProgramError> latest_; // by line index
    std::vector<ProgramError> fixed_;
};

// The source text cut into lines, its labels, and the reading of names and terms in the line at
// hand (loaded zero-terminated for the scanner). Names and terms are read in program.cpp, the
// rest in program_lines.cpp.
class ProgramSource {
public:
    ProgramSource(std::string_view text, const ProgramOptions& options);

    // Cuts the lines and reads each one's label and kind; sizes data lines.
    void Collect();

    std::string_view Text() const { return text_; }
    const ProgramOptions& Options() const { return options_; }
    // Where the program starts: the options' origin, or an org line's.
    uint32_t Origin() const { return origin_; }

    void Load(int index);
    const std::string& Line() const { return src_; }
    void Error(int index, size_t column0, std::string message);
    void ClearError(int index) { errors.Clear(lines[index], index); }

    bool IsPrefix(size_t begin, size_t end) const;
    // The label named by the loaded line's characters [begin, end), or -1.
    int LabelAt(size_t begin, size_t end) const;
    // Reports the name at `begin` in the loaded line as an undefined label.
    void UndefinedLabel(int index, size_t begin);
    // Terms: numbers, character constants, labels and `$`, in the loaded line from `p`.
    TermResult ReadTerm(size_t& p, uint32_t& value, bool& symbolic, TermScope& scope);
    // A term, then any number of "+ term" and "- term".
    TermResult ReadSum(size_t& p, uint32_t& value, bool& symbolic, int& terms, TermScope& scope);
    // The repeat count of times line `index` for `values` (loads the line). False where the
    // count is below zero or makes the line longer than MaxRepeatedBytes.
    bool RepeatCount(int index, Values& values, int64_t& count);
    void RepeatRangeError(int index, int64_t count);
    // Where the name at `begin` in the loaded line ends: an identifier, or a point and one.
    size_t NameEnd(size_t begin) const;

    std::vector<LineState> lines;
    std::vector<Label> labels;
    std::vector<int32_t> refs; // the labels each line names, in one array
    std::vector<EquTerm> equTerms;
    ProgramErrors errors;

private:
    void CollectLine(int index, LineState& line);
    void DefineLabel(int index, LineState& line, size_t begin, size_t end);
    // Local labels of different scopes may share a name: the scope is part of the key. Called
    // for every name of every pass, so kept where the callers can inline it.
    uint32_t LabelHash(size_t begin, size_t end, int32_t scope) const {
        return HashName(src_.data() + begin, end - begin) ^
               (static_cast<uint32_t>(scope + 1) * 0x9E3779B1u);
    }
    bool Directive(int index, LineState& line, size_t p);
    size_t Times(int index, LineState& line, size_t count);
    void CheckRepeatCounts();
    void Origin(int index, size_t word, size_t arg, size_t argEnd);
    void Equate(int index, LineState& line, size_t expression);
    void ReadEquates();
    bool ReadEquate(int index, size_t p);
    void RefuseCircularEquates();
    std::string_view UpperName(size_t begin, size_t end);
    bool ScansAsName(size_t begin, size_t end);

    // The label table: open addressing over indices into labels, keyed by the upper-cased name.
    int FindLabel(size_t begin, size_t end, uint32_t hash, int32_t scope) const;
    void AddLabel(int label);

    // What the scanner made of short names, by their upper-cased characters: registers and
    // keywords come up on most lines.
    struct NameKindCache {
        uint64_t key = 0; // the upper-cased letters of a name that is no name, or 0
    };
    NameKindCache* NameSlot(size_t begin, size_t end, uint64_t& key);

    std::string_view text_;
    const ProgramOptions& options_;
    std::string src_;    // the current line, zero-terminated for the scanner
    int32_t scope_ = -1; // of the current line
    uint32_t origin_;
    int bits_;         // the mode of the lines being read: the options', then a bits line's
    int orgLine_ = -1; // the line of the org line, if any
    std::vector<std::pair<int, size_t>> equates_; // equ lines and where their sums start
    std::string name_;
    std::vector<int32_t> labelSlots_; // -1 or an index into labels; a power of two long
    std::array<NameKindCache, 256> nameKinds_{};
};

// Sizes data line `index` (loaded) and checks its syntax.
bool SizeData(ProgramSource& source, int index);
// Writes the items of data line `index` (loaded) into `out`, at most its length in bytes.
bool EmitData(ProgramSource& source, int index, Values& values, uint8_t* out);

// Assembles instruction lines through the line assembler, which asks for the values of their
// labels and `$`.
class InstructionCoder {
public:
    InstructionCoder(ProgramSource& source, const ProgramOptions& options)
        : source_(source), options_(options) {}

    // Assembles line `index` for `values`; in pass 1 also records the labels it names.
    void Assemble(int index, Values& values);
    // Assembles a line anew for the values `signature` sums up, writing only its field where
    // that gives the same code. Returns whether its length changed.
    bool Reassemble(int index, uint64_t signature, Values& values);
    // What a line's code depends on: its address and the values its labels have now; for a jump
    // to one label, only the distance to it.
    uint64_t Signature(const LineState& line, Values& values) const;

private:
    class Names;
    static void NoteValue(LineState& line, const AsmModel& model, const Names& names);
    void Finish(LineState& line, const AsmModel& model, int32_t result, int32_t minLength,
                const Names& names);
    void NoteField(LineState& line, const AsmModel& model, const Names& names) const;
    bool Repatch(LineState& line, uint64_t signature, Values& values) const;

    ProgramSource& source_;
    const ProgramOptions& options_;
};

// How relaxation left the lines: the passes it took, and how far the last line moved in the last
// one (what the labels ahead of it still had to add, had the passes gone on).
struct Relaxed {
    int passes;
    uint32_t delta;
};

// Gives every line its address and settles the lengths of lines whose code depends on
// addresses.
Relaxed Relax(ProgramSource& source, InstructionCoder& coder);

// Builds the result: code and mask of every line (data lines written now, with the label values
// relaxation left), the lines and the errors. Returns whether the program assembled without
// error.
bool WriteResult(ProgramSource& source, const Relaxed& relaxed, ProgramResult& result);

} // namespace program_parts

} // namespace vexmora
