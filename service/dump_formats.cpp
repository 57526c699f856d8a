#include "dump_formats.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "ascii.h"
#include "hex_tables.h"

namespace vexmora {

namespace {

struct NamedFormat {
    DumpFormat format;
    std::string_view name;
};

constexpr NamedFormat FormatNames[] = {
    {DumpFormat::Auto, "auto"}, {DumpFormat::Hex, "hex"},
    {DumpFormat::C, "c"},       {DumpFormat::Python, "python"},
    {DumpFormat::Nasm, "nasm"}, {DumpFormat::Objdump, "objdump"},
    {DumpFormat::Xxd, "xxd"},   {DumpFormat::Hexdump, "hexdump"},
    {DumpFormat::Gdb, "gdb"},
};

// More zero bytes than this behind an objdump "..." or a "*" line is no code anyone pastes.
constexpr uint64_t MaxFill = 1u << 26;

bool IsHexDigit(char c) {
    return hex_tables::DigitValue(c) != hex_tables::NotADigit;
}

// A character for a message: itself when printable, else its code.
std::string Shown(std::string_view text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c != 0x7F) {
        // A UTF-8 sequence is shown whole.
        size_t end = at + 1;
        while (c >= 0xC0 && end < text.size() &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        std::string shown(1, '\'');
        shown.append(text.data() + at, end - at);
        shown.push_back('\'');
        return shown;
    }
    char code[16];
    std::snprintf(code, sizeof code, "byte 0x%02X", c);
    return code;
}

// Reading state shared by the readers: the text, the bytes so far and the first error.
class Reader {
public:
    explicit Reader(std::string_view text, std::vector<uint8_t>& out) : text_(text), out_(out) {}

    // Fails at `offset` of the text; returns false for the caller to pass on.
    bool Fail(size_t offset, std::string message) {
        TextError e;
        PlaceInText(text_, offset, true, e.line, e.column);
        e.message = std::move(message);
        error = std::move(e);
        return false;
    }
    bool Put(uint64_t value, size_t offset) {
        if (value > 0xFF)
            return Fail(offset, "a byte is 0 to 0xFF, not 0x" + Hex(value));
        out_.push_back(static_cast<uint8_t>(value));
        return true;
    }
    static std::string Hex(uint64_t value) {
        char text[24];
        std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
        return text;
    }
    size_t Offset(std::string_view part) const {
        return static_cast<size_t>(part.data() - text_.data());
    }

