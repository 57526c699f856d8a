#include "compare_methods.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "ascii.h"
#include "disasm_factory.h"
#include "disassembly.h"
#include "engine_runner.h"
#include "hex_tables.h"
#include "instructions.h"
#include "large_memory.h"

namespace vexmora {

// SpellingKey written straight after the text it is made from, with no string between.
void AppendSpellingKey(std::string_view text, std::string& key);

namespace {

// Room is made at once for the decoding of up to this many bytes; beyond it grows as needed.
constexpr size_t MaxReservedBytes = size_t{64} << 20;

// One instruction of one method: where, how long, and its text and spelling key in the
// method's texts.
// Small, as there is one per instruction and three per byte or so: the instruction is at most
// 15 bytes long and its text a line.
struct Decoded {
    size_t offset;
    size_t textBegin;
    uint16_t length;
    uint16_t textSize;
    uint16_t keySize; // the key follows the text
};

// Longer texts are cut, so that text and key sizes fit their fields; no method writes one.
constexpr size_t LongestText = 4096;

// The keys are made as each method decodes, on its own thread: the walk only compares them.
struct MethodDecoding {
    std::vector<Decoded> instructions;
    std::string texts;

    void Add(size_t offset, uint32_t length, std::string_view text) {
        text = text.substr(0, LongestText);
        const size_t begin = texts.size();
        texts += text;
        AppendSpellingKey(text, texts);
        instructions.push_back({offset, begin,
                                static_cast<uint16_t>(std::min<uint32_t>(length, 15)),
                                static_cast<uint16_t>(text.size()),
                                static_cast<uint16_t>(texts.size() - begin - text.size())});
    }
    std::string_view Text(const Decoded& d) const {
        return std::string_view(texts).substr(d.textBegin, d.textSize);
    }
    std::string_view Key(const Decoded& d) const {
        return std::string_view(texts).substr(d.textBegin + d.textSize, d.keySize);
    }
};

void DecodeRecords(int method, const uint8_t* bytes, size_t count, uint32_t address,
                   MethodDecoding& out) {
    ReserveLarge(out.instructions, std::min<size_t>(count, MaxReservedBytes) / 3 + 16);
    ReserveLarge(out.texts, std::min<size_t>(count, MaxReservedBytes) * 12);
    std::string text;
    DecodeInstructions(method, bytes, count, address,
                       [&](const InstructionRecord* records, size_t n) {
                           for (size_t i = 0; i < n; ++i) {
                               text.assign(records[i].mnemonic);
                               if (!records[i].operands.empty()) {
                                   text += ' ';
                                   text += records[i].operands;
                               }
                               out.Add(records[i].offset, records[i].length, text);
                           }
                           return true;
                       });
}

// Method 1 tells no offset or length, only an address and the bytes as hex text; the text is
// upper-cased, as its listing shows it. A line that does not move forward or lies past the bytes
// is left out: the walk trusts only offsets that rise.
bool DecodeWithEngine(const uint8_t* bytes, size_t count, uint32_t address, double timeLimit,
                      MethodDecoding& out, std::string& why) {
    if (!MethodTakes(MethodEngine, count, &why))
        return false;
    ReserveLarge(out.instructions, std::min<size_t>(count, MaxReservedBytes) / 3 + 16);
    ReserveLarge(out.texts, std::min<size_t>(count, MaxReservedBytes) * 12);
    std::string text;
    size_t end = 0;
    const EngineRunResult run = RunEngine(
        bytes, static_cast<uint32_t>(count), address,
        [&](const EngineLine* lines, size_t n) {
            for (const EngineLine* l = lines; l != lines + n; ++l) {
                const size_t offset = static_cast<uint32_t>(l->address - address);
                if (offset < end || offset >= count)
                    continue;
                const size_t length = std::clamp<size_t>(l->hexText.size() / 2, 1,
                                                         std::min<size_t>(15, count - offset));
                text.resize(l->instructionText.size());
                std::transform(l->instructionText.begin(), l->instructionText.end(), text.begin(),
                               UpperAscii);
                out.Add(offset, static_cast<uint32_t>(length), text);
                end = offset + length;
            }
        },
        timeLimit);
    if (!run.Ok()) {
        why = run.Describe();
        return false;
    }
    return true;
}

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool IsSizeWord(std::string_view word) {
    return IsOneOf(word, {"byte", "word", "dword", "qword", "tbyte", "fword", "oword", "dqword",
                          "xmmword", "ymmword", "zmmword"});
}

bool IsPrefixWord(std::string_view word) {
    return IsOneOf(word, {"rep", "repe", "repz", "repne", "repnz", "lock", "bnd", "notrack",
                          "xacquire", "xrelease"});
}

// One name for each condition, whichever a method writes.
std::string_view OneCondition(std::string_view cc) {
    static constexpr std::pair<std::string_view, std::string_view> Names[] = {
        {"e", "z"},   {"ne", "nz"}, {"ae", "nb"}, {"nc", "nb"}, {"c", "b"},
        {"nae", "b"}, {"a", "nbe"}, {"na", "be"}, {"g", "nle"}, {"ge", "nl"},
        {"nge", "l"}, {"ng", "le"}, {"pe", "p"},  {"po", "np"},
    };
    for (const auto& [name, one] : Names)
        if (cc == name)
            return one;
    return cc;
}

bool IsCondition(std::string_view cc) {
    return IsOneOf(cc, {"o", "no",  "b", "nb", "z",  "nz",  "be",  "nbe", "s",  "ns",
                        "p", "np",  "l", "nl", "le", "nle", "e",   "ne",  "ae", "nc",
                        "c", "nae", "a", "na", "g",  "ge",  "nge", "ng",  "pe", "po"});
}

std::string OneMnemonic(std::string_view mnemonic) {
    for (const std::string_view stem : {"cmov", "set", "j"}) {
        if (mnemonic.starts_with(stem) && IsCondition(mnemonic.substr(stem.size())))
            return std::string(stem) + std::string(OneCondition(mnemonic.substr(stem.size())));
    }
    return std::string(mnemonic);
}

bool IsSizedStringInstruction(std::string_view mnemonic) {
    if (mnemonic.size() != 5 && mnemonic.size() != 4)
        return false;
    const char size = mnemonic.back();
    if (size != 'b' && size != 'w' && size != 'd')
        return false;
    return IsOneOf(mnemonic.substr(0, mnemonic.size() - 1),
                   {"movs", "stos", "lods", "scas", "cmps", "ins", "outs"});
}

// A number token's value, if it is one: hexadecimal after 0x, else decimal.
bool NumberValue(std::string_view token, uint64_t& value) {
    if (token.empty() || token[0] < '0' || token[0] > '9')
        return false;
    int base = 10;
    if (token.starts_with("0x")) {
        token.remove_prefix(2);
        base = 16;
    }
    if (token.empty() || token.size() > 16)
        return false;
    value = 0;
    for (const char c : token) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    return true;
}

// The bits of an instruction's immediate, from its size keyword or a register beside it.
int OperandWidth(std::string_view mnemonic, const std::vector<std::string_view>& tokens) {
    if (mnemonic == "xabort")
        return 8;
    for (const std::string_view t : tokens) {
        if (t == "byte" || IsOneOf(t, {"al", "cl", "dl", "bl", "ah", "ch", "dh", "bh"}))
            return 8;
        if (t == "word" || IsOneOf(t, {"ax", "cx", "dx", "bx", "sp", "bp", "si", "di"}))
            return 16;
    }
    return 32;
}

} // namespace

void AppendSpellingKey(std::string_view text, std::string& key) {
    // Called for every instruction of every method: tokens are views, into the lower-cased text
    // or into `made` for the ones written anew, which is reserved so that it never moves.
    thread_local std::string lower, made;
    thread_local std::vector<std::string_view> tokens, out;
    thread_local std::vector<std::vector<std::string_view>> operands;
    lower.assign(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c | 0x20);
    made.clear();
    made.reserve(24 * text.size() + 64);
    auto make = [&](std::string_view a, std::string_view b = {}) {
        const size_t at = made.size();
        made += a;
        made += b;
        return std::string_view(made).substr(at);
    };
    auto number = [&](uint64_t value) {
        char digits[24];
        char* end = hex_tables::PutHex(digits, value, 1, false);
        return make("0x", std::string_view(digits, static_cast<size_t>(end - digits)));
    };
    // Tokens: runs of letters and digits, and each other character alone; blanks only part them.
    tokens.clear();
    const std::string_view all = lower;
    for (size_t i = 0; i < all.size();) {
        if (IsAsciiBlank(all[i])) {
            ++i;
        } else if (IsLetterOrDigit(all[i])) {
            const size_t start = i;
            while (i < all.size() && IsLetterOrDigit(all[i]))
                ++i;
            tokens.push_back(all.substr(start, i - start));
        } else {
            tokens.push_back(all.substr(i++, 1));
        }
    }
    size_t first = 0;
    while (first < tokens.size() && IsPrefixWord(tokens[first]))
        ++first;
    if (first < tokens.size()) {
        const std::string mnemonic = OneMnemonic(tokens[first]);
        if (mnemonic != tokens[first])
            tokens[first] = make(mnemonic);
        if (tokens[first] == "wait")
            tokens[first] = "fwait";
        const bool xmm = std::any_of(tokens.begin() + static_cast<long>(first), tokens.end(),
                                     [](std::string_view t) { return t.starts_with("xmm"); });
        if (IsSizedStringInstruction(tokens[first]) && !xmm)
            tokens.resize(first + 1);
    }
    out.clear();
    uint64_t value = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view t = tokens[i];
        auto next = [&](size_t k) {
            return i + k < tokens.size() ? tokens[i + k] : std::string_view();
        };
        // Most tokens are registers and mnemonics, kept as they are: the first character
        // decides which few comparisons a token needs.
        const char c = t[0];
        if (c >= '0' && c <= '9') {
            // 0x14 is already written as the key writes it, unless it has leading zeros.
            if (t.size() > 2 && t[1] == 'x' && (t[2] != '0' || t.size() == 3))
                out.push_back(t);
            else if (NumberValue(t, value))
                out.push_back(number(value));
            else
                out.push_back(t);
        } else if (c == 'p' && t == "ptr") {
            continue;
        } else if (c == 'x' && t == "xword") {
            out.emplace_back("tbyte");
        } else if (c == 's' && t == "st" && next(1) == "(" && next(3) == ")") {
            out.push_back(make("st", tokens[i + 2]));
            i += 3;
        } else if (t.size() == 2 && t[1] == 's' && next(1) == ":" && next(2) == "[" &&
                   IsOneOf(t, {"cs", "ds", "es", "fs", "gs", "ss"})) {
            out.emplace_back("[");
            out.push_back(t);
            out.emplace_back(":");
            i += 2;
        } else if (c == '*' && NumberValue(next(1), value) && value == 1) {
            ++i;
        } else if (c == '+' && NumberValue(next(1), value) && value == 0 && next(2) == "]") {
            ++i;
        } else {
            out.push_back(t);
        }
    }
    // The operands, each a run of tokens between commas.
    size_t count = 0;
    for (size_t i = first + 1; i < out.size(); ++i) {
        if (count == 0 || out[i] == ",") {
            if (operands.size() == count)
                operands.emplace_back();
            operands[count++].clear();
            if (out[i] == ",")
                continue;
        }
        operands[count - 1].push_back(out[i]);
    }
    const std::string_view mnemonic = first < out.size() ? out[first] : std::string_view();
    // A lone negative immediate: its value in the operand's size.
    for (size_t k = 0; k < count; ++k) {
        auto& operand = operands[k];
        if (operand.size() == 2 && operand[0] == "-" && NumberValue(operand[1], value)) {
            const uint64_t mask = (uint64_t{1} << OperandWidth(mnemonic, out)) - 1;
            operand.assign(1, number((0 - value) & mask));
        }
    }
    auto isStack = [](const std::vector<std::string_view>& operand) {
        return operand.size() == 1 && operand[0].size() == 3 && operand[0].starts_with("st");
    };
    if (mnemonic.starts_with('f') && count == 2 && isStack(operands[0]) && isStack(operands[1])) {
        // st0 where the form puts it goes without saying: fmul st0, st1 is fmul st(1), fmulp
        // st1, st0 is fmulp st(1). In the other place it tells another instruction.
        const bool popping = IsOneOf(mnemonic, {"faddp", "fsubp", "fsubrp", "fmulp", "fdivp",
                                                "fdivrp"}); // stN, st0; the others st0, stN
        if (popping ? operands[1][0] == "st0" : operands[0][0] == "st0") {
            if (!popping)
                std::swap(operands[0], operands[1]);
            count = 1;
        }
    }
    if (count == 1 && operands[0].size() == 1 && operands[0][0] == "st1" &&
        IsOneOf(mnemonic, {"fxch", "faddp", "fsubp", "fsubrp", "fmulp", "fdivp", "fdivrp", "fcom",
                           "fcomp", "fucom", "fucomp"}))
        count = 0; // st1 is their operand when none is written
    if (mnemonic == "xchg" && count == 2 && operands[0].size() == 1 && operands[1].size() == 1 &&
        operands[1][0] < operands[0][0])
        std::swap(operands[0], operands[1]); // either way round
    const size_t base = key.size();
    auto put = [&](std::string_view t) {
        if (key.size() != base)
            key += ' ';
        key += t;
    };
    for (size_t i = 0; i <= first && i < out.size(); ++i)
        put(out[i]);
    for (size_t k = 0; k < count; ++k) {
        if (k != 0)
            put(",");
        for (const std::string_view t : operands[k])
            put(t);
    }
}

