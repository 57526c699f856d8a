// Program assembly over the line assembler. The line assembler knows one line at one address
// and no names; this layer gives each line its address, replaces every label and `$` by its
// value written as a number of the dialect, hands the line to AssembleLine and repeats over the
// lines until no length changes. Data lines (db, dw, dd) are built here.
#include "program.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "ascii.h"
#include "asm_messages.h"
#include "command_table.h"
#include "hex_tables.h"
#include "large_memory.h"
#include "line_assembler.h"
#include "mnemonic_index.h"
#include "scanner.h"
#include "source_lines.h"

namespace {

// Lengths only grow from pass to pass, and no line grows past 16 bytes: of two passes in a row
// (but the last) one grows some line, so the passes are bounded by the lines that can grow. The
// bound stops only a program whose label values keep moving (addresses that wrap around the top of
// the 32-bit space, where an encoding may have to shrink).
constexpr int MaxGrowthPerLine = 16;

// The line assembler leaves a jump field open at address 0; a jump line placed there is
// assembled this far away, with its target moved by as much.
constexpr uint32_t ZeroAddressShift = 0x1000;

// Names are read character by character on every line: by a table, not by comparisons.
constexpr uint8_t NameStart = 1;
constexpr uint8_t NamePart = 2;
constexpr std::array<uint8_t, 256> NameChars = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '@';
        t[c] = static_cast<uint8_t>((start ? NameStart | NamePart : 0) |
                                    (c >= '0' && c <= '9' ? NamePart : 0));
    }
    return t;
}();

bool IsIdentStart(char c) {
    return NameChars[static_cast<unsigned char>(c)] & NameStart;
}
bool IsIdentChar(char c) {
    return NameChars[static_cast<unsigned char>(c)] & NamePart;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return hex_tables::DigitValue(c) != hex_tables::NotADigit;
}

// Whether `s`, in any case, is `upper`.
bool EqualsUpper(std::string_view s, std::string_view upper) {
    if (s.size() != upper.size())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (UpperAscii(s[i]) != upper[i])
            return false;
    return true;
}

bool EqualsIgnoringCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

// FNV-1a over the upper-cased name, so that a name is looked up as written.
uint32_t HashName(const char* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(UpperAscii(p[i]))) * 16777619u;
    // Names such as L1, L2 … differ in few bits: spread them over the low bits the table uses.
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h;
}

struct Label {
    uint32_t value;
    int line;          // index of the defining line
    int setInPass;     // 0 until the first pass passes the definition
    size_t nameOffset; // the name as written, in the text
    uint32_t nameLength;
    uint32_t hash;
};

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

enum LineKind : uint8_t { KindEmpty, KindInstruction, KindData };

struct LineState {
    size_t textOffset; // the trimmed line in the text
    uint32_t textLength;
    int lineNumber;
    int firstColumn;
    uint32_t bodyStart; // first character behind the label, in the line
    uint32_t address;
    uint32_t length;
    int32_t label; // defined here, or -1
    LineKind kind;
    uint8_t dataUnit;  // 1, 2 or 4
    uint32_t refBegin; // its labels in refs_
    uint32_t refCount;
    uint64_t signature; // of the address and label values its code was made from
    bool refsAddresses; // labels or `$`: reassembled when they move
    bool hasJump;       // a relative field: reassembled when its address moves
    // A jump whose target is its one label or `$` plus a constant: its code depends only on how
    // far the target lies from the line, not on where the two stand.
    bool relativeOnly;
    // The field Repatch may write anew when the line's label moves, where it starts in code and
    // its size (0: none): a relativeOnly jump's relative field, or the 32-bit field that holds
    // the one value of a line with one label and no other number.
    uint8_t field;
    uint8_t fieldSize;
    // What the field holds beyond the label: for the jump, its value minus (distance to the label
    // - length); for the value, the value minus the label's.
    int32_t bias;
    bool failed;      // the latest assembly of the instruction failed
    bool fixedFailed; // its label or data is wrong
    // Its length went down once (a byte to avoid came and went): it may not again, or two
    // lengths could take turns for ever.
    bool shrunk;
    bool plain; // goes to the line assembler as written
    uint8_t code[16];
    uint8_t mask[16];
};

// A span of the rewritten text that replaced a span of the line, for mapping columns back.
struct Replacement {
    size_t outPos, outLen, srcPos, srcLen;
};

class ProgramAssembler {
public:
    ProgramAssembler(std::string_view text, const ProgramOptions& options, ProgramResult& result)
        : text_(text), options_(options), result_(result) {}