    std::string_view text_;
    std::vector<uint8_t>& out_;
    std::optional<TextError> error;
};

// The lines of a text, without their "\n" or "\r\n".
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) {
        if (pos_ >= text_.size())
            return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsAsciiBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsAsciiBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Hex digits at the front of `s`: their count, and the value (saturating past 64 bits).
size_t HexRun(std::string_view s, uint64_t& value) {
    size_t n = 0;
    value = 0;
    while (n < s.size() && IsHexDigit(s[n])) {
        value = value >> 60 ? UINT64_MAX : value * 16 + hex_tables::DigitValue(s[n]);
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------------------------------------
// Dumps with an address column: the address of each line must follow on from the bytes before
// it, so a line lost or doubled in the paste is an error, not a shift of the code.

class Addresses {
public:
    // Takes the address of a line that holds bytes; fills a gap the dump shortened ("*" or
    // "..."). False with the reader's error when the address does not fit.
    bool At(Reader& r, uint64_t address, size_t offset) {
        if (!started_) {
            started_ = true;
            next_ = address;
            return true;
        }
        if (address == next_) {
            repeat_.clear();
            zeros_ = false;
            return true;
        }
        if (address > next_ && address - next_ <= MaxFill && (zeros_ || !repeat_.empty())) {
            const uint64_t gap = address - next_;
            for (uint64_t i = 0; i < gap; ++i)
                r.out_.push_back(zeros_ ? 0 : repeat_[i % repeat_.size()]);
            next_ = address;
            repeat_.clear();
            zeros_ = false;
            return true;
        }
        return r.Fail(offset, "address 0x" + Reader::Hex(address) +
                                  " does not follow on from the line before (0x" +
                                  Reader::Hex(next_) + ")");
    }
    void Took(size_t count) {
        next_ += count;
        lastCount_ = count;
    }
    // "*": the bytes of the line before repeat up to the next address.
    void RepeatLast(const std::vector<uint8_t>& out) {
        repeat_.assign(out.end() - static_cast<std::ptrdiff_t>(lastCount_), out.end());
    }
    void ZerosFollow() { zeros_ = true; }
    void Restart() { started_ = false; }
    bool Pending() const { return zeros_ || !repeat_.empty(); }

private:
    bool started_ = false;
    uint64_t next_ = 0;
    std::vector<uint8_t> repeat_;
    size_t lastCount_ = 0;
    bool zeros_ = false;
};

// The text column of xxd and hexdump -C: each byte as itself when printable, else '.'.
bool TextColumnMatches(std::string_view column, const uint8_t* bytes, size_t count) {
    if (column.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const char shown = bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
        if (column[i] != shown)
            return false;
    }
    return true;
}

constexpr const char* TextColumnMismatch =
    "the text column does not show these bytes (a dump of little-endian words cannot be read)";

// xxd: "00000010: 5389 e1b0 0bcd 80   S......", groups of any even number of digits; "*" for
// lines like the one before (-a).
bool ReadXxd(Reader& r) {
    Lines lines(r.text_);
    Addresses addresses;
    std::string_view line;
    while (lines.Next(line)) {
        if (TrimBlanks(line).empty())
            continue;
        if (TrimBlanks(line) == "*") {
            addresses.RepeatLast(r.out_);
            continue;
        }
        uint64_t address;
        const size_t digits = HexRun(line, address);
        if (digits == 0 || digits >= line.size() || line[digits] != ':')
            return r.Fail(r.Offset(line), "not a line of xxd: ADDRESS: HEX  TEXT");
        if (!addresses.At(r, address, r.Offset(line)))
            return false;
        const size_t first = r.out_.size();
        size_t p = digits + 1;
        // Groups are one blank apart; two blanks end the hex column.
        while (p + 1 < line.size() && line[p] == ' ' && IsHexDigit(line[p + 1])) {
            ++p;
            uint64_t ignored;
            const size_t n = HexRun(line.substr(p), ignored);
            if (p + n < line.size() && line[p + n] != ' ')
                return r.Fail(r.Offset(line) + p + n,
                              Shown(line, p + n) + " where xxd has hex digits");
            if (n % 2 != 0)
                return r.Fail(r.Offset(line) + p + n - 1,
                              "a group of xxd has an odd number of digits");
            for (size_t i = 0; i < n; i += 2)
                r.out_.push_back(hex_tables::ItemValue(line[p + i], line[p + i + 1]));
            p += n;
        }
        const size_t count = r.out_.size() - first;
        if (count == 0 || (p < line.size() && line[p] != ' '))
            return r.Fail(r.Offset(line) + p, Shown(line, p) + " where xxd has hex digits");
        // The text column may be cut off; where it is there, it shows the bytes.
        const std::string_view rest = line.substr(p);
        const size_t start = rest.find_first_not_of(' ');
        if (start != std::string_view::npos && start >= 2) {
            std::string_view column = rest.substr(2);
            // A last short line is padded to the column: its text stands at the end.
            if (column.size() > count &&
                TrimBlanks(column.substr(0, column.size() - count)).empty())
                column = column.substr(column.size() - count);
            if (!TextColumnMatches(column, r.out_.data() + first, count))
                return r.Fail(r.Offset(rest) + 2, TextColumnMismatch);
        } else if (start != std::string_view::npos) {
            return r.Fail(r.Offset(rest) + start, Shown(rest, start) + " where xxd has hex digits");
        }
        addresses.Took(count);
    }
    if (addresses.Pending())
        return r.Fail(r.text_.size(), "the dump ends in \"*\" without the address after it");
    return true;
}

// hexdump -C: "00000010  53 89 e1 b0 0b cd 80   |S......|", the last line the length alone,
// "*" for lines like the one before.
bool ReadHexdump(Reader& r) {
    Lines lines(r.text_);
    Addresses addresses;
    std::string_view line;
    while (lines.Next(line)) {
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty())
            continue;
        if (trimmed == "*") {
            addresses.RepeatLast(r.out_);
            continue;
        }
        uint64_t address;
        const size_t digits = HexRun(line, address);
        if (digits == 0)
            return r.Fail(r.Offset(line), "not a line of hexdump -C: ADDRESS  HEX  |TEXT|");
        if (TrimBlanks(line.substr(digits)).empty()) { // the length at the end
            if (!addresses.At(r, address, r.Offset(line)))
                return false;
            continue;
        }
        if (line.substr(digits, 2) != "  ")
            return r.Fail(r.Offset(line) + digits,
                          "not a line of hexdump -C: ADDRESS  HEX  |TEXT|");
        if (!addresses.At(r, address, r.Offset(line)))
            return false;
        const size_t first = r.out_.size();
        size_t p = digits;
        // Pairs one blank apart, two after the eighth; "|" or the end after the last.
        while (true) {
            size_t blanks = 0;
            while (p + blanks < line.size() && line[p + blanks] == ' ')
                ++blanks;
            if (p + blanks + 1 >= line.size() || !IsHexDigit(line[p + blanks]) ||
                (blanks > 2 ||
                 (blanks == 2 && r.out_.size() - first != 0 && r.out_.size() - first != 8)))
                break;
            p += blanks;
            if (!IsHexDigit(line[p + 1]) || (p + 2 < line.size() && line[p + 2] != ' '))
                return r.Fail(r.Offset(line) + p, "hexdump -C shows each byte as two digits");
            r.out_.push_back(hex_tables::ItemValue(line[p], line[p + 1]));
            p += 2;
        }
        const size_t count = r.out_.size() - first;
        const std::string_view rest = TrimBlanks(line.substr(p));
        if (!rest.empty()) {
            if (rest.size() < 2 || rest.front() != '|' || rest.back() != '|')
                return r.Fail(r.Offset(rest), Shown(rest, 0) + " where hexdump -C has hex digits");
            if (!TextColumnMatches(rest.substr(1, rest.size() - 2), r.out_.data() + first, count))
                return r.Fail(r.Offset(rest), TextColumnMismatch);
        }
        addresses.Took(count);
    }
    if (addresses.Pending())
        return r.Fail(r.text_.size(), "the dump ends in \"*\" without the address after it");
    return true;
}

// objdump -d: " 8049017:\tc7 84 98 44 33 22 11 \tmovl ..." and its lines without text for
// the bytes past the seventh, "..." for zero bytes it leaves out, headers and symbol lines.
bool ReadObjdump(Reader& r) {
    Lines lines(r.text_);
    Addresses addresses;
    std::string_view line;
    while (lines.Next(line)) {
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed.find(": file format ") != std::string_view::npos ||
            trimmed.find(":     file format ") != std::string_view::npos)
            continue;
        if (trimmed.starts_with("Disassembly of section ")) {
            addresses.Restart();
            continue;
        }
        if (trimmed == "...") {
            addresses.ZerosFollow();
            continue;
        }
        uint64_t address;
        const size_t digits = HexRun(trimmed, address);
        // "08049000 <_start>:" names the code that follows.
        if (digits > 0 && trimmed.size() > digits + 2 && trimmed.substr(digits, 2) == " <" &&
            trimmed.ends_with(">:"))
            continue;
        if (digits == 0 || trimmed.size() <= digits || trimmed[digits] != ':' || line == trimmed)
            return r.Fail(r.Offset(trimmed), "not a line of objdump -d: ADDRESS: BYTES TEXT");
        std::string_view rest = trimmed.substr(digits + 1);
        // Relocations (-r): "\t\t\t3: R_386_32\tname".
        if (TrimBlanks(rest).starts_with("R_"))
            continue;
        if (!addresses.At(r, address, r.Offset(trimmed)))
            return false;
        // The byte column: pairs one blank apart after a tab or blanks; a tab or two blanks
        // end it, and the text after it is not read.
        size_t p = 0;
        while (p < rest.size() && (rest[p] == '\t' || rest[p] == ' '))
            ++p;
        size_t count = 0;
        while (p + 1 < rest.size() && IsHexDigit(rest[p]) && IsHexDigit(rest[p + 1]) &&
               (p + 2 == rest.size() || rest[p + 2] == ' ' || rest[p + 2] == '\t')) {
            r.out_.push_back(hex_tables::ItemValue(rest[p], rest[p + 1]));
            ++count;
            p += 2;
            if (p + 1 < rest.size() && rest[p] == ' ' && IsHexDigit(rest[p + 1]))
                ++p;
            else
                break;
        }
        if (count == 0)
            return r.Fail(r.Offset(rest) + p, "objdump -d lists the bytes after the address");
        // A tab or two blanks (a tab turned into blanks by a copy) end the column.
        size_t blanks = p;
        while (blanks < rest.size() && (rest[blanks] == ' ' || rest[blanks] == '\t'))
            ++blanks;
        const std::string_view gap = rest.substr(p, blanks - p);
        if (blanks < rest.size() && gap.find('\t') == std::string_view::npos && gap.size() < 2)
            return r.Fail(r.Offset(rest) + blanks,
                          Shown(rest, blanks) + " in the byte column of objdump -d");
        addresses.Took(count);
    }
    if (addresses.Pending())
        return r.Fail(r.text_.size(),
                      "the dump ends in \"...\": objdump left out zero bytes without saying how "
                      "many (dump again with -z)");
    return true;
}

// gdb's x/xb: "0x8049008 <_start+8>:\t0x68\t0x2f ..." or without the symbol.
bool ReadGdb(Reader& r) {
    Lines lines(r.text_);
    Addresses addresses;
    std::string_view line;
    while (lines.Next(line)) {
        std::string_view s = TrimBlanks(line);
        if (s.starts_with("(gdb)"))
            s = TrimBlanks(s.substr(5));
        if (s.empty())
            continue;
        uint64_t address = 0;
        const size_t digits = s.starts_with("0x") ? HexRun(s.substr(2), address) : 0;
        if (digits == 0)
            return r.Fail(r.Offset(s), "not a line of gdb's x/xb: 0xADDRESS <SYMBOL>: 0xHH ...");
        size_t p = 2 + digits;
        if (s.substr(p, 2) == " <") {
            const size_t close = s.rfind(">:");
            if (close == std::string_view::npos || close < p)
                return r.Fail(r.Offset(s) + p, "the symbol of a gdb line ends in \">:\"");
            p = close + 1;
        }
        if (p >= s.size() || s[p] != ':')
            return r.Fail(r.Offset(s) + p, "a colon follows the address in gdb's x/xb");
        if (!addresses.At(r, address, r.Offset(s)))
            return false;
        ++p;
        size_t count = 0;
        while (p < s.size()) {
            while (p < s.size() && IsAsciiBlank(s[p]))
                ++p;
            if (p == s.size())
                break;
            uint64_t value = 0;
            const size_t n = s.substr(p, 2) == "0x" ? HexRun(s.substr(p + 2), value) : 0;
            if (n == 0 || (p + 2 + n < s.size() && !IsAsciiBlank(s[p + 2 + n])))
                return r.Fail(r.Offset(s) + p, "gdb's x/xb shows each byte as 0xHH");
            if (!r.Put(value, r.Offset(s) + p))
                return false;
            ++count;
            p += 2 + n;
        }
        addresses.Took(count);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Source code: C initializers, Python bytes literals, NASM db lines.

// One character of an escape in a C or Python literal, with `p` at the backslash. Returns false
// with the reader's error. `python`: \x takes exactly two digits and an unknown escape keeps its
// backslash; in C, \x takes every hex digit that follows.
bool ReadEscape(Reader& r, std::string_view s, size_t& p, bool python) {
    const size_t at = p;
    if (p + 1 >= s.size())
        return r.Fail(r.Offset(s) + at, "a backslash ends the text");
    const char c = s[++p];
    ++p;
    switch (c) {
    case 'x': {
        uint64_t value;
        size_t n = HexRun(s.substr(p), value);
        if (python && n >= 2) {
            n = 2;
            value = hex_tables::ItemValue(s[p], s[p + 1]);
        }
        if (n == 0 || (python && n < 2))
            return r.Fail(r.Offset(s) + at, "\\x without its hex digits");
        p += n;
        return r.Put(value, r.Offset(s) + at);
    }
    case 'a':
        return r.Put(7, at);
    case 'b':
        return r.Put(8, at);
    case 't':
        return r.Put(9, at);
    case 'n':
        return r.Put(10, at);
    case 'v':
        return r.Put(11, at);
    case 'f':
        return r.Put(12, at);
    case 'r':
        return r.Put(13, at);
    case '\\':
    case '\'':
    case '"':
    case '?':
        return r.Put(static_cast<uint8_t>(c), at);
    case '\n':
        return true; // a line continued
    default:
        break;
    }
    if (c >= '0' && c <= '7') {
        uint64_t value = static_cast<uint64_t>(c - '0');
        for (int i = 0; i < 2 && p < s.size() && s[p] >= '0' && s[p] <= '7'; ++i)
            value = value * 8 + static_cast<uint64_t>(s[p++] - '0');
        return r.Put(value, r.Offset(s) + at);
    }
    if (python && c != '\r') {
        r.out_.push_back('\\');
        --p;
        return true;
    }
    return r.Fail(r.Offset(s) + at, "unknown escape \\" + std::string(1, c));
}

// A quoted literal from its opening quote at p; leaves p behind the closing quote.
bool ReadQuoted(Reader& r, std::string_view s, size_t& p, bool python, bool raw) {
    const char quote = s[p];
    const bool triple = python && s.substr(p, 3) == std::string(3, quote);
    const size_t open = p;
    p += triple ? 3 : 1;
    while (true) {
        if (p >= s.size() || (!triple && s[p] == '\n'))
            return r.Fail(r.Offset(s) + open, "the quote opened here is not closed");
        if (s[p] == quote && (!triple || s.substr(p, 3) == std::string(3, quote))) {
            p += triple ? 3 : 1;
            return true;
        }
        if (s[p] == '\\' && !raw) {
            if (!ReadEscape(r, s, p, python))
                return false;
            continue;
        }
        if (python && static_cast<unsigned char>(s[p]) >= 0x80)
            return r.Fail(r.Offset(s) + p,
                          "a bytes literal holds ASCII characters only, not " + Shown(s, p));
        r.out_.push_back(static_cast<uint8_t>(s[p++]));
    }
}

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Skips blanks and comments ("//", "/* */" in C, "#" in Python). False on an open comment.
bool SkipSpace(Reader& r, std::string_view s, size_t& p, bool python) {
    while (p < s.size()) {
        if (IsAsciiBlank(s[p])) {
            ++p;
        } else if (python ? s[p] == '#' : s.substr(p, 2) == "//") {
            while (p < s.size() && s[p] != '\n')
                ++p;
        } else if (!python && s.substr(p, 2) == "/*") {
            const size_t end = s.find("*/", p + 2);
            if (end == std::string_view::npos)
                return r.Fail(r.Offset(s) + p, "the comment opened here is not closed");
            p = end + 2;
        } else if (python && s[p] == '\\' && p + 1 < s.size() &&
                   (s[p + 1] == '\n' || s[p + 1] == '\r')) {
            ++p;
        } else {
            return true;
        }
    }
    return true;
}

// A C integer constant (0x.., 0.. octal, decimal, with u/l suffixes) from p.
bool ReadCNumber(Reader& r, std::string_view s, size_t& p) {
    const size_t at = p;
    size_t end = p;
    while (end < s.size() && IsWordChar(s[end]))
        ++end;
    std::string_view token = s.substr(p, end - p);
    while (!token.empty() && (token.back() == 'u' || token.back() == 'U' || token.back() == 'l' ||
                              token.back() == 'L'))
        token.remove_suffix(1);
    uint64_t value = 0;
    bool ok = !token.empty();
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        ok = HexRun(token.substr(2), value) == token.size() - 2;
    } else {
        const unsigned base = token.size() > 1 && token[0] == '0' ? 8 : 10;
        for (char c : token) {
            if (c < '0' || c >= static_cast<char>('0' + base)) {
                ok = false;
                break;
            }
            value = value > 0xFFFFFFFF ? value : value * base + static_cast<unsigned>(c - '0');
        }
    }
    if (!ok)
        return r.Fail(r.Offset(s) + at, "not a C number: " + std::string(s.substr(at, end - at)));
    p = end;
    return r.Put(value, r.Offset(s) + at);
}

// C: array initializers and string literals. A statement "DECLARATION = INITIALIZER;" gives the
// initializer's bytes; a declaration with one number (xxd -i's length) gives none. A string
// gives its characters without the closing NUL.
bool ReadC(Reader& r) {
    const std::string_view s = r.text_;
    size_t p = 0;
    while (true) {
        if (!SkipSpace(r, s, p, false))
            return false;
        if (p >= s.size())
            return true;
        // One statement: find its "=" and its end, outside strings and comments.
        size_t end = p;
        size_t equals = std::string_view::npos;
        char quote = 0; // the quote character of the literal `end` is in
        for (; end < s.size() && (quote || s[end] != ';'); ++end) {
            if (s[end] == '\\' && quote)
                ++end;
            else if (quote ? s[end] == quote : (s[end] == '"' || s[end] == '\''))
                quote = quote ? 0 : s[end];
            else if (!quote && s[end] == '=' && equals == std::string_view::npos)
                equals = end;
        }
        end = std::min(end, s.size());
        size_t q = equals == std::string_view::npos ? p : equals + 1;
        const size_t before = r.out_.size();
        bool braces = false;
        int numbers = 0;
        while (true) {
            if (!SkipSpace(r, s, q, false))
                return false;
            if (q >= end)
                break;
            const char c = s[q];
            if (c == '{' || c == '}') {
                braces = true;
                ++q;
            } else if (c == ',') {
                ++q;
            } else if (c == '"' || c == '\'') {
                if (!ReadQuoted(r, s.substr(0, end), q, false, false))
                    return false;
            } else if (c >= '0' && c <= '9') {
                if (!ReadCNumber(r, s.substr(0, end), q))
                    return false;
                ++numbers;
            } else {
                return r.Fail(q, Shown(s, q) + " is not part of a C array of bytes or a string");
            }
        }
        // "unsigned int code_len = 23;" is a length, not code.
        if (equals != std::string_view::npos && !braces && numbers == 1 &&
            r.out_.size() == before + 1)
            r.out_.pop_back();
        p = end < s.size() ? end + 1 : end;
    }
}

// Python: bytes literals (b"", rb'', triple-quoted) with names, "=", "+=", "+", parentheses and
// commas around them, as print(bytes) and msfvenom's "buf += b..." lines have them.
bool ReadPython(Reader& r) {
    const std::string_view s = r.text_;
    size_t p = 0;
    while (true) {
        if (!SkipSpace(r, s, p, true))
            return false;
        if (p >= s.size())
            return true;
        size_t word = p;
        while (word < s.size() && IsWordChar(s[word]))
            ++word;
        const std::string_view name = s.substr(p, word - p);
        if (word < s.size() && (s[word] == '"' || s[word] == '\'') && !name.empty()) {
            std::string lower;
            for (char c : name)
                lower += static_cast<char>(c | 0x20);
            if (lower != "b" && lower != "rb" && lower != "br")
                return r.Fail(p, "a str literal, not bytes: Python bytes carry a b prefix");
            p = word;
            if (!ReadQuoted(r, s, p, true, lower != "b"))
                return false;
        } else if (s[p] == '"' || s[p] == '\'') {
            return r.Fail(p, "a str literal, not bytes: Python bytes carry a b prefix");
        } else if (!name.empty() && !(name[0] >= '0' && name[0] <= '9')) {
            p = word; // a name: buf, print
        } else if (s[p] == '=' || s[p] == '+' || s[p] == '(' || s[p] == ')' || s[p] == ',') {
            ++p;
        } else {
            return r.Fail(p, Shown(s, p) + " is not part of Python bytes literals");
        }
    }
}

// A NASM number: 0x.., ..h, $.., 0b../..b, 0o../..o/..q, 0d../..d, decimal; "_" between digits.
bool NasmNumber(std::string_view token, int64_t& value) {
    std::string t;
    for (char c : token)
        if (c != '_')
            t += static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
    unsigned base = 10;
    if (t.size() > 1 && t[0] == '$') {
        t.erase(0, 1);
        base = 16;
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'h')) {
        t.erase(0, 2);
        base = 16;
    } else if (t.size() > 1 && t.back() == 'h') {
        t.pop_back();
        base = 16;
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'b' || t[1] == 'y')) {
        t.erase(0, 2);
        base = 2;
    } else if (t.size() > 1 && (t.back() == 'b' || t.back() == 'y')) {
        t.pop_back();
        base = 2;
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'o' || t[1] == 'q')) {
        t.erase(0, 2);
        base = 8;
    } else if (t.size() > 1 && (t.back() == 'o' || t.back() == 'q')) {
        t.pop_back();
        base = 8;
    } else if (t.size() > 2 && t[0] == '0' && t[1] == 'd') {
        t.erase(0, 2);
    } else if (t.size() > 1 && t.back() == 'd') {
        t.pop_back();
    }
    if (t.empty() || (!(t[0] >= '0' && t[0] <= '9') && base != 16))
        return false;
    value = 0;
    for (char c : t) {
        const uint8_t digit = hex_tables::DigitValue(c);
        if (digit >= base)
            return false;
        value = value > 0xFFFFFFFF ? value : value * base + digit;
    }
    return true;
}

