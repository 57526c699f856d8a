// Assembles source lines, each on its own at the same address, and reports each line.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "ascii.h"
#include "disasm_factory.h"
#include "disassembly.h"
#include "encoding_choice.h"
#include "hex_tables.h"
#include "line_assembler.h"
#include "line_assembly.h"
#include "source_lines.h"

namespace vexmora {

namespace {

int ClampColumn(long long column) {
    return column > INT_MAX ? INT_MAX : static_cast<int>(column);
}

// The working state shared by the lines of one call: one copy of the line, sized once for the
// longest, one model and one message buffer, so that no line allocates.
class LineWork {
public:
    explicit LineWork(size_t longest) { work_.reserve(longest); }

    // Assembles one line at `address`. The views of the result point into this object.
    // With `old`, the bytes a listing shows for the line, an encoding like them is preferred.
    AssembledLine Assemble(const SourceLine& line, uint64_t address,
                           const LineAssemblyOptions& options, const OldEncoding* old = nullptr) {
        AssembledLine result{line.lineNumber, {}, {}, 0, {}};
        // The assembler would stop reading at a NUL and take the rest of the line for absent.
        if (const size_t nul = line.text.find('\0'); nul != std::string_view::npos) {
            result.column =
                ClampColumn(static_cast<long long>(line.firstColumn) + static_cast<long long>(nul));
            result.message = AsmMessageString(MsgNulInLine);
            return result;
        }
        const size_t trimmed = PrepareSourceLine(line.text, work_);
        errorText_[0] = '\0';
        // The line assembler's result counts the characters read; the error's column is the
        // start of the token it is about, which is what a reader is shown.
        AsmError error;
        const bool plain = options.skipMatches == 0 && options.compactFlags == 0;
        const int32_t length =
            old != nullptr && plain
                ? AssembleLike(work_.c_str(), address, options.bits, options.choice, *old, &model_,
                               errorText_, &error)
            : options.choice.Active()
                ? AssembleChosen(work_.c_str(), address, options.bits, options.choice, &model_,
                                 errorText_, 0, false, nullptr, &error)
                : AssembleLineWith(work_.c_str(), address, nullptr, &model_, options.skipMatches,
                                   options.compactFlags, errorText_, &error, options.bits);
        if (length > 0) {
            result.bytes = {model_.codeBytes, static_cast<size_t>(length)};
            result.mask = {model_.codeMask, static_cast<size_t>(length)};
        } else if (errorText_[0] != '\0') {
            result.column =
                ClampColumn(static_cast<long long>(line.firstColumn) +
                            static_cast<long long>(trimmed) + std::max(error.column, 1) - 1);
            result.message = errorText_;
        }
        return result;
    }

    // A listing's data line, "DB" and bytes parted by commas, as the methods list bytes they
    // cannot decode: gives its bytes. False for any other line.
    bool Data(const SourceLine& line, AssembledLine& result) {
        const std::string_view t = line.text;
        if (t.size() < 4 || !EqualsUpper(t.substr(0, 2), "DB") || !IsAsciiBlank(t[2]))
            return false;
        work_.assign(t.substr(3));
        const char* p = work_.c_str();
        int count = 0;
        for (;;) {
            while (IsAsciiBlank(*p))
                ++p;
            uint32_t value = 0;
            const size_t read = ReadAsmNumber(p, value);
            if (read == 0 || value > 0xFF || count == 16)
                return false;
            model_.codeBytes[count] = static_cast<uint8_t>(value);
            model_.codeMask[count++] = 0xFF;
            p += read;
            if (*p == '\0')
                break;
            if (*p++ != ',')
                return false;
        }
        result.bytes = {model_.codeBytes, static_cast<size_t>(count)};
        result.mask = {model_.codeMask, static_cast<size_t>(count)};
        return true;
    }

    // Gives `result` the listing's bytes of the line.
    void Take(AssembledLine& result, const uint8_t* bytes, int length) {
        std::copy_n(bytes, length, model_.codeBytes);
        std::fill_n(model_.codeMask, length, uint8_t{0xFF});
        result.bytes = {model_.codeBytes, static_cast<size_t>(length)};
        result.mask = {model_.codeMask, static_cast<size_t>(length)};
        result.column = 0;
        result.message = {};
    }