    bool Run();

private:
    // Reading one line.
    void Load(const LineState& line);
    std::string_view UpperName(size_t begin, size_t end);
    bool ScansAsName(size_t begin, size_t end);
    bool IsPrefix(size_t begin, size_t end) const;

    // The label table: open addressing over indices into labels_, keyed by the upper-cased name.
    int FindLabel(size_t begin, size_t end, uint32_t hash) const;
    void AddLabel(int label);

    void Collect();
    void CollectLine(int index, LineState& line);
    bool IsPlain(size_t p);
    void Error(int index, size_t column0, std::string message);
    void ClearError(int index);

    // Terms: numbers, character constants, labels and `$`.
    enum class TermResult { None, Value, Failed };
    TermResult ReadTerm(size_t& p, uint32_t& value, bool& symbolic, int index);
    TermResult ReadSum(size_t& p, uint32_t& value, bool& symbolic, int& terms, int index);
    uint32_t EffectiveValue(int label);
    uint64_t Signature(const LineState& line);

    bool Rewrite(int index, uint32_t shift);
    void AssembleInstruction(int index, int pass);
    bool Reassemble(int index, uint64_t signature, int& lastChange);
    void NoteField(LineState& line, const AsmModel& model);
    bool Repatch(LineState& line, uint64_t signature);
    bool ProcessData(int index, uint8_t* out);

    std::string_view text_;
    const ProgramOptions& options_;
    ProgramResult& result_;

    std::vector<LineState> lines_;
    std::vector<Label> labels_;
    std::vector<int32_t> labelSlots_; // -1 or an index into labels_; a power of two long
    // What the scanner made of short names, by their upper-cased characters: registers and
    // keywords come up on most lines.
    struct NameKindCache {
        uint64_t key = 0; // the upper-cased letters of a name that is no name, or 0
    };
    NameKindCache nameKinds_[256];
    NameKindCache* NameSlot(size_t begin, size_t end, uint64_t& key);
    std::unordered_map<int, ProgramError> errors_; // by line index, the latest word on it
    std::vector<ProgramError> fixedErrors_;
    bool collecting_ = false;

    // Working buffers, reused from line to line.
    std::string src_; // the current line, zero-terminated for the scanner
    std::string out_; // its rewritten instruction
    std::string name_;
    std::vector<Replacement> replacements_;
    int pass_ = 0;
    uint32_t address_ = 0; // of the current line
    uint32_t delta_ = 0;   // how far the current line moved since the last pass
    bool usedPlaceholder_ = false;
    // The labels each line names, in one array; recorded at a line's first rewrite.
    std::vector<int32_t> refs_;
    bool recording_ = false;
    int symbolicTerms_ = 0;      // labels and `$` read by the latest Rewrite
    int negatedTerms_ = 0;       // of them, those subtracted
    int numbersOut_ = 0;         // numbers in the rewritten text, replaced or not
    uint32_t replacedValue_ = 0; // the latest number written in place of terms
    uint32_t labelValue_ = 0;    // the latest label value read
};

void ProgramAssembler::Load(const LineState& line) {
    src_.assign(text_.substr(line.textOffset, line.textLength));
}

std::string_view ProgramAssembler::UpperName(size_t begin, size_t end) {
    name_.assign(src_, begin, end - begin);
    for (char& c : name_)
        c = UpperAscii(c);
    return name_;
}