// NASM: "db" lines, with a label, numbers, strings and comments; empty lines and the
// directives that make no bytes (bits, section, segment, global).
bool ReadNasm(Reader& r) {
    Lines lines(r.text_);
    std::string_view line;
    while (lines.Next(line)) {
        size_t p = 0;
        auto word = [&] {
            while (p < line.size() && IsAsciiBlank(line[p]))
                ++p;
            const size_t start = p;
            while (p < line.size() && (IsWordChar(line[p]) || line[p] == '.' || line[p] == '$' ||
                                       line[p] == '@' || line[p] == '?'))
                ++p;
            return line.substr(start, p - start);
        };
        auto lower = [](std::string_view w) {
            std::string l;
            for (char c : w)
                l += static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
            return l;
        };
        std::string_view first = word();
        if (p < line.size() && line[p] == ':') { // a label
            ++p;
            first = word();
        }
        std::string keyword = lower(first);
        if (keyword != "db" && !first.empty()) { // "name db ..."
            const size_t back = p;
            if (lower(word()) == "db")
                keyword = "db";
            else
                p = back;
        }
        if (keyword == "bits" || keyword == "section" || keyword == "segment" ||
            keyword == "global")
            continue;
        if (keyword.empty()) {
            while (p < line.size() && IsAsciiBlank(line[p]))
                ++p;
            if (p == line.size() || line[p] == ';')
                continue;
        }
        if (keyword != "db")
            return r.Fail(r.Offset(line) + (first.empty() ? p : r.Offset(first) - r.Offset(line)),
                          "only db lines give bytes here");
        bool expectItem = true;
        while (true) {
            while (p < line.size() && IsAsciiBlank(line[p]))
                ++p;
            if (p == line.size() || line[p] == ';')
                break;
            const size_t at = r.Offset(line) + p;
            if (!expectItem) {
                if (line[p] != ',')
                    return r.Fail(at, "a comma between the items of db, not " + Shown(line, p));
                ++p;
                expectItem = true;
                continue;
            }
            if (line[p] == '"' || line[p] == '\'') {
                const size_t close = line.find(line[p], p + 1);
                if (close == std::string_view::npos)
                    return r.Fail(at, "the quote opened here is not closed");
                for (size_t i = p + 1; i < close; ++i)
                    r.out_.push_back(static_cast<uint8_t>(line[i]));
                p = close + 1;
            } else {
                const bool negative = line[p] == '-';
                if (negative)
                    ++p;
                const size_t start = p;
                while (p < line.size() && (IsWordChar(line[p]) || line[p] == '$'))
                    ++p;
                int64_t value = 0;
                if (!NasmNumber(line.substr(start, p - start), value))
                    return r.Fail(at, "not a NASM number: " +
                                          std::string(line.substr(at - r.Offset(line),
                                                                  p - (at - r.Offset(line)))));
                // NASM takes -128 to -1 as the bytes 0x80 to 0xFF.
                if (negative && value <= 128)
                    value = (256 - value) & 0xFF;
                else if (negative)
                    return r.Fail(at, "a byte is -128 to 0xFF");
                if (!r.Put(static_cast<uint64_t>(value), at))
                    return false;
            }
            expectItem = false;
        }
        if (expectItem && !r.out_.empty() && line.find(',') != std::string_view::npos)
            return r.Fail(r.Offset(line) + p, "db ends in a comma");
    }
    return true;
}