    // Pads the code of `result` with NOPs up to the length the listing line takes, or rejects
    // it when it is longer; the error points at the line's text. A line without instruction
    // keeps the listing's bytes. Where the listing may have cut the bytes, code that begins
    // with those shown is taken as it is.
    void KeepSize(AssembledLine& result, const ListingLine& listing, const OldEncoding& old) {
        const SourceLine& line = listing.source;
        const int have = static_cast<int>(result.bytes.size());
        const int length = old.length;
        if (result.Rejected()) {
            return;
        }
        if (have == 0) {
            Take(result, listing.oldBytes.data(), listing.oldLength);
            return;
        }
        if (have == length || (!old.lengthKnown && have > length &&
                               std::equal(old.bytes, old.bytes + length, result.bytes.begin()))) {
            return;
        }
        if (have > length) {
            result = {
                line.lineNumber, {}, {}, line.firstColumn, AsmMessageString(MsgLongerThanOldBytes)};
            return;
        }
        // An instruction is at most 15 bytes, which the model's 16 hold.
        std::fill(model_.codeBytes + have, model_.codeBytes + length, uint8_t{0x90});
        std::fill(model_.codeMask + have, model_.codeMask + length, uint8_t{0xFF});
        result.bytes = {model_.codeBytes, static_cast<size_t>(length)};
        result.mask = {model_.codeMask, static_cast<size_t>(length)};
    }

private:
    std::string work_;
    AsmModel model_;
    char errorText_[ChoiceErrorTextSize];
};

// Hex digits from `at`; returns how many.
size_t HexRun(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && hex_tables::DigitValue(text[end]) != hex_tables::NotADigit) {
        ++end;
    }
    return end - at;
}

// The bytes a listing line takes reach to the next line's address; a method may show fewer of
// them (method 3 cuts its byte column). On the last line a cut column cannot be told from an
// instruction of that length.
OldEncoding OldEncodingOf(std::span<const ListingLine> lines, size_t i) {
    const ListingLine& line = lines[i];
    for (size_t next = i + 1; next < lines.size(); ++next) {
        if (lines[next].oldLength < 0)
            continue;
        uint64_t distance = lines[next].address - line.address;
        // Addresses of 32-bit code wrap at 4 GiB, as the listing's do.
        if (lines[next].address <= UINT32_MAX && line.address <= UINT32_MAX)
            distance = static_cast<uint32_t>(distance);
        const int length = distance > static_cast<uint64_t>(line.oldLength) && distance <= 15
                               ? static_cast<int>(distance)
                               : line.oldLength;
        return {line.oldBytes.data(), length, length == line.oldLength};
    }
    const bool cut = line.oldLength == LibdasmShownBytes;
    return {line.oldBytes.data(), line.oldLength, !cut, !cut};
}

// Whether a method in this process lists the old bytes at `address` as exactly `text`: the line
// of a listing nobody edited, whose bytes come back though the text may stand for other ones
// too (`nop` for 66 90, `lea esi, [esi]` for 8D 74 26 00).
bool ListedAs(std::string_view text, const OldEncoding& old, uint64_t address, int bits) {
    for (const int method : {MethodDistorm, MethodLibdasm}) {
        const ListingRequest request{
            method, true, address, LineBreaks::Lf, 0, AddressScope::AllMethods, bits};
        std::string listed;
        if (ListBytes(old.bytes, static_cast<size_t>(old.length), request,
                      [&listed](std::string_view piece) { listed += piece; }) &&
            TrimSource(listed) == text)
            return true;
    }
    return false;
}

// A text listed from two addresses `moved` apart that differs in one hexadecimal number by as
// much: the number is a relative target, and the text the instruction has `shift` further on has
// it moved by that much (its digits in upper case), wrapping as `bits`-bit addresses do. Empty
// when the texts differ otherwise.
std::string TextMoved(std::string_view first, std::string_view second, uint64_t moved,
                      uint64_t shift, int bits) {
    auto isDigit = [](char c) { return hex_tables::DigitValue(c) != hex_tables::NotADigit; };
    // The common head and tail, drawn back to the number between them.
    size_t head = 0;
    while (head < first.size() && head < second.size() && first[head] == second[head])
        ++head;
    size_t tail = 0;
    while (tail < first.size() - head && tail < second.size() - head &&
           first[first.size() - 1 - tail] == second[second.size() - 1 - tail])
        ++tail;
    while (head > 0 && isDigit(first[head - 1]))
        --head;
    while (tail > 0 && isDigit(first[first.size() - tail]))
        --tail;
    auto number = [&](std::string_view text, uint64_t& value) {
        const std::string_view digits = text.substr(head, text.size() - head - tail);
        value = 0;
        for (const char c : digits) {
            if (!isDigit(c))
                return false;
            value = value * 16 + hex_tables::DigitValue(c);
        }
        return !digits.empty() && digits.size() <= 16;
    };
    uint64_t one = 0;
    uint64_t two = 0;
    if (!number(first, one) || !number(second, two) || two - one != moved)
        return {};
    char digits[17];
    const uint64_t target = bits == 64 ? one + shift : static_cast<uint32_t>(one + shift);
    std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(target));
    return std::string(first.substr(0, head)) + digits +
           std::string(first.substr(first.size() - tail));
}