// Whether the identifier at `begin` may name a label: the line assembler's scanner reads it as a
// plain name, or as one of the type keywords (SIGNED … MSG) that no operand takes, so that the
// common `msg:` and `string:` stay usable. Registers, size and jump keywords, prefixes, OFFSET and
// the like keep their meaning.
// The cache slot for the name at [begin, end), or null when the scanner's reading of it depends on
// more than its letters: a long name, or one before a point or a parenthesis.
ProgramAssembler::NameKindCache* ProgramAssembler::NameSlot(size_t begin, size_t end,
                                                            uint64_t& key) {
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

// Only registers and keywords are kept: they are few and come up on most lines, while labels
// are many and would push them out.
bool ProgramAssembler::ScansAsName(size_t begin, size_t end) {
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

bool ProgramAssembler::IsPrefix(size_t begin, size_t end) const {
    const std::string_view n(src_.data() + begin, end - begin);
    return EqualsUpper(n, "LOCK") || EqualsUpper(n, "REP") || EqualsUpper(n, "REPE") ||
           EqualsUpper(n, "REPZ") || EqualsUpper(n, "REPNE") || EqualsUpper(n, "REPNZ");
}

int ProgramAssembler::FindLabel(size_t begin, size_t end, uint32_t hash) const {
    if (labelSlots_.empty())
        return -1;
    const size_t mask = labelSlots_.size() - 1;
    const size_t length = end - begin;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const int32_t label = labelSlots_[i];
        if (label < 0)
            return -1;
        const Label& l = labels_[label];
        if (l.hash == hash && l.nameLength == length &&
            EqualsIgnoringCase(text_.data() + l.nameOffset, src_.data() + begin, length))
            return label;
    }
}

void ProgramAssembler::AddLabel(int label) {
    // At most half full, so that a search ends soon at an empty slot.
    if ((labels_.size()) * 2 > labelSlots_.size()) {
        labelSlots_.assign(std::max<size_t>(64, labelSlots_.size() * 2), -1);
        for (size_t l = 0; l + 1 < labels_.size(); ++l) {
            const size_t mask = labelSlots_.size() - 1;
            size_t i = labels_[l].hash & mask;
            while (labelSlots_[i] >= 0)
                i = (i + 1) & mask;
            labelSlots_[i] = static_cast<int32_t>(l);
        }
    }
    const size_t mask = labelSlots_.size() - 1;
    size_t i = labels_[label].hash & mask;
    while (labelSlots_[i] >= 0)
        i = (i + 1) & mask;
    labelSlots_[i] = label;
}

bool IsMnemonic(std::string_view upperName) {
    if (upperName.size() > MaxMnemonicLength)
        return false;
    for (uint16_t row : CandidateRows(upperName))
        if (MatchMnemonic(CommandTable[row], upperName).matches)
            return true;
    return false;
}

void ProgramAssembler::Error(int index, size_t column0, std::string message) {
    const LineState& line = lines_[index];
    ProgramError error{line.lineNumber, line.firstColumn + static_cast<int>(column0),
                       std::move(message)};
    if (lines_[index].kind == KindInstruction && !collecting_) {
        lines_[index].failed = true;
        errors_[index] = std::move(error);
    } else {
        // Label definitions and data are judged once: their errors stay.
        lines_[index].fixedFailed = true;
        fixedErrors_.push_back(std::move(error));
    }
}

void ProgramAssembler::ClearError(int index) {
    if (lines_[index].failed) {
        lines_[index].failed = false;
        errors_.erase(index);
    }
}

void ProgramAssembler::Collect() {
    const std::vector<SourceLine> source = SplitSourceLines(text_, options_.breaks);
    ReserveLarge(lines_, source.size());
    lines_.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        const SourceLine& s = source[i];
        LineState& line = lines_[i];
        line.textOffset = static_cast<size_t>(s.text.data() - text_.data());
        line.textLength = static_cast<uint32_t>(s.text.size());
        line.lineNumber = s.lineNumber;
        line.firstColumn = s.firstColumn;
        line.label = -1;
    }
    // Room for a label every few lines without growing the table on the way.
    size_t slots = 64;
    while (slots < (lines_.size() / 4 + 16) * 2)
        slots *= 2;
    labelSlots_.assign(slots, -1);
    collecting_ = true;
    for (size_t i = 0; i < lines_.size(); ++i)
        CollectLine(static_cast<int>(i), lines_[i]);
    collecting_ = false;
}

void ProgramAssembler::CollectLine(int index, LineState& line) {
    Load(line);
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
            const std::string_view name = UpperName(p, e);
            const uint32_t hash = HashName(src_.data() + p, e - p);
            char message[400];
            if (!ScansAsName(p, e) || name == "DB" || name == "DW" || name == "DD") {
                std::snprintf(message, sizeof message, AsmMessageString(MsgLabelReserved),
                              src_.substr(p, e - p).c_str());
                Error(index, p, message);
            } else if (IsMnemonic(name)) {
                std::snprintf(message, sizeof message, AsmMessageString(MsgLabelMnemonic),
                              src_.substr(p, e - p).c_str());
                Error(index, p, message);
            } else if (const int known = FindLabel(p, e, hash); known >= 0) {
                std::snprintf(message, sizeof message, AsmMessageString(MsgLabelTwice),
                              src_.substr(p, e - p).c_str(),
                              lines_[labels_[known].line].lineNumber);
                Error(index, p, message);
            } else {
                line.label = static_cast<int32_t>(labels_.size());
                labels_.push_back(
                    Label{0, index, 0, line.textOffset + p, static_cast<uint32_t>(e - p), hash});
                AddLabel(line.label);
            }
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
    const std::string_view word(src_.data() + p, e - p);
    const uint8_t unit = EqualsUpper(word, "DB")   ? 1
                         : EqualsUpper(word, "DW") ? 2
                         : EqualsUpper(word, "DD") ? 4
                                                   : 0;
    if (unit != 0 && (src_[e] == '\0' || IsSpaceOrTab(src_[e]) || src_[e] == ';')) {
        line.kind = KindData;
        line.dataUnit = unit;
        if (!line.fixedFailed)
            ProcessData(index, nullptr);
        return;
    }
    line.kind = KindInstruction;
    line.plain = IsPlain(p);
}

