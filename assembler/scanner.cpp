// Source scanner. One call reads one token from the scanner's position and leaves it in the
// scanner.
//
// The scanner runs once per token of every assembled line, so it avoids all allocation and
// library calls: characters are classified through a 256-entry table (bytes 0x80-0xFF are
// plain punctuation, whatever the signedness of char), and identifiers are recognised by
// packing their first eight upper-cased characters into one 64-bit key, looked up in a hash
// table built at compile time from the name tables.

#include "scanner.h"

#include "ascii.h"
#include "line_assembler.h"
#include "names.h"
#include "operand_code.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace vexmora {

namespace {

// ---------------------------------------------------------------------------------------------
// Character classes (ASCII only).

enum CharClass : uint8_t {
    CcBlank = 1,      // space, horizontal tab
    CcDigit = 2,      // 0-9
    CcHexLetter = 4,  // A-F, a-f
    CcIdentStart = 8, // letters, "_", "@"
    CcIdent = 16,     // letters, digits, "_", "@"
};

constexpr std::array<uint8_t, 256> MakeCharClasses() {
    std::array<uint8_t, 256> t{};
    t[' '] = t['\t'] = CcBlank;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = CcDigit | CcIdent;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = t[c + ('a' - 'A')] = CcIdentStart | CcIdent;
    for (int c = 'A'; c <= 'F'; ++c) {
        t[c] |= CcHexLetter;
        t[c + ('a' - 'A')] |= CcHexLetter;
    }
    t['_'] = t['@'] = CcIdentStart | CcIdent;
    return t;
}

constexpr std::array<uint8_t, 256> CharClasses = MakeCharClasses();

// Per byte: its upper-case form where it continues an identifier, else 0. One load answers both
// questions the identifier loop asks of each character.
constexpr std::array<uint8_t, 256> MakeIdentUpper() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        if (CharClasses[c] & CcIdent)
            t[c] = static_cast<uint8_t>(UpperAscii(static_cast<char>(c)));
    return t;
}

constexpr std::array<uint8_t, 256> IdentUpper = MakeIdentUpper();

inline bool Is(char c, CharClass cls) {
    return (CharClasses[static_cast<unsigned char>(c)] & cls) != 0;
}

inline const char* SkipBlanks(const char* p) {
    while (IsSpaceOrTab(*p))
        ++p;
    return p;
}

inline int32_t SignedByte(char c) {
    return static_cast<int8_t>(static_cast<unsigned char>(c));
}

// ---------------------------------------------------------------------------------------------
// Name lookup. A name of up to eight characters packs into a 64-bit key, first character in the
// lowest byte; no keyword is longer, so longer identifiers need no lookup at all.

constexpr int MaxKeyLength = 8;

constexpr uint64_t PackName(std::string_view name) {
    uint64_t key = 0;
    for (size_t i = 0; i < name.size(); ++i)
        key |= uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
    return key;
}

// Names whose token needs more than the lookup.
enum NameSpecial : uint8_t {
    SpNone,
    SpStIndex,   // "ST": an index in parentheses may follow
    SpPtrSuffix, // size keyword: a following "PTR" belongs to it
    SpSlot,      // "LOCAL" / "ARG": a keyword only when a point follows
};

struct NameSlot {
    uint64_t key; // 0: free slot
    uint8_t kind;
    int8_t value;
    uint8_t special;
};

struct NameDef {
    std::string_view name;
    int kind;
    int value;
    NameSpecial special;
};