// Whether two texts are alike but for case and how many blanks stand where one does: method 1
// pads its text to a column before a comment, by as much as the text before it leaves.
bool AlikeButBlanks(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsAsciiBlank(a[i]) && IsAsciiBlank(b[j])) {
            while (i < a.size() && IsAsciiBlank(a[i]))
                ++i;
            while (j < b.size() && IsAsciiBlank(b[j]))
                ++j;
        } else if (UpperAscii(a[i++]) != UpperAscii(b[j++])) {
            return false;
        }
    }
    return i == a.size() && j == b.size();
}

// Of the lines `unlisted` (each with all its bytes shown), those that method 1 lists as they
// stand. All go to it in one piece, once from each of two addresses: a line counts where both
// listings give its text, or where they differ in a relative target only and the text with the
// target moved to the line's own address is the line's.
std::vector<size_t> ListedByEngine(std::span<const ListingLine> lines,
                                   const std::vector<size_t>& unlisted, int bits) {
    std::vector<size_t> listed;
    if (unlisted.empty())
        return listed;
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> offsets;
    for (const size_t i : unlisted) {
        offsets.push_back(bytes.size());
        bytes.insert(bytes.end(), lines[i].oldBytes.begin(),
                     lines[i].oldBytes.begin() + lines[i].oldLength);
    }
    // Far from 0, so that targets near the lines are written alike, as long hexadecimal numbers.
    constexpr uint64_t Starts[2] = {0x40000000, 0x80000000};
    // Each line's text from each start; absent where its bytes are not one instruction there.
    std::vector<std::optional<std::string>> texts[2];
    for (int pass = 0; pass < 2; ++pass) {
        const uint64_t start = Starts[pass];
        const ListingRequest request{
            MethodEngine, false, start, LineBreaks::Lf, 0, AddressScope::AllMethods, bits};
        std::string listing;
        if (!ListBytes(bytes.data(), bytes.size(), request,
                       [&listing](std::string_view piece) { listing += piece; }))
            return listed;
        const std::vector<ListingLine> decoded = SplitListingLines(listing, LineBreaks::Lf, bits);
        texts[pass].resize(unlisted.size());
        size_t d = 0;
        for (size_t n = 0; n < unlisted.size(); ++n) {
            const ListingLine& line = lines[unlisted[n]];
            const uint64_t at = start + offsets[n];
            while (d < decoded.size() && decoded[d].address - start < at - start)
                ++d;
            const uint64_t end = at + static_cast<uint64_t>(line.oldLength);
            const uint64_t next =
                d + 1 < decoded.size() ? decoded[d + 1].address : start + bytes.size();
            if (d < decoded.size() && decoded[d].address == at && next == end)
                texts[pass][n] = std::string(decoded[d].source.text);
        }
    }
    for (size_t n = 0; n < unlisted.size(); ++n) {
        const ListingLine& line = lines[unlisted[n]];
        const std::optional<std::string>& first = texts[0][n];
        const std::optional<std::string>& second = texts[1][n];
        if (!first || !second)
            continue;
        if (*first == *second
                ? *first == line.source.text
                : AlikeButBlanks(TextMoved(*first, *second, Starts[1] - Starts[0],
                                           line.address - Starts[0] - offsets[n], bits),
                                 line.source.text))
            listed.push_back(unlisted[n]);
    }
    return listed;
}