// Whether Rewrite would hand the body from `p` on as it stands: no `$`, no sum outside brackets,
// only numbers the scanner reads whole and names that are registers or keywords. Most lines are
// such; they go to the line assembler as written.
bool ProgramAssembler::IsPlain(size_t p) {
    for (;;) {
        while (IsSpaceOrTab(src_[p]))
            ++p;
        if (!IsIdentStart(src_[p]))
            break;
        const size_t q = p;
        while (IsIdentChar(src_[p]))
            ++p;
        if (!IsPrefix(q, p))
            break;
    }
    int depth = 0;
    for (;;) {
        const char c = src_[p];
        if (c == '\0' || c == ';')
            return true;
        if (c == '$' || c == '\'')
            return false;
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if ((c == '+' || c == '-') && depth <= 0) {
            return false; // a sum to work out
        } else if (IsDigit(c)) {
            // 0x and hex digits, or hex digits and maybe h: what the scanner reads as one number.
            const bool prefixed = c == '0' && (src_[p + 1] == 'x' || src_[p + 1] == 'X');
            size_t e = prefixed ? p + 2 : p;
            const size_t digits = e;
            while (IsHexDigit(src_[e]))
                ++e;
            if (e == digits || src_[e] == '.')
                return false;
            if (src_[e] == 'h' || src_[e] == 'H') {
                if (prefixed)
                    return false;
                ++e;
            }
            p = e;
            continue;
        } else if (IsIdentStart(c)) {
            size_t e = p;
            while (IsIdentChar(src_[e]))
                ++e;
            if (ScansAsName(p, e))
                return false; // a label, or a name that is none
            p = e;
            continue;
        }
        ++p;
    }
}

uint32_t ProgramAssembler::EffectiveValue(int index) {
    const Label& label = labels_[index];
    if (label.setInPass == 0) {
        // Not reached yet in the first pass: a stand-in near the line keeps a jump short
        // until the next pass knows better.
        usedPlaceholder_ = true;
        return address_;
    }
    if (label.setInPass == pass_)
        return label.value;
    // Ahead of the line, from the last pass: it moves at least as far as this line has moved
    // since then, since lengths only grow.
    return label.value + delta_;
}

// What a line's code depends on: its address and the values its labels have now; for a jump
// to one label, only the distance to it.
uint64_t ProgramAssembler::Signature(const LineState& line) {
    if (line.relativeOnly)
        return line.refCount == 1 ? EffectiveValue(refs_[line.refBegin]) - line.address : 0;
    uint64_t h = (line.address + 1ull) * 0x9E3779B97F4A7C15ull;
    for (uint32_t i = 0; i < line.refCount; ++i)
        h = (h ^ EffectiveValue(refs_[line.refBegin + i])) * 0x100000001B3ull;
    return h;
}

ProgramAssembler::TermResult ProgramAssembler::ReadTerm(size_t& p, uint32_t& value, bool& symbolic,
                                                        int index) {
    const char c = src_[p];
    if (c == '$') {
        value = address_;
        symbolic = true;
        ++symbolicTerms_;
        ++p;
        return TermResult::Value;
    }
    if (IsDigit(c) || c == '\'') {
        const size_t read = ReadAsmNumber(src_.c_str() + p, value);
        if (read == 0)
            return TermResult::None; // the line assembler words the error
        p += read;
        return TermResult::Value;
    }
    if (!IsIdentStart(c))
        return TermResult::None;
    size_t e = p;
    while (IsIdentChar(src_[e]))
        ++e;
    // Registers and keywords are far more common than labels and never name one.
    uint64_t key = 0;
    if (const NameKindCache* slot = NameSlot(p, e, key); slot != nullptr && slot->key == key)
        return TermResult::None; // a register or keyword
    const int label = FindLabel(p, e, HashName(src_.data() + p, e - p));
    // A label's name scanned as a name where it was defined, right before its colon; the
    // scanner reads it differently again only before a point or a parenthesis.
    size_t after = e;
    while (IsSpaceOrTab(src_[after]))
        ++after;
    const bool knownName = label >= 0 && src_[after] != '.' && src_[after] != '(';
    if (!knownName && !ScansAsName(p, e))
        return TermResult::None;
    if (label < 0) {
        char message[400];
        std::snprintf(message, sizeof message, AsmMessageString(MsgUndefinedLabel),
                      src_.substr(p, e - p).c_str());
        Error(index, p, message);
        return TermResult::Failed;
    }
    if (recording_)
        refs_.push_back(label);
    value = EffectiveValue(label);
    labelValue_ = value;
    symbolic = true;
    ++symbolicTerms_;
    p = e;
    return TermResult::Value;
}