constexpr NameDef OtherNames[] = {
    {"ST", TokFpuReg, 0, SpStIndex},
    {"EIP", TokKwEip, 0, SpNone},
    {"SHORT", TokJumpKw, JumpShort, SpNone},
    {"LONG", TokJumpKw, JumpLong, SpNone},
    {"NEAR", TokJumpKw, JumpNear, SpNone},
    {"FAR", TokJumpKw, JumpFar, SpNone},
    {"LOCAL", TokLocalSlot, 0, SpSlot},
    {"ARG", TokArgSlot, 0, SpSlot},
    {"REP", TokRep, 0, SpNone},
    {"REPE", TokRepe, 0, SpNone},
    {"REPZ", TokRepe, 0, SpNone},
    {"REPNE", TokRepne, 0, SpNone},
    {"REPNZ", TokRepne, 0, SpNone},
    {"LOCK", TokLock, 0, SpNone},
    {"XACQUIRE", TokPrefixWord, WordXacquire, SpNone},
    {"XRELEASE", TokPrefixWord, WordXrelease, SpNone},
    {"BND", TokPrefixWord, WordBnd, SpNone},
    {"NOTRACK", TokPrefixWord, WordNotrack, SpNone},
    {"DATA16", TokPrefixWord, WordData16, SpNone},
    {"O16", TokPrefixWord, WordData16, SpNone},
    {"ADDR16", TokPrefixWord, WordAddr16, SpNone},
    {"A16", TokPrefixWord, WordAddr16, SpNone},
    {"HT", TokPrefixWord, WordHintTaken, SpNone},
    {"HNT", TokPrefixWord, WordHintNotTaken, SpNone},
    {"PTR", TokKwPtr, 0, SpNone},
    {"CONST", TokAnyConst, 0, SpNone},
    {"OFFSET", TokAnyConst, 0, SpNone},
    {"SIGNED", TokKwSigned, 0, SpNone},
    {"UNSIGNED", TokKwUnsigned, 0, SpNone},
    {"CHAR", TokKwChar, 0, SpNone},
    {"FLOAT", TokKwFloat, 0, SpNone},
    {"DOUBLE", TokKwDouble, 0, SpNone},
    {"FLOAT10", TokKwFloat10, 0, SpNone},
    {"STRING", TokKwString, 0, SpNone},
    {"UNICODE", TokKwUnicode, 0, SpNone},
    {"MSG", TokKwMsg, 0, SpNone},
};

constexpr int NameHashBits = 9;
constexpr size_t NameTableSize = size_t(1) << NameHashBits;

constexpr size_t NameHash(uint64_t key) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - NameHashBits));
}

struct NameTable {
    std::array<NameSlot, NameTableSize> slots{};
    int duplicates = 0; // must stay 0: every name may be defined once only
    int tooLong = 0;    // must stay 0: every name must fit a key

    constexpr void Add(std::string_view name, int kind, int value, NameSpecial special) {
        if (name.empty())
            return;
        if (name.size() > MaxKeyLength) {
            ++tooLong;
            return;
        }
        uint64_t key = PackName(name);
        size_t i = NameHash(key);
        while (slots[i].key != 0) {
            if (slots[i].key == key) {
                ++duplicates;
                return;
            }
            i = (i + 1) & (NameTableSize - 1);
        }
        slots[i] = NameSlot{key, static_cast<uint8_t>(kind), static_cast<int8_t>(value),
                            static_cast<uint8_t>(special)};
    }

    // A register table: its last name stands for any register of the class.
    constexpr void AddRegisters(const RegNameTable& names, int kind, bool withAny = true) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (i != AnyRegisterSlot) {
                Add(names[i], kind, static_cast<int>(i), SpNone);
            } else if (withAny) {
                Add(names[i], kind, AnyRegister, SpNone);
            }
        }
    }

    template <size_t N>
    constexpr void AddNumbered(const std::array<std::string_view, N>& names, int kind, int first) {
        for (size_t i = 0; i < N; ++i)
            Add(names[i], kind, first + static_cast<int>(i), SpNone);
    }

    template <size_t N>
    constexpr void AddTable(const std::array<std::string_view, N>& names, int kind,
                            NameSpecial special = SpNone) {
        for (size_t i = 0; i < N; ++i)
            Add(names[i], kind, static_cast<int>(i), special);
    }
};