std::string SpellingKey(std::string_view text) {
    std::string key;
    AppendSpellingKey(text, key);
    return key;
}

bool SameDecoding(std::string_view key1, std::string_view key2) {
    auto take = [](std::string_view& key) {
        const size_t space = key.find(' ');
        const std::string_view token = key.substr(0, space);
        key = space == std::string_view::npos ? std::string_view() : key.substr(space + 1);
        return token;
    };
    std::string_view a = take(key1), b = take(key2);
    while (!a.empty() || !b.empty()) {
        if (a == b) {
            a = take(key1);
            b = take(key2);
        } else if (IsSizeWord(a) && !IsSizeWord(b)) {
            a = take(key1);
        } else if (IsSizeWord(b) && !IsSizeWord(a)) {
            b = take(key2);
        } else {
            return false;
        }
    }
    return true;
}

namespace {

bool SameKey(std::string_view a, std::string_view b) {
    return a == b || SameDecoding(a, b);
}

// Walks the methods' instructions side by side. At the lowest offset any method has not passed,
// a run begins; it grows until every method's instructions inside it end at its end. A run of
// one instruction per method, all of one length and saying the same, is agreement.
void Walk(const std::array<const MethodDecoding*, 3>& methods, uint32_t address,
          std::vector<MethodDisagreement>& out) {
    std::array<size_t, 3> at{};
    for (;;) {
        size_t start = SIZE_MAX;
        for (size_t m = 0; m < 3; ++m)
            if (methods[m] && at[m] < methods[m]->instructions.size())
                start = std::min(start, methods[m]->instructions[at[m]].offset);
        if (start == SIZE_MAX)
            return;
        size_t end = start + 1;
        std::array<size_t, 3> from = at;
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t m = 0; m < 3; ++m) {
                if (!methods[m])
                    continue;
                const auto& list = methods[m]->instructions;
                while (at[m] < list.size() && list[at[m]].offset < end) {
                    end = std::max(end, list[at[m]].offset + list[at[m]].length);
                    ++at[m];
                    grew = true;
                }
            }
        }
        bool same = true;
        std::array<std::string_view, 3> keys;
        for (size_t m = 0; m < 3 && same; ++m) {
            if (!methods[m])
                continue;
            const auto& list = methods[m]->instructions;
            if (at[m] != from[m] + 1 || list[from[m]].offset != start ||
                list[from[m]].offset + list[from[m]].length != end) {
                same = false;
                break;
            }
            keys[m] = methods[m]->Key(list[from[m]]);
        }
        // Every pair: a size keyword one method leaves out must not join two that differ.
        for (size_t a = 0; a < 3 && same; ++a)
            for (size_t b = a + 1; b < 3 && same; ++b)
                if (methods[a] && methods[b] && !SameKey(keys[a], keys[b]))
                    same = false;
        if (same)
            continue;
        MethodDisagreement d{static_cast<uint32_t>(address + start), start, end - start, {}};
        for (size_t m = 0; m < 3; ++m) {
            if (!methods[m])
                continue;
            for (size_t k = from[m]; k < at[m]; ++k) {
                if (k != from[m])
                    d.texts[m] += " ; ";
                d.texts[m] += methods[m]->Text(methods[m]->instructions[k]);
            }
        }
        out.push_back(std::move(d));
    }
}

} // namespace