bool ReadHex(Reader& r) {
    HexReading reading = ReadHexTextStrictly(r.text_);
    const HexTextNotes& n = reading.notes;
    const size_t first = std::min({n.firstSkipped, n.badItem, n.cutItem});
    if (first == HexTextNotes::None) {
        r.out_ = std::move(reading.bytes);
        return true;
    }
    if (first == n.cutItem)
        return r.Fail(first, "the hex text ends inside a byte");
    return r.Fail(first, Shown(r.text_, first) + " is not a hex digit");
}

// ---------------------------------------------------------------------------------------------
// Recognising the format.

bool StartsWithHexAddress(std::string_view s, size_t& digits) {
    uint64_t ignored;
    digits = HexRun(s, ignored);
    return digits > 0;
}

// Whether the lines look like "ADDRESS DATA": hex text with an address column, which the hex
// reading would take as bytes. Either a line of six or more digits followed by pairs alone
// ("00401000  31 c0 50", a listing without text), or two or more lines whose first words have
// one length of six or more digits and rise from line to line ("0000000 c031 6850" of hexdump
// without -C, od).
bool HasAddressColumn(std::string_view text) {
    Lines lines(text);
    std::string_view line;
    int rising = 0;
    size_t firstLength = 0;
    uint64_t last = 0;
    bool allRise = true;
    for (int seen = 0; seen < 64 && lines.Next(line);) {
        const std::string_view t = TrimBlanks(line);
        if (t.empty())
            continue;
        ++seen;
        size_t digits;
        uint64_t value;
        digits = HexRun(t, value);
        if (digits == t.size() && rising > 0)
            continue; // the length at the end of hexdump's dump
        if (digits < 6 || digits >= t.size() || !IsAsciiBlank(t[digits])) {
            allRise = false;
            continue;
        }
        // The rest alone: pairs one or two blanks apart.
        std::string_view rest = TrimBlanks(t.substr(digits));
        bool pairs = !rest.empty();
        for (size_t i = 0; i < rest.size() && pairs;) {
            pairs = i + 1 < rest.size() && IsHexDigit(rest[i]) && IsHexDigit(rest[i + 1]) &&
                    (i + 2 == rest.size() || IsAsciiBlank(rest[i + 2]));
            i += 2;
            while (i < rest.size() && IsAsciiBlank(rest[i]))
                ++i;
        }
        if (pairs)
            return true;
        if (rising == 0)
            firstLength = digits;
        else if (digits != firstLength || value <= last)
            allRise = false;
        last = value;
        ++rising;
    }
    return allRise && rising >= 2;
}

} // namespace