// The names of 32-bit code, or with `wide` those of 64-bit code, where R8 is a register and no
// longer any byte register.
constexpr NameTable MakeNameTable(bool wide) {
    NameTable t;
    t.AddRegisters(RegNames8, TokByteReg, !wide);
    t.AddRegisters(RegNames16, TokWordReg);
    t.AddRegisters(RegNames32, TokDwordReg);
    t.AddTable(SegNames, TokSegReg);
    t.AddRegisters(FpuRegNames, TokFpuReg);
    t.AddRegisters(MmxRegNames, TokMmxReg);
    t.AddRegisters(CrNames, TokCtrlReg);
    t.AddRegisters(DrNames, TokDebugReg);
    t.AddRegisters(XmmRegNames, TokXmmReg);
    if (wide) {
        t.AddNumbered(RegNames64, TokQwordReg, 0);
        t.AddNumbered(HighRegNames32, TokDwordReg, 8);
        t.AddNumbered(HighRegNames16, TokWordReg, 8);
        t.AddNumbered(HighRegNames8, TokByteReg, 8);
        t.AddNumbered(HighRegNames8L, TokByteReg, 8);
        t.AddNumbered(HighXmmNames, TokXmmReg, 8);
        t.AddNumbered(RexByteNames, TokByteReg, RexByteRegister + 4);
        t.Add("CR8", TokCtrlReg, 8, SpNone);
        t.Add("RIP", TokKwRip, 0, SpNone);
        t.Add("REL", TokKwRel, 0, SpNone);
    }
    t.AddTable(SizeNames, TokSizeKw, SpPtrSuffix);
    for (const SizeSynonym& s : SizeSynonyms)
        t.Add(s.name, TokSizeKw, s.size, SpPtrSuffix);
    for (const NameDef& d : OtherNames)
        t.Add(d.name, d.kind, d.value, d.special);
    return t;
}

constexpr NameTable Names = MakeNameTable(false);
constexpr NameTable Names64 = MakeNameTable(true);
// Every name is distinct, so the order of the lists never decides between two of them.
static_assert(Names.duplicates == 0 && Names64.duplicates == 0, "a name is defined twice");
static_assert(Names.tooLong == 0 && Names64.tooLong == 0, "a name is longer than a lookup key");