// A term, then any number of "+ term" and "- term".
ProgramAssembler::TermResult ProgramAssembler::ReadSum(size_t& p, uint32_t& value, bool& symbolic,
                                                       int& terms, int index) {
    TermResult r = ReadTerm(p, value, symbolic, index);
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
        const int symbolicBefore = symbolicTerms_;
        r = ReadTerm(q, next, symbolic, index);
        if (r == TermResult::Failed)
            return r;
        if (r == TermResult::None)
            return TermResult::Value; // the operator stays for the line assembler to judge
        if (op == '-' && symbolicTerms_ != symbolicBefore)
            ++negatedTerms_;
        value = op == '+' ? value + next : value - next;
        ++terms;
        p = q;
    }
}

// Builds out_ from the current line: labels and `$` become numbers. Outside brackets a sum of
// terms becomes its value; inside brackets each name is replaced alone, since the line
// assembler adds up the terms of an address itself. `shift` moves the first value of the first
// operand (a jump target) along with a line that is assembled away from address 0.
bool ProgramAssembler::Rewrite(int index, uint32_t shift) {
    const LineState& line = lines_[index];
    out_.clear();
    replacements_.clear();
    symbolicTerms_ = 0;
    negatedTerms_ = 0;
    numbersOut_ = 0;
    size_t p = line.bodyStart;
    auto copy = [&](size_t to) {
        out_.append(src_, p, to - p);
        p = to;
    };
    auto replace = [&](size_t from, size_t to, uint32_t value) {
        char number[16];
        const size_t n = FormatHex(value, number);
        replacements_.push_back(Replacement{out_.size(), n, from - line.bodyStart, to - from});
        out_.append(number, n);
        p = to;
    };

    // Prefixes and the mnemonic are names the scanner reads as such: pass them as they are.
    for (;;) {
        size_t q = p;
        while (IsSpaceOrTab(src_[q]))
            ++q;
        if (!IsIdentStart(src_[q]))
            break;
        size_t e = q;
        while (IsIdentChar(src_[e]))
            ++e;
        const bool prefix = IsPrefix(q, e);
        copy(e);
        if (!prefix)
            break;
    }

    int depth = 0;
    bool firstOperand = true;
    bool firstValue = true;
    while (src_[p] != '\0' && src_[p] != ';') {
        const char c = src_[p];
        if (c == '[' || c == ']' || c == ',') {
            if (c == '[')
                ++depth;
            else if (c == ']')
                --depth;
            else if (depth == 0)
                firstOperand = false;
            copy(p + 1);
            continue;
        }
        if (c != '$' && c != '\'' && !IsDigit(c) && !IsIdentStart(c)) {
            // Starts no term: copy it with what follows up to the next term or bracket.
            size_t e = p + 1;
            for (char d = src_[e]; d != '\0' && d != ';' && d != '[' && d != ']' && d != ',' &&
                                   d != '$' && d != '\'' && !IsDigit(d) && !IsIdentStart(d);
                 d = src_[++e]) {
            }
            copy(e);
            continue;
        }
        const size_t start = p;
        uint32_t value = 0;
        bool symbolic = false;
        int terms = 0;
        TermResult r;
        if (depth > 0) {
            r = ReadTerm(p, value, symbolic, index);
            terms = 1;
        } else {
            r = ReadSum(p, value, symbolic, terms, index);
            // A sum behind a minus sign is subtracted as a whole.
            size_t k = out_.size();
            while (k > 0 && IsSpaceOrTab(out_[k - 1]))
                --k;
            if (symbolic && k > 0 && out_[k - 1] == '-')
                ++negatedTerms_;
        }
        if (r == TermResult::Failed)
            return false;
        if (r == TermResult::None) {
            size_t e = p + 1;
            if (IsIdentStart(c))
                while (IsIdentChar(src_[e]))
                    ++e;
            p = start;
            copy(e);
            continue;
        }
        const bool jumpTarget = depth == 0 && firstOperand && firstValue;
        firstValue = false;
        const uint32_t moved = jumpTarget ? shift : 0;
        ++numbersOut_;
        if (symbolic || terms > 1 || moved != 0) {
            replacedValue_ = value + moved;
            replace(start, p, replacedValue_);
        } else {
            const size_t end = p;
            p = start;
            copy(end);
        }
    }
    return true;
}