MethodComparison CompareMethods(const uint8_t* bytes, size_t count, uint32_t address,
                                double engineTimeLimit) {
    MethodComparison result;
    if (count == 0) {
        result.engineRan = true;
        return result;
    }
    std::array<MethodDecoding, 3> decodings;
    // Method 1 works in its helper process and method 3 beside method 2: the comparison takes
    // about as long as the slowest of them, not their sum.
    // A failure on a thread (out of memory) is thrown again here, once every thread is done.
    std::array<std::exception_ptr, 3> failures;
    auto guarded = [&failures](size_t m, auto work) {
        return [&failures, m, work] {
            try {
                work();
            } catch (...) {
                failures[m] = std::current_exception();
            }
        };
    };
    std::thread engine(guarded(0, [&] {
        result.engineRan = DecodeWithEngine(bytes, count, address, engineTimeLimit, decodings[0],
                                            result.engineWhy);
    }));
    std::thread libdasm(
        guarded(2, [&] { DecodeRecords(MethodLibdasm, bytes, count, address, decodings[2]); }));
    guarded(1, [&] { DecodeRecords(MethodDistorm, bytes, count, address, decodings[1]); })();
    libdasm.join();
    engine.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    Walk({result.engineRan ? &decodings[0] : nullptr, &decodings[1], &decodings[2]}, address,
         result.disagreements);
    return result;
}

