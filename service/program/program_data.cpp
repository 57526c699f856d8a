// Data lines: db, dw and dd with numbers, labels, `$`, sums and quoted strings as items.
#include <cstring>

#include "program_parts.h"
#include "program_text.h"

namespace vexmora {

namespace program_parts {

namespace {

// Reads the items of one loaded data line. With `values` it also evaluates them into `out`, at
// most the length the sizing found; without, it only sizes the line and checks its syntax.
class DataReader {
public:
    DataReader(ProgramSource& source, int index, Values* values, uint8_t* out)
        : source_(source), src_(source.Line()), index_(index), line_(source.lines[index]),
          unit_(line_.dataUnit), values_(values), out_(out), capacity_(out ? line_.length : 0) {}

    bool Read();

private:
    enum class StringItem { NotAlone, Read, Failed };
    StringItem ReadString(size_t& p);
    bool ReadValue(size_t& p, size_t itemStart);
    TermResult SkipValue(size_t& p) const;
    bool Fail(size_t column0, const char* message) {
        source_.Error(index_, column0, message);
        return false;
    }
    size_t SkipBlanks(size_t p) const {
        while (IsSpaceOrTab(src_[p]))
            ++p;
        return p;
    }

    ProgramSource& source_;
    const std::string& src_;
    const int index_;
    LineState& line_;
    const unsigned unit_;
    Values* const values_;
    uint8_t* const out_;
    const size_t capacity_;
    uint32_t length_ = 0;
};

bool DataReader::Read() {
    size_t p = line_.bodyStart;
    while (IsIdentChar(src_[p]))
        ++p;
    for (;;) {
        p = SkipBlanks(p);
        const size_t itemStart = p;
        const StringItem string = ReadString(p);
        if (string == StringItem::Failed)
            return false;
        if (string == StringItem::NotAlone && !ReadValue(p, itemStart))
            return false;
        p = SkipBlanks(p);
        if (src_[p] != ',')
            break;
        ++p;
    }
    if (src_[p] != '\0' && src_[p] != ';')
        return Fail(p, AsmMessageString(MsgDataExpected));
    line_.length = length_;
    return true;
}

// A quoted string alone as an item: its characters, padded to the unit. A quoted character
// inside an expression is no such item.
DataReader::StringItem DataReader::ReadString(size_t& p) {
    const char quote = src_[p];
    if (quote != '\'' && quote != '"')
        return StringItem::NotAlone;
    size_t q = p + 1;
    size_t count = 0;
    while (src_[q] != '\0' && src_[q] != quote) {
        if (src_[q] == '\\' && src_[q + 1] != '\0')
            ++q;
        ++count;
        ++q;
    }
    if (src_[q] != quote) {
        Fail(p, AsmMessageString(MsgUnterminatedString));
        return StringItem::Failed;
    }
    const size_t after = SkipBlanks(q + 1);
    if (src_[after] != ',' && src_[after] != '\0' && src_[after] != ';')
        return StringItem::NotAlone;
    const size_t padded = (count + unit_ - 1) / unit_ * unit_;
    if (out_ != nullptr) {
        // Emitting never writes past the length the sizing found.
        if (length_ + padded > capacity_) {
            Fail(p, AsmMessageString(MsgDataExpected));
            return StringItem::Failed;
        }
        uint8_t* w = out_ + length_;
        for (size_t r = p + 1; r < q; ++r) {
            if (src_[r] == '\\' && r + 1 < q)
                ++r;
            *w++ = static_cast<uint8_t>(src_[r]);
        }
        std::memset(w, 0, padded - count);
    }
    length_ += static_cast<uint32_t>(padded);
    p = after;
    return StringItem::Read;
}

// Sizing only: skips over the item without looking labels up.
TermResult DataReader::SkipValue(size_t& p) const {
    TermResult r = TermResult::None;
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
    return r;
}

// A number, label, `$` or sum of them, with a sign in front or not.
bool DataReader::ReadValue(size_t& p, size_t itemStart) {
    bool negate = false;
    if (src_[p] == '-' || src_[p] == '+') {
        negate = src_[p] == '-';
        p = SkipBlanks(p + 1);
    }
    uint32_t value = 0;
    TermResult r;
    if (values_ != nullptr) {
        bool symbolic = false;
        int terms = 0;
        TermScope scope{index_, *values_, nullptr, {}};
        r = source_.ReadSum(p, value, symbolic, terms, scope);
    } else {
        r = SkipValue(p);
    }
    if (r == TermResult::Failed)
        return false;
    if (r == TermResult::None)
        return Fail(itemStart, AsmMessageString(MsgDataExpected));
    if (negate)
        value = 0u - value;
    if (out_ != nullptr) {
        if (length_ + unit_ > capacity_)
            return Fail(itemStart, AsmMessageString(MsgDataExpected));
        const int32_t v = static_cast<int32_t>(value);
        if ((unit_ == 1 && (v < -128 || v > 255)) || (unit_ == 2 && (v < -32768 || v > 65535)))
            return Fail(itemStart, AsmMessageString(MsgDataRange));
        for (unsigned b = 0; b < unit_; ++b)
            out_[length_ + b] = static_cast<uint8_t>(value >> (8 * b));
    }
    length_ += unit_;
    return true;
}

} // namespace

bool SizeData(ProgramSource& source, int index) {
    return DataReader(source, index, nullptr, nullptr).Read();
}

bool EmitData(ProgramSource& source, int index, Values& values, uint8_t* out) {
    return DataReader(source, index, &values, out).Read();
}

} // namespace program_parts

} // namespace vexmora