void ProgramAssembler::AssembleInstruction(int index, int pass) {
    LineState& line = lines_[index];
    ClearError(index);
    Load(line);
    usedPlaceholder_ = false;
    // A failing line keeps the length it had, so that it cannot make the others swing.
    const char* text = src_.c_str() + line.bodyStart;
    if (line.plain) {
        replacements_.clear();
        symbolicTerms_ = 0;
        negatedTerms_ = 0;
    } else {
        recording_ = pass == 1;
        if (recording_)
            line.refBegin = static_cast<uint32_t>(refs_.size());
        const bool rewritten = Rewrite(index, 0);
        if (recording_)
            line.refCount = static_cast<uint32_t>(refs_.size() - line.refBegin);
        recording_ = false;
        if (!rewritten)
            return;
        text = out_.c_str();
    }
    line.refsAddresses = !replacements_.empty();

    AsmModel model;
    char errorText[ChoiceErrorTextSize];
    const int32_t minLength = pass > 1 ? static_cast<int32_t>(line.length) : 0;
    uint32_t at = line.address;
    if (at == 0) {
        // Only a jump line cares where it stands; find out with the plain form.
        const int32_t probe = AssembleLine(text, 0, &model, 0, 0, errorText);
        if (probe > 0 && model.jumpSize != 0) {
            at = ZeroAddressShift;
            Rewrite(index, ZeroAddressShift);
            text = out_.c_str();
        }
    }
    const int32_t result =
        AssembleChosen(text, at, options_.choice, &model, errorText, minLength, line.shrunk);
    if (result > 0) {
        line.shrunk |= result < minLength;
        line.length = static_cast<uint32_t>(result);
        line.hasJump = model.jumpSize != 0;
        line.relativeOnly = line.hasJump && symbolicTerms_ == 1 && negatedTerms_ == 0;
        std::memcpy(line.code, model.codeBytes, 16);
        std::memcpy(line.mask, model.codeMask, 16);
        NoteField(line, model);
        return;
    }
    if (errorText[0] == '\0') {
        line.length = 0; // no instruction after all
        return;
    }
    // Map the position in the rewritten text back to the line as written.
    const size_t outIndex = static_cast<size_t>(-result);
    size_t srcIndex = outIndex;
    for (const Replacement& r : replacements_) {
        if (outIndex >= r.outPos + r.outLen) {
            srcIndex = srcIndex + r.srcLen - r.outLen;
        } else if (outIndex >= r.outPos) {
            srcIndex = r.srcPos;
            break;
        } else {
            break;
        }
    }
    Error(index, line.bodyStart + srcIndex, errorText);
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

// After an assembly, notes the field that Repatch may write anew.
void ProgramAssembler::NoteField(LineState& line, const AsmModel& model) {
    line.fieldSize = 0;
    if (line.refCount != 1 || symbolicTerms_ != 1 || negatedTerms_ != 0)
        return;
    if (line.relativeOnly) {
        line.field = static_cast<uint8_t>(model.jumpFieldOffset);
        line.fieldSize = static_cast<uint8_t>(model.jumpSize);
        const int32_t distance = static_cast<int32_t>(labelValue_ - line.address);
        line.bias = FieldValue(line) - (distance - static_cast<int32_t>(line.length));
        return;
    }
    if (line.hasJump || numbersOut_ != 1 || !IsWide(replacedValue_))
        return;
    // The one number of the line: its 32-bit field holds it as written, once.
    int found = -1;
    for (uint32_t i = 0; i + 4 <= line.length; ++i) {
        uint32_t v = 0;
        std::memcpy(&v, line.code + i, 4);
        if (v == replacedValue_) {
            if (found >= 0)
                return;
            found = static_cast<int>(i);
        }
    }
    if (found < 0)
        return;
    line.field = static_cast<uint8_t>(found);
    line.fieldSize = 4;
    line.bias = static_cast<int32_t>(replacedValue_ - labelValue_);
}

// A jump keeps its form while its field can hold the new distance in the size it has; a wide
// value stays in its 32-bit field while it stays wide. The line assembler would give the same
// code with the field written anew, unless bytes are to be avoided. Returns whether the code was
// written so.
bool ProgramAssembler::Repatch(LineState& line, uint64_t signature) {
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
            EffectiveValue(refs_[line.refBegin]) + static_cast<uint32_t>(line.bias);
        if (!IsWide(value))
            return false;
        WriteField(line, value);
    }
    line.signature = signature;
    return true;
}

