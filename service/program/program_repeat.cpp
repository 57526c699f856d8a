// Times lines: "times N ITEM" repeats the code of ITEM, data or an instruction, N times. N is a
// sum or product of numbers, labels, constants, `$` and `$$`, with parentheses; it is read three
// ways: for its syntax while the lines are cut, for its names once every label is known, and for
// its value in every pass, since `$` moves as the code before it grows.
#include <cstdio>

#include "line_assembler.h"
#include "program_parts.h"
#include "program_text.h"

namespace vexmora {

namespace program_parts {

namespace {

// Far beyond any count in range: sums and products saturate here, and so cannot overflow.
constexpr int64_t Saturated = int64_t{1} << 40;

int64_t Clamp(int64_t v) {
    return v > Saturated ? Saturated : v < -Saturated ? -Saturated : v;
}

class CountReader {
public:
    enum class Mode {
        Syntax, // where the count ends; reports syntax errors
        Names,  // reports names that are no label
        Value,  // reports nothing: the other two found nothing wrong
    };

    CountReader(ProgramSource& source, int index, Mode mode, Values* values)
        : source_(source), src_(source.Line()), index_(index), mode_(mode), values_(values) {}

    // Reads the count from `p` and leaves `p` behind it. Returns false after reporting what is
    // wrong.
    bool Read(size_t& p, int64_t& value) { return Sum(p, value); }

    bool moves = false; // the count names `$` or a label

private:
    size_t Blanks(size_t p) const {
        while (IsSpaceOrTab(src_[p]))
            ++p;
        return p;
    }
    bool Fail(size_t column0, AsmMessage message) {
        if (mode_ == Mode::Syntax)
            source_.Error(index_, column0, AsmMessageString(message));
        return false;
    }
    bool Sum(size_t& p, int64_t& value);
    bool Product(size_t& p, int64_t& value);
    bool Factor(size_t& p, int64_t& value);

    ProgramSource& source_;
    const std::string& src_;
    const int index_;
    const Mode mode_;
    Values* const values_;
};

bool CountReader::Sum(size_t& p, int64_t& value) {
    if (!Product(p, value))
        return false;
    for (;;) {
        const size_t q = Blanks(p);
        if (src_[q] != '+' && src_[q] != '-')
            return true;
        size_t r = q + 1;
        int64_t next = 0;
        if (!Product(r, next))
            return false;
        value = Clamp(src_[q] == '+' ? value + next : value - next);
        p = r;
    }
}

bool CountReader::Product(size_t& p, int64_t& value) {
    if (!Factor(p, value))
        return false;
    for (;;) {
        const size_t q = Blanks(p);
        if (src_[q] != '*')
            return true;
        size_t r = q + 1;
        int64_t next = 0;
        if (!Factor(r, next))
            return false;
        int64_t product = 0;
        value = __builtin_mul_overflow(value, next, &product) ? Saturated : Clamp(product);
        p = r;
    }
}

bool CountReader::Factor(size_t& p, int64_t& value) {
    p = Blanks(p);
    const char c = src_[p];
    if (c == '-' || c == '+') {
        ++p;
        if (!Factor(p, value))
            return false;
        value = c == '-' ? -value : value;
        return true;
    }
    if (c == '(') {
        ++p;
        if (!Sum(p, value))
            return false;
        p = Blanks(p);
        if (src_[p] != ')')
            return Fail(p, MsgClosingParenthesis);
        ++p;
        return true;
    }
    if (c == '$') {
        const bool origin = src_[p + 1] == '$';
        p += origin ? 2 : 1;
        moves |= !origin;
        if (values_ != nullptr)
            value = origin ? source_.Origin() : values_->address;
        return true;
    }
    if (const size_t end = source_.NameEnd(p); end > p) {
        moves = true;
        if (mode_ != Mode::Syntax) {
            const int label = source_.LabelAt(p, end);
            if (label < 0) {
                if (mode_ == Mode::Names)
                    source_.UndefinedLabel(index_, p);
                return false;
            }
            if (values_ != nullptr)
                value = values_->Of(label);
        }
        p = end;
        return true;
    }
    uint32_t number = 0;
    AsmMessage wide = MsgIntegerExpected;
    const size_t read = ReadAsmNumber(src_.c_str() + p, number, &wide);
    if (read == 0)
        return Fail(p, wide);
    value = number;
    p += read;
    return true;
}

} // namespace

// The count of the times line at `count` in the loaded line; returns where its item starts, or 0
// when the count is wrong or no item follows.
size_t ProgramSource::Times(int index, LineState& line, size_t count) {
    while (IsSpaceOrTab(src_[count]))
        ++count;
    CountReader reader(*this, index, CountReader::Mode::Syntax, nullptr);
    size_t p = count;
    int64_t ignored = 0;
    if (!reader.Read(p, ignored))
        return 0;
    while (IsSpaceOrTab(src_[p]))
        ++p;
    if (NameEnd(p) == p) {
        Error(index, p, AsmMessageString(src_[p] == '\0' ? MsgMnemonicExpected : MsgSyntaxError));
        return 0;
    }
    line.repeatAt = static_cast<uint32_t>(count);
    line.repeatMoves = reader.moves;
    return p;
}

void ProgramSource::CheckRepeatCounts() {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].repeatAt == 0 || lines[i].fixedFailed)
            continue;
        LineState& line = lines[i];
        Load(static_cast<int>(i));
        // Reported as the error of a line without code: an instruction line's errors go with
        // its next assembly.
        const LineKind kind = line.kind;
        line.kind = KindEmpty;
        size_t p = line.repeatAt;
        int64_t ignored = 0;
        if (CountReader(*this, static_cast<int>(i), CountReader::Mode::Names, nullptr)
                .Read(p, ignored))
            line.kind = kind;
    }
}

bool ProgramSource::RepeatCount(int index, Values& values, int64_t& count) {
    const LineState& line = lines[index];
    Load(index);
    size_t p = line.repeatAt;
    count = 0;
    if (!CountReader(*this, index, CountReader::Mode::Value, &values).Read(p, count))
        return false;
    return count >= 0 && uint64_t(count) * line.length <= MaxRepeatedBytes;
}

void ProgramSource::RepeatRangeError(int index, int64_t count) {
    char number[32];
    std::snprintf(number, sizeof number, count < 0 ? "-0x%llX" : "0x%llX",
                  static_cast<unsigned long long>(count < 0 ? -count : count));
    char message[80];
    std::snprintf(message, sizeof message, AsmMessageString(MsgRepeatRange), number);
    Error(index, lines[index].repeatAt, message);
}

} // namespace program_parts

} // namespace vexmora