std::optional<DumpFormat> DumpFormatByName(std::string_view name) {
    for (const NamedFormat& f : FormatNames)
        if (f.name == name)
            return f.format;
    return std::nullopt;
}

std::string_view DumpFormatName(DumpFormat format) {
    for (const NamedFormat& f : FormatNames)
        if (f.format == format)
            return f.name;
    return {};
}

void PlaceInText(std::string_view text, size_t offset, bool utf8, int& line, int& column) {
    offset = std::min(offset, text.size());
    line = 1;
    size_t start = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            start = i + 1;
        }
    column = 1;
    for (size_t i = start; i < offset; ++i)
        if (!utf8 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++column;
}

HexReading ReadHexTextStrictly(std::string_view text) {
    HexReading reading;
    reading.bytes.resize(text.size() / 2 + 1);
    reading.bytes.resize(ReadHexTextNoting(text, reading.bytes.data(), reading.notes));
    return reading;
}

// Auto looks at the first lines for a mark that only one format has, in this order:
//  - objdump -d: a header ("file format", "Disassembly of section") or a line that starts with
//    blanks, an address and a colon; xxd and gdb never indent their lines.
//  - gdb: "0x" and an address, an optional <symbol>, then a colon.
//  - xxd: an address, a colon and a blank at the start of the line (no 0x, no indent).
//  - hexdump -C: an address, two blanks and a pair, or a "|text|" column at the end.
//  - Python: a bytes literal prefix (b" or b') at the start of a word: hex text never has a
//    quote right after a lone b.
//  - NASM: a line whose first word, after a label, is db.
//  - C: braces, "0x" numbers between commas, a "=" or a comment.
// Anything else is hex text. A "line of plain pairs" ("31 c0 50") is hex text, but a first
// column of addresses before the pairs ("00401000  31 c0") or rising long first words
// ("0000000 c031 6850", hexdump without -C) is refused rather than read as bytes: see
// HasAddressColumn.
DumpFormat RecogniseDumpFormat(std::string_view text) {
    Lines lines(text);
    std::string_view line;
    bool python = false, nasm = false, c = false;
    for (int seen = 0; seen < 64 && lines.Next(line);) {
        const std::string_view t = TrimBlanks(line);
        if (t.empty())
            continue;
        ++seen;
        size_t digits;
        if (t.find("file format ") != std::string_view::npos ||
            t.starts_with("Disassembly of section "))
            return DumpFormat::Objdump;
        if (IsAsciiBlank(line[0]) && StartsWithHexAddress(t, digits) && digits < t.size() &&
            t[digits] == ':')
            return DumpFormat::Objdump;
        std::string_view g = t.starts_with("(gdb)") ? TrimBlanks(t.substr(5)) : t;
        if (g.starts_with("0x") && StartsWithHexAddress(g.substr(2), digits) &&
            2 + digits < g.size() && (g[2 + digits] == ':' || g.substr(2 + digits, 2) == " <"))
            return DumpFormat::Gdb;
        if (StartsWithHexAddress(t, digits) && t.substr(digits, 2) == ": ")
            return DumpFormat::Xxd;
        if (StartsWithHexAddress(t, digits) && digits >= 7 &&
            ((t.size() >= digits + 4 && t.substr(digits, 2) == "  " && IsHexDigit(t[digits + 2]) &&
              IsHexDigit(t[digits + 3])) ||
             (t.back() == '|' && t.find('|') < t.size() - 1)))
            return DumpFormat::Hexdump;
        for (size_t i = 0; i + 1 < t.size() && !python; ++i) {
            const char q = t[i + 1];
            python = (t[i] == 'b' || t[i] == 'B') && (q == '"' || q == '\'') &&
                     (i == 0 || !IsWordChar(t[i - 1]) ||
                      ((t[i - 1] | 0x20) == 'r' && (i == 1 || !IsWordChar(t[i - 2]))));
        }
        size_t w = 0;
        while (w < t.size() && (IsWordChar(t[w]) || t[w] == '.'))
            ++w;
        std::string_view rest = t.substr(w);
        if (!rest.empty() && rest[0] == ':')
            rest = TrimBlanks(rest.substr(1));
        else
            rest = TrimBlanks(rest);
        auto isDb = [](std::string_view s) {
            return s.size() >= 2 && (s[0] | 0x20) == 'd' && (s[1] | 0x20) == 'b' &&
                   (s.size() == 2 || IsAsciiBlank(s[2]));
        };
        nasm = nasm || isDb(t) || (w > 0 && isDb(rest));
        c = c || t.find('{') != std::string_view::npos || t.find('=') != std::string_view::npos ||
            t.find("//") != std::string_view::npos || t.find("/*") != std::string_view::npos ||
            (t.find("0x") != std::string_view::npos && t.find(',') != std::string_view::npos);
    }
    if (python)
        return DumpFormat::Python;
    if (nasm)
        return DumpFormat::Nasm;
    if (c)
        return DumpFormat::C;
    return DumpFormat::Hex;
}