inline const NameSlot* FindName(const NameTable& names, uint64_t key) {
    size_t i = NameHash(key);
    for (;;) {
        const NameSlot& s = names.slots[i];
        if (s.key == key)
            return &s;
        if (s.key == 0)
            return nullptr;
        i = (i + 1) & (NameTableSize - 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Sub-scanners. Each works on a local position, stores it back into `p` and returns the token
// kind; on an error it returns TokError with `error` set and `p` on the character where reading
// stopped.

int32_t Fail(AsmMessage& error, AsmMessage message) {
    error = message;
    return TokError;
}

// p stands on a decimal digit. 32-bit code takes numbers of up to 32 bits (sign-extended into
// value), 64-bit code numbers of up to 64 bits.
template <bool Wide>
int32_t ScanNumberOf(const char*& p, int64_t& value, AsmMessage& error) {
    constexpr bool wide = Wide;
    bool prefixed = false;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        prefixed = true;
    }
    // Both accumulators go on past the width only to note that they did: a number that does not
    // fit is an error, never a smaller one. A float's digits may be many.
    constexpr uint64_t limit = wide ? ~uint64_t(0) : 0xFFFFFFFFu;
    constexpr AsmMessage tooWide = wide ? MsgNumberTooWide64 : MsgNumberTooWide;
    using Number = std::conditional_t<Wide, uint64_t, uint32_t>;
    Number hex = 0;
    Number dec = 0;
    bool hexWide = false;
    bool decWide = false;
    bool hexLetter = false;
    const char* start = p;
    for (;; ++p) {
        char c = *p;
        if (Is(c, CcDigit)) {
            hexWide = hexWide || hex > (limit >> 4);
            hex = hex * 16 + Number(c - '0');
            if constexpr (Wide) {
                decWide = decWide || __builtin_mul_overflow(dec, Number(10), &dec) ||
                          __builtin_add_overflow(dec, Number(c - '0'), &dec);
            } else {
                const uint64_t wider = uint64_t(dec) * 10 + uint64_t(c - '0');
                decWide = decWide || wider > 0xFFFFFFFFu;
                dec = static_cast<uint32_t>(wider);
            }
        } else if (Is(c, CcHexLetter)) {
            hexWide = hexWide || hex > (limit >> 4);
            hex = hex * 16 + Number(UpperAscii(c) - 'A' + 10);
            hexLetter = true;
        } else {
            break;
        }
    }
    if (p == start)
        return Fail(error, MsgHexDigitsExpected);
    if (*p == 'h' || *p == 'H') {
        if (prefixed)
            return Fail(error, MsgMixedHexForms);
        if (hexWide)
            return Fail(error, tooWide);
        value = wide ? static_cast<int64_t>(hex) : static_cast<int32_t>(hex);
        p = SkipBlanks(p + 1);
        return TokInteger;
    }
    if (*p == '.') {
        if (prefixed || hexLetter)
            return Fail(error, MsgNotDecimal);
        ++p;
        if (!Is(*p, CcDigit) && *p != 'e' && *p != 'E') {
            if (decWide)
                return Fail(error, tooWide);
            value = wide ? static_cast<int64_t>(dec) : static_cast<int32_t>(dec);
            p = SkipBlanks(p);
            return TokDecimal;
        }
        while (Is(*p, CcDigit))
            ++p;
        if (*p == 'e' || *p == 'E') {
            ++p;
            if (*p == '-')
                ++p;
            if (!Is(*p, CcDigit))
                return Fail(error, MsgInvalidExponent);
            while (Is(*p, CcDigit))
                ++p;
        }
        value = 0;
        return TokFloat; // blanks after it stay
    }
    if (hexWide)
        return Fail(error, tooWide);
    value = wide ? static_cast<int64_t>(hex) : static_cast<int32_t>(hex);
    p = SkipBlanks(p);
    return TokInteger;
}

int32_t ScanNumber(const char*& p, int64_t& value, AsmMessage& error, bool wide) {
    return wide ? ScanNumberOf<true>(p, value, error) : ScanNumberOf<false>(p, value, error);
}

// p stands on the opening apostrophe.
int32_t ScanCharConst(const char*& p, int64_t& value, AsmMessage& error) {
    const char* q = p + 1;
    if (*q == '\0') {
        p = q;
        return Fail(error, MsgUnterminatedCharConst);
    }
    if (*q == '\'') {
        p = q;
        return Fail(error, MsgEmptyCharConst);
    }
    if (*q == '\\') {
        ++q;
        if (*q == '\0') {
            p = q;
            return Fail(error, MsgUnterminatedCharConst);
        }
    }
    char c = *q++;
    if (*q != '\'') {
        p = q;
        return Fail(error, MsgUnterminatedCharConst);
    }
    value = SignedByte(c);
    p = SkipBlanks(q + 1);
    return TokInteger;
}

// p stands on the first non-blank character after "ST".
int32_t ScanStIndex(const char*& p, int64_t& value, AsmMessage& error) {
    if (*p != '(') {
        value = 0;
        return TokFpuReg;
    }
    p = SkipBlanks(p + 1);
    int32_t kind = TokError;
    int64_t index = 0;
    if (Is(*p, CcDigit))
        kind = ScanNumber(p, index, error, false);
    else if (*p == '\'')
        kind = ScanCharConst(p, index, error);
    // A malformed number inside the parentheses is reported as a bad index too.
    if ((kind != TokInteger && kind != TokDecimal) || static_cast<uint64_t>(index) > 7)
        return Fail(error, MsgFpuIndex);
    p = SkipBlanks(p);
    if (*p != ')')
        return Fail(error, MsgClosingParenthesis);
    ++p; // blanks after ")" stay
    value = index;
    return TokFpuReg;
}

// p stands on "LOCAL" or "ARG" followed by ".", at the point.
int32_t ScanSlot(const char*& p, int32_t kind, int64_t& value, AsmMessage& error) {
    p = SkipBlanks(p + 1);
    if (!Is(*p, CcDigit))
        return Fail(error, MsgIntegerExpected);
    uint32_t n = 0;
    while (Is(*p, CcDigit))
        n = n * 10 + uint32_t(*p++ - '0');
    value = static_cast<int32_t>(n); // blanks after the number stay
    return kind;
}

// p stands on the first identifier character; `length` becomes the characters read.
int32_t ScanIdentifier(const char*& p, int mode, int64_t& value, int32_t& length, AsmMessage& error,
                       const NameTable& names) {
    const char* const start = p;
    uint64_t key = 0;
    // The first characters make the key; most identifiers end within them, so the loop that
    // watches the length limit runs only for longer ones.
    for (int shift = 0; shift < 8 * MaxKeyLength; shift += 8, ++p) {
        const uint8_t upper = IdentUpper[static_cast<unsigned char>(*p)];
        if (upper == 0)
            break;
        key |= uint64_t(upper) << shift;
    }
    for (; IdentUpper[static_cast<unsigned char>(*p)] != 0; ++p) {
        if (p - start == MaxIdentifierLength) {
            length = MaxIdentifierLength;
            return Fail(error, MsgTooLongIdentifier);
        }
    }
    length = static_cast<int32_t>(p - start);
    p = SkipBlanks(p);

    const NameSlot* name = length <= MaxKeyLength ? FindName(names, key) : nullptr;
    if (name != nullptr) {
        switch (name->special) {
        case SpNone:
            value = name->value;
            return name->kind;
        case SpStIndex:
            return ScanStIndex(p, value, error);
        case SpPtrSuffix:
            value = name->value;
            if ((p[0] == 'P' || p[0] == 'p') && (p[1] == 'T' || p[1] == 't') &&
                (p[2] == 'R' || p[2] == 'r') && !Is(p[3], CcIdent))
                p = SkipBlanks(p + 3);
            return name->kind;
        case SpSlot:
            if (*p == '.')
                return ScanSlot(p, name->kind, value, error);
            break; // without the point it is an ordinary identifier
        }
    }
    if (mode == 0)
        return Fail(error, MsgUnknownIdentifier);
    value = length;
    return TokName;
}

// p stands on a character that starts no identifier, number or character constant.
int32_t ScanPunctuation(const char*& p, int64_t& value, AsmMessage& error) {
    char c = p[0];
    char next = p[1]; // p[0] is not the terminator, so p[1] is readable
    switch (c) {
    case '|':
    case '&':
    case '=':
    case '>':
        if (next == c || (c == '>' && next == '=')) {
            value = (c << 8) | next;
            p += 2;
            return TokPunct;
        }
        break;
    case '!':
        if (next == '=') {
            value = ('!' << 8) | '=';
            p += 2;
            return TokPunct;
        }
        break;
    case '<':
        if (next == '<' || next == '=') {
            value = ('<' << 8) | next;
            p += 2;
            return TokPunct;
        }
        if (next == '&') {
            ++p;
            return Fail(error, MsgSyntaxError);
        }
        break;
    case ']': {
        // "][" joins two bracketed parts of one address: '[EAX][EBX]' reads as '[EAX+EBX]'.
        const char* q = SkipBlanks(p + 1);
        if (*q == '[') {
            value = '+';
            p = q + 1;
            return TokPunct;
        }
        break;
    }
    default:
        break;
    }
    value = SignedByte(c);
    ++p;
    return TokPunct;
}

// Whether an identifier read with mode 0 is a name the resolver may know.
inline bool IsResolvable(int32_t kind, AsmMessage error) {
    return (kind == TokError && error == MsgUnknownIdentifier) ||
           (kind >= TokKwSigned && kind <= TokKwMsg);
}

} // namespace

int32_t Scanner::Resolve(int64_t& v) {
    uint64_t resolved = 0;
    if (!names->Resolve(Text(), resolved)) {
        error = MsgUndefinedLabel;
        return TokError;
    }
    v = Wrap(resolved);
    ++namesRead;
    return TokInteger;
}

void Scanner::Read(int mode) {
    const char* p = SkipBlanks(pos);
    start = p;
    textLength = 0;
    int64_t v = 0;
    int32_t k;
    char c = *p;
    if (c == '\0' || c == ';') {
        k = TokEnd; // p stays, so every further call gives TokEnd again
    } else if (Is(c, CcIdentStart)) {
        k = ScanIdentifier(p, mode, v, textLength, error, bits == AsmBits64 ? Names64 : Names);
        // A name glued to a non-ASCII letter is not the name written: the scanner's own
        // message stands rather than one about the ASCII part alone.
        const bool whole = static_cast<unsigned char>(start[textLength]) < 0x80;
        if (names != nullptr && mode == 0 && whole && IsResolvable(k, error))
            k = Resolve(v);
    } else if (Is(c, CcDigit)) {
        k = ScanNumber(p, v, error, bits == AsmBits64);
    } else if (c == '\'') {
        k = ScanCharConst(p, v, error);
    } else if (c == '$' && names != nullptr && mode == 0) {
        textLength = p[1] == '$' ? 2 : 1; // "$$": where the program starts
        p = SkipBlanks(p + textLength);   // blanks after it go, as after a number
        k = Resolve(v);
    } else if (c == '.' && names != nullptr && mode == 0 && Is(p[1], CcIdentStart)) {
        // A local label of a program: the point and a name.
        const char* e = p + 1;
        while (Is(*e, CcIdent))
            ++e;
        textLength = static_cast<int32_t>(e - p);
        p = SkipBlanks(e);
        k = Resolve(v);
    } else {
        k = ScanPunctuation(p, v, error);
    }
    pos = p;
    kind = k;
    value = k != TokError ? v : 0;
}

AsmNameKind ClassifyAsmName(const char* text, int bits) {
    Scanner s(text, nullptr, bits);
    s.Read(1);
    switch (s.kind) {
    case TokName:
        return AsmNameKind::Free;
    case TokKwSigned:
    case TokKwUnsigned:
    case TokKwChar:
    case TokKwFloat:
    case TokKwDouble:
    case TokKwFloat10:
    case TokKwString:
    case TokKwUnicode:
    case TokKwMsg:
        return AsmNameKind::TypeKeyword;
    case TokRep:
    case TokRepe:
    case TokRepne:
    case TokLock:
    case TokPrefixWord:
        return AsmNameKind::Prefix;
    default:
        return AsmNameKind::Reserved;
    }
}

size_t ReadAsmNumber(const char* text, uint32_t& value, AsmMessage* error) {
    Scanner s(text);
    s.Read(0);
    if (s.kind == TokError && s.error == MsgNumberTooWide && error != nullptr)
        *error = MsgNumberTooWide;
    if (s.kind != TokInteger && s.kind != TokDecimal)
        return 0;
    value = static_cast<uint32_t>(s.value);
    return static_cast<size_t>(s.pos - text);
}

size_t ReadAsmNumber64(const char* text, uint64_t& value, AsmMessage* error) {
    Scanner s(text, nullptr, AsmBits64);
    s.Read(0);
    if (s.kind == TokError && s.error == MsgNumberTooWide64 && error != nullptr)
        *error = MsgNumberTooWide64;
    if (s.kind != TokInteger && s.kind != TokDecimal)
        return 0;
    value = static_cast<uint64_t>(s.value);
    return static_cast<size_t>(s.pos - text);
}

} // namespace vexmora