// Assembles a line anew in a later pass, for the values that `signature` sums up. Returns whether
// its length changed, and then notes the line in `lastChange`.
bool ProgramAssembler::Reassemble(int index, uint64_t signature, int& lastChange) {
    LineState& line = lines_[index];
    const uint32_t before = line.length;
    if (Repatch(line, signature))
        return false;
    AssembleInstruction(index, pass_);
    line.signature = signature;
    if (line.length == before)
        return false;
    lastChange = index;
    return true;
}

// Parses the items of a data line; with `out`, also evaluates them into it (the line's length
// in bytes). Without `out` it only sizes the line and checks its syntax.
bool ProgramAssembler::ProcessData(int index, uint8_t* out) {
    LineState& line = lines_[index];
    const unsigned unit = line.dataUnit;
    // Emitting never writes past the length the sizing found.
    const size_t capacity = out ? line.length : 0;
    size_t p = line.bodyStart;
    while (IsIdentChar(src_[p]))
        ++p;
    uint32_t length = 0;
    for (;;) {
        while (IsSpaceOrTab(src_[p]))
            ++p;
        const size_t itemStart = p;
        const char c = src_[p];
        if (c == '\'' || c == '"') {
            // A quoted string alone as an item: its characters, padded to the unit.
            size_t q = p + 1;
            size_t count = 0;
            while (src_[q] != '\0' && src_[q] != c) {
                if (src_[q] == '\\' && src_[q + 1] != '\0')
                    ++q;
                ++count;
                ++q;
            }
            if (src_[q] != c) {
                Error(index, p, AsmMessageString(MsgUnterminatedString));
                return false;
            }
            size_t after = q + 1;
            while (IsSpaceOrTab(src_[after]))
                ++after;
            if (src_[after] == ',' || src_[after] == '\0' || src_[after] == ';') {
                const size_t padded = (count + unit - 1) / unit * unit;
                if (out && length + padded > capacity) {
                    Error(index, itemStart, AsmMessageString(MsgDataExpected));
                    return false;
                }
                if (out) {
                    uint8_t* w = out + length;
                    for (size_t r = p + 1; r < q; ++r) {
                        if (src_[r] == '\\' && r + 1 < q)
                            ++r;
                        *w++ = static_cast<uint8_t>(src_[r]);
                    }
                    std::memset(w, 0, padded - count);
                }
                length += static_cast<uint32_t>(padded);
                p = after;
                goto next;
            }
            // A character constant inside an expression: read below.
        }
        {
            bool negate = false;
            if (src_[p] == '-' || src_[p] == '+') {
                negate = src_[p] == '-';
                ++p;
                while (IsSpaceOrTab(src_[p]))
                    ++p;
            }
            uint32_t value = 0;
            bool symbolic = false;
            int terms = 0;
            TermResult r;
            if (out) {
                r = ReadSum(p, value, symbolic, terms, index);
            } else {
                // Sizing only: skip over the item without looking labels up.
                r = TermResult::None;
                while (src_[p] != '\0' && src_[p] != ',' && src_[p] != ';') {
                    if (src_[p] == '\'' && src_[p + 1] != '\0' && src_[p + 2] == '\'') {
                        p += 3;
                        r = TermResult::Value;
                        continue;
                    }
                    if (!IsSpaceOrTab(src_[p]))
                        r = TermResult::Value;
                    ++p;
                }
            }
            if (r == TermResult::Failed)
                return false;
            if (r == TermResult::None) {
                Error(index, itemStart, AsmMessageString(MsgDataExpected));
                return false;
            }
            if (negate)
                value = 0u - value;
            if (out && length + unit > capacity) {
                Error(index, itemStart, AsmMessageString(MsgDataExpected));
                return false;
            }
            if (out) {
                const int32_t v = static_cast<int32_t>(value);
                if ((unit == 1 && (v < -128 || v > 255)) ||
                    (unit == 2 && (v < -32768 || v > 65535))) {
                    Error(index, itemStart, AsmMessageString(MsgDataRange));
                    return false;
                }
                for (unsigned b = 0; b < unit; ++b)
                    out[length + b] = static_cast<uint8_t>(value >> (8 * b));
            }
            length += unit;
        }
    next:
        while (IsSpaceOrTab(src_[p]))
            ++p;
        if (src_[p] == ',') {
            ++p;
            continue;
        }
        if (src_[p] != '\0' && src_[p] != ';') {
            Error(index, p, AsmMessageString(MsgDataExpected));
            return false;
        }
        break;
    }
    line.length = length;
    return true;
}