bool SameBytes(std::span<const uint8_t> bytes, const OldEncoding& old) {
    return bytes.size() == static_cast<size_t>(old.length) &&
           std::equal(bytes.begin(), bytes.end(), old.bytes);
}

} // namespace

int AssembleSourceLines(std::span<const SourceLine> lines, const LineAssemblyOptions& options,
                        const AssembledLineReport& report, DialectNotes* notes) {
    size_t longest = 0;
    for (const SourceLine& line : lines)
        longest = std::max(longest, line.text.size());
    LineWork work(longest);
    int rejected = 0;
    for (const SourceLine& line : lines) {
        const AssembledLine result = work.Assemble(line, options.address, options);
        rejected += result.Rejected() ? 1 : 0;
        if (notes && !result.bytes.empty())
            notes->Note(line.text, result.bytes);
        report(result);
    }
    return rejected;
}

std::vector<ListingLine> SplitListingLines(std::string_view text, LineBreaks breaks, int bits) {
    std::vector<ListingLine> lines;
    const std::vector<SourceLine> source = SplitSourceLines(text, breaks);
    lines.reserve(source.size());
    for (const SourceLine& line : source) {
        const std::string_view t = line.text;
        ListingLine listing{line, 0, -1};
        // ADDRESS: up to 8 hex digits (16 in 64-bit code); BYTES: an even number of them; then
        // the text.
        const size_t addressDigits = HexRun(t, 0);
        size_t at = addressDigits;
        const size_t blanksAfterAddress = at < t.size() && IsAsciiBlank(t[at]) ? 1 : 0;
        while (at < t.size() && IsAsciiBlank(t[at]))
            ++at;
        const size_t byteDigits = HexRun(t, at);
        const size_t bytesEnd = at + byteDigits;
        const size_t maxAddressDigits = bits == 64 ? 16 : 8;
        if (addressDigits >= 1 && addressDigits <= maxAddressDigits && blanksAfterAddress &&
            byteDigits >= 2 && byteDigits % 2 == 0 && byteDigits <= 32 &&
            (bytesEnd == t.size() || IsAsciiBlank(t[bytesEnd]))) {
            for (size_t i = 0; i < addressDigits; ++i)
                listing.address = listing.address << 4 | hex_tables::DigitValue(t[i]);
            listing.oldLength = static_cast<int>(byteDigits / 2);
            for (int i = 0; i < listing.oldLength; ++i)
                listing.oldBytes[static_cast<size_t>(i)] = static_cast<uint8_t>(
                    hex_tables::DigitValue(t[at + 2 * static_cast<size_t>(i)]) << 4 |
                    hex_tables::DigitValue(t[at + 2 * static_cast<size_t>(i) + 1]));
            const std::string_view rest = TrimSource(t.substr(bytesEnd));
            const size_t skipped = static_cast<size_t>(rest.data() - t.data());
            listing.source.text = rest;
            listing.source.firstColumn = line.firstColumn + static_cast<int>(skipped);
        }
        lines.push_back(listing);
    }
    return lines;
}