DumpReading ReadDump(std::string_view text, DumpFormat from) {
    DumpReading reading;
    reading.format = from == DumpFormat::Auto ? RecogniseDumpFormat(text) : from;
    Reader r(text, reading.bytes);
    if (from == DumpFormat::Auto && reading.format == DumpFormat::Hex && HasAddressColumn(text)) {
        r.Fail(0, "the first column looks like addresses, which are not bytes; name the dump's "
                  "format, or hex to read every column");
    } else {
        switch (reading.format) {
        case DumpFormat::Auto:
        case DumpFormat::Hex:
            ReadHex(r);
            break;
        case DumpFormat::C:
            ReadC(r);
            break;
        case DumpFormat::Python:
            ReadPython(r);
            break;
        case DumpFormat::Nasm:
            ReadNasm(r);
            break;
        case DumpFormat::Objdump:
            ReadObjdump(r);
            break;
        case DumpFormat::Xxd:
            ReadXxd(r);
            break;
        case DumpFormat::Hexdump:
            ReadHexdump(r);
            break;
        case DumpFormat::Gdb:
            ReadGdb(r);
            break;
        }
    }
    if (r.error) {
        reading.error = std::move(r.error);
        reading.bytes.clear();
    }
    return reading;
}

} // namespace vexmora