bool ProgramAssembler::Run() {
    result_ = ProgramResult{};
    Collect();
    const int count = static_cast<int>(lines_.size());

    bool settled = false;
    int lastChange = 0;
    long maxPasses = 2;
    // Lines that take addresses as numbers (not as jump targets) rarely change length: only
    // where a value crosses the range of a short field. They wait while the jumps settle, in
    // passes over the jumps alone, and are brought up to date in a full pass once the jumps
    // stand; if one of them grows, the passes over the jumps go on.
    bool full = true;
    for (pass_ = 1; pass_ <= maxPasses && !settled; ++pass_) {
        bool changed = false;
        bool placeholders = false;
        uint32_t address = options_.origin;
        for (int i = 0; i < count; ++i) {
            LineState& line = lines_[i];
            const bool moved = line.address != address;
            delta_ = pass_ == 1 ? 0 : address - line.address;
            line.address = address;
            address_ = address;
            if (line.label >= 0) {
                labels_[line.label].value = address;
                labels_[line.label].setInPass = pass_;
            }
            if (line.kind != KindInstruction) {
                address += line.length;
                continue;
            }
            if (pass_ == 1) {
                AssembleInstruction(i, pass_);
                line.signature = Signature(line);
                placeholders |= usedPlaceholder_;
            } else if (line.hasJump || (full && line.refsAddresses)) {
                // A line whose address and labels stand where they stood keeps its code; so
                // does a jump whose distance to its target stands.
                const uint64_t signature = line.refsAddresses ? Signature(line) : 0;
                if ((line.refsAddresses && signature != line.signature) ||
                    (line.hasJump && moved && !line.relativeOnly))
                    changed |= Reassemble(i, signature, lastChange);
            }
            address += line.length;
        }
        result_.passes = pass_;
        if (pass_ == 1) {
            long growing = 0;
            for (const LineState& line : lines_)
                growing += line.refsAddresses || line.hasJump;
            // A pass that changes nothing is followed by a full pass, which grows a line or
            // ends the passes.
            maxPasses = 2 + 2 * MaxGrowthPerLine * growing;
            // The first pass stood in for labels it had not reached; without such stand-ins
            // its addresses are already the final ones.
            settled = !placeholders;
            full = false;
        } else if (changed) {
            full = false;
        } else if (full) {
            settled = true;
        } else {
            // The jumps stand, and with them this pass's label values: a waiting line whose
            // values moved needs a full pass.
            full = false;
            delta_ = 0;
            for (int i = 0; i < count && !full; ++i) {
                const LineState& line = lines_[i];
                address_ = line.address;
                full = line.kind == KindInstruction && !line.hasJump && line.refsAddresses &&
                       Signature(line) != line.signature;
            }
            settled = !full;
        }
    }
    if (!settled)
        Error(lastChange, lines_[lastChange].bodyStart, AsmMessageString(MsgNotSettled));

    // Data, now that every label has its final value.
    uint32_t total = 0;
    for (const LineState& line : lines_)
        total += line.length;
    ReserveLarge(result_.bytes, total);
    ReserveLarge(result_.mask, total);
    result_.bytes.resize(total);
    result_.mask.resize(total);
    ReserveLarge(result_.lines, lines_.size());
    uint32_t offset = 0;
    for (int i = 0; i < count; ++i) {
        LineState& line = lines_[i];
        const bool failed = line.failed || line.fixedFailed;
        // A line without bytes writes none, into what may be no array at all.
        if (!failed && line.length > 0 && line.kind == KindData) {
            Load(line);
            address_ = line.address;
            ProcessData(i, result_.bytes.data() + offset);
            std::memset(result_.mask.data() + offset, 0xFF, line.length);
        } else if (!failed && line.length > 0 && line.kind == KindInstruction) {
            std::memcpy(result_.bytes.data() + offset, line.code, line.length);
            std::memcpy(result_.mask.data() + offset, line.mask, line.length);
        }
        // The line as written, with the blanks in front of it.
        const size_t lead = static_cast<size_t>(line.firstColumn - 1);
        result_.lines.push_back(ProgramLine{line.lineNumber, line.textOffset - lead,
                                            line.textLength + lead, line.address, offset,
                                            failed ? 0 : line.length});
        offset += line.length;
    }

    if (errors_.empty() && fixedErrors_.empty())
        return true;
    result_.errors = std::move(fixedErrors_);
    for (auto& [index, error] : errors_)
        result_.errors.push_back(std::move(error));
    std::stable_sort(result_.errors.begin(), result_.errors.end(),
                     [](const ProgramError& a, const ProgramError& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    result_.bytes.clear();
    result_.mask.clear();
    for (ProgramLine& line : result_.lines)
        line.codeOffset = 0, line.codeLength = 0;
    return false;
}

} // namespace

bool AssembleProgram(std::string_view text, const ProgramOptions& options, ProgramResult& result) {
    return ProgramAssembler(text, options, result).Run();
}