int AssembleListingLines(std::span<const ListingLine> lines, const LineAssemblyOptions& options,
                         bool keepSize, const AssembledLineReport& report, DialectNotes* notes) {
    size_t longest = 0;
    size_t oldBytes = 0;
    for (const ListingLine& line : lines) {
        longest = std::max(longest, line.source.text.size());
        oldBytes += static_cast<size_t>(std::max(line.oldLength, 0));
    }
    LineWork work(longest);
    // Every line's result is kept until method 1 has seen the lines the others do not list as
    // they stand, all at once: its component costs a process for each listing.
    struct Kept {
        size_t at = 0; // of the code and mask in `code`
        size_t length = 0;
        int column = 0;
        int message = -1; // in `messages`
        // The line's own bytes, as a method lists them, rather than assembled code: the
        // dialect's warnings are not about them.
        bool own = false;
        bool byEngine = false; // method 1 lists them
    };
    std::vector<Kept> kept(lines.size());
    std::vector<uint8_t> code;
    code.reserve(2 * oldBytes + 64);
    std::vector<std::string> messages;
    std::vector<size_t> unlisted;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ListingLine& line = lines[i];
        AssembledLine result{line.source.lineNumber, {}, {}, 0, {}};
        if (line.oldLength < 0) {
            if (!line.source.text.empty()) {
                result.column = line.source.firstColumn;
                result.message = AsmMessageString(MsgNotAListingLine);
            }
        } else if (work.Data(line.source, result)) {
            kept[i].own = true;
        } else {
            const OldEncoding old = OldEncodingOf(lines, i);
            result = work.Assemble(line.source, line.address, options, &old);
            if (old.complete && !SameBytes(result.bytes, old)) {
                if (ListedAs(line.source.text, old, line.address, options.bits)) {
                    work.Take(result, old.bytes, old.length);
                    kept[i].own = true;
                } else {
                    unlisted.push_back(i);
                }
            }
            if (keepSize)
                work.KeepSize(result, line, old);
        }
        Kept& k = kept[i];
        k.at = code.size();
        k.length = result.bytes.size();
        code.insert(code.end(), result.bytes.begin(), result.bytes.end());
        code.insert(code.end(), result.mask.begin(), result.mask.end());
        k.column = result.column;
        if (result.Rejected()) {
            k.message = static_cast<int>(messages.size());
            messages.emplace_back(result.message);
        }
    }
    for (const size_t i : ListedByEngine(lines, unlisted, options.bits))
        kept[i].own = kept[i].byEngine = true;

    static constexpr uint8_t Determined[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    int rejected = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ListingLine& line = lines[i];
        const Kept& k = kept[i];
        AssembledLine result{line.source.lineNumber, {}, {}, k.column, {}};
        if (k.byEngine) {
            const size_t length = static_cast<size_t>(line.oldLength);
            result = {line.source.lineNumber,
                      {line.oldBytes.data(), length},
                      {Determined, length},
                      0,
                      {}};
        } else {
            result.bytes = {code.data() + k.at, k.length};
            result.mask = {code.data() + k.at + k.length, k.length};
            if (k.message >= 0)
                result.message = messages[static_cast<size_t>(k.message)];
        }
        if (notes && !result.bytes.empty() && !k.own)
            notes->Note(line.source.text, result.bytes);
        rejected += result.Rejected() ? 1 : 0;
        report(result);
    }
    return rejected;
}

int CDisasmFactory::AssembleLines(const std::vector<std::string>& lines, std::vector<uint8_t>& out,
                                  std::vector<LineRejection>* rejections) {
    std::vector<SourceLine> source;
    source.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = TrimSource(lines[i]);
        const int blanks = static_cast<int>(text.data() - lines[i].data());
        source.push_back({text, static_cast<int>(i + 1), 1 + blanks});
    }
    const size_t start = out.size();
    AssembleSourceLines(source, {}, [&](const AssembledLine& line) {
        out.insert(out.end(), line.bytes.begin(), line.bytes.end());
        if (line.Rejected() && rejections) {
            const int blanks = source[static_cast<size_t>(line.lineNumber - 1)].firstColumn - 1;
            rejections->push_back(LineRejection{line.lineNumber, line.column - blanks,
                                                std::string(line.message), blanks});
        }
    });
    return static_cast<int>(out.size() - start);
}

} // namespace vexmora