namespace {

constexpr size_t BytesWidth = 22;
constexpr size_t TextWidth = 36;

void PutCell(std::string& line, std::string_view text, bool last) {
    line += "| ";
    line += text;
    if (!last && text.size() < TextWidth)
        line.append(TextWidth - text.size(), ' ');
    if (!last)
        line += ' ';
}

} // namespace

std::string CompareReport(const MethodComparison& comparison, const uint8_t* bytes) {
    static constexpr std::string_view Names[] = {"1 engine component", "2 diStorm",
                                                 "3 libdasm layer"};
    const size_t firstMethod = comparison.engineRan ? 0 : 1;
    std::string report;
    if (!comparison.engineRan)
        report += "method 1 not compared: " + comparison.engineWhy + "\n";
    std::string line = "address  bytes";
    line.append(10 + BytesWidth - line.size(), ' ');
    for (size_t m = firstMethod; m < 3; ++m)
        PutCell(line, Names[m], m == 2);
    report += line + "\n";
    for (const MethodDisagreement& d : comparison.disagreements) {
        char address[9];
        hex_tables::PutHex(address, d.address, 8, true);
        line.assign(address, 8);
        line += ' ';
        char pair[2];
        for (size_t i = 0; i < d.length; ++i) {
            hex_tables::PutHexByte(pair, bytes[d.offset + i], false);
            line.append(pair, 2);
        }
        if (2 * d.length < BytesWidth)
            line.append(BytesWidth - 2 * d.length, ' ');
        line += ' ';
        for (size_t m = firstMethod; m < 3; ++m)
            PutCell(line, d.texts[m], m == 2);
        report += line + "\n";
    }
    return report;
}

} // namespace vexmora
