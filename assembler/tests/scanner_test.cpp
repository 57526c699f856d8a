/*
 * Tests a line scanner whose Read(mode) takes the next token from pos and sets kind, value, Text()
 * and, on TokError, error, leaving pos after what it took. ScanOne runs one Read on a fresh
 * Scanner and copies that state into a Token. ExpectTokens and ExpectErrors run tables of such
 * lines, each under a trace naming line and mode. The tests cover line ends, number notations,
 * character constants, registers, keywords and names, punctuation, state kept between reads, and
 * bounds on short lines. Mode 1 returns unknown identifiers as names, while mode 0 reports them as
 * errors.
 */
#include "names.h"
#include "scanner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

using namespace vexmora;

namespace {

// The scanner's public state after one read, copied so that it can be compared after the Scanner
// is gone.
struct Token {
    int32_t kind;
    int32_t value;
    std::string text;
    std::string error; // set only for TokError
    long consumed;     // characters of the line behind the position afterwards
};

// Each call builds its own Scanner, so cases never share a position. The value is compared as 32
// bits, which is why the tables write 80000000 as INT32_MIN and 0FFFFFFFF as -1.
Token ScanOne(const char* line, int mode) {
    Scanner s(line);
    s.Read(mode);
    // consumed counts blanks that the token skipped after itself: "10 \t," gives 4, the two digits
    // and two blanks, stopping at the comma.
    Token t{s.kind, static_cast<int32_t>(s.value), std::string(s.Text()), "",
            static_cast<long>(s.pos - line)};
    // The message is looked up only for errors, because error is not read on any other outcome.
    if (s.kind == TokError)
        t.error = AsmMessageString(s.error);
    return t;
}

// Used as the SCOPED_TRACE label, so a failure inside a table loop names the line and mode that
// caused it.
std::string Describe(const char* line, int mode) {
    return std::string("line '") + line + "' mode " + std::to_string(mode);
}

// One token read from the start of a line.
struct TokenCase {
    const char* line;
    int mode;
    int32_t kind;
    // Not compared when the scanner reports an error. For names the tables give the name's length,
    // as with "FFh" giving 3.
    int32_t value;
    long consumed;
};

void ExpectTokens(const std::vector<TokenCase>& cases) {
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(Describe(c.line, c.mode));
        Token t = ScanOne(c.line, c.mode);
        EXPECT_EQ(t.kind, c.kind);
        // On an unexpected error the message is printed in place of a value comparison, because
        // value carries nothing useful then.
        if (t.kind == TokError)
            ADD_FAILURE() << "error: " << t.error;
        else
            EXPECT_EQ(t.value, c.value);
        EXPECT_EQ(t.consumed, c.consumed);
    }
}

// One line whose first token is an error.
struct ErrorCase {
    const char* line;
    int mode;
    const char* message;
    long consumed; // where reading stopped
};

// Messages are compared as text through AsmMessageString. consumed shows where reading stopped, so
// "0x10h" gives 4, at the h.
void ExpectErrors(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(Describe(c.line, c.mode));
        Token t = ScanOne(c.line, c.mode);
        EXPECT_EQ(t.kind, TokError);
        EXPECT_EQ(t.error, c.message);
        EXPECT_EQ(t.consumed, c.consumed);
    }
}

TEST(ScannerEnd, EmptyBlankAndCommentLinesStayAtTheirEnd) {
    const char* lines[] = {"", "   ", "\t \t", "; comment", "  ;MOV EAX,1"};
    for (const char* line : lines) {
        SCOPED_TRACE(Describe(line, 0));
        Scanner s(line);
        // Comments are not skipped: for "  ;MOV EAX,1" the position stays at offset 2, on the
        // semicolon, after the leading blanks.
        const char* end = line + std::strspn(line, " \t");
        // Three reads, in modes 0, 1 and 0, check that the end is sticky and that value is cleared
        // each time.
        for (int i = 0; i < 3; ++i) {
            s.Read(i % 2);
            EXPECT_EQ(s.kind, TokEnd);
            EXPECT_EQ(s.value, 0);
            EXPECT_EQ(s.pos, end);
        }
    }
}

// Only space and tab count as blanks. Other control characters are one-character punctuation whose
// value is their own code.
TEST(ScannerEnd, OtherControlCharactersAreNotBlanks) {
    ExpectTokens({
        {"\r", 0, TokPunct, '\r', 1},
        {"\n", 0, TokPunct, '\n', 1},
        {"\v", 0, TokPunct, '\v', 1},
    });
}

// Bare digits are hexadecimal ("10" is 0x10, and "1E3" is 0x1E3 with no exponent). A trailing
// point makes a number decimal, and h or 0x also mean hex. Reading stops at a non-digit ("12G"
// consumes 2). Leading zeros do not count against the 32-bit width.
TEST(ScannerNumber, Notations) {
    ExpectTokens({
        {"10", 0, TokInteger, 0x10, 2},
        {"10 \t,", 0, TokInteger, 0x10, 4},
        {"10.", 0, TokDecimal, 10, 3},
        {"10. ,", 0, TokDecimal, 10, 4},
        {"10h", 0, TokInteger, 16, 3},
        {"10H ", 0, TokInteger, 16, 4},
        {"0x10", 0, TokInteger, 16, 4},
        {"0X10", 0, TokInteger, 16, 4},
        {"0xfF", 0, TokInteger, 255, 4},
        {"0FFh", 0, TokInteger, 255, 4},
        {"0ffh", 0, TokInteger, 255, 4},
        {"0FF", 0, TokInteger, 255, 3},
        {"1E3", 0, TokInteger, 0x1E3, 3},
        {"12G", 0, TokInteger, 0x12, 2},
        {"0", 0, TokInteger, 0, 1},
        {"0.", 0, TokDecimal, 0, 2},
        {"7FFFFFFF", 0, TokInteger, 0x7FFFFFFF, 8},
        {"80000000", 0, TokInteger, INT32_MIN, 8},
        {"0FFFFFFFF", 0, TokInteger, -1, 9},
        // Leading zeros are no digits too many.
        {"000000000FFFFFFFFh", 0, TokInteger, -1, 18},
        {"0x00000000ffffffff", 0, TokInteger, -1, 18},
        {"4294967295.", 0, TokDecimal, -1, 11},
        {"0004294967295.", 0, TokDecimal, -1, 14},
        // A float's digits are not counted.
        {"12345678901234567890.5", 0, TokFloat, 0, 22},
    });
}

// A float is digits, a point, then more digits or an exponent. Unlike integers it leaves trailing
// blanks unread: "1.5 " consumes 3 where "10 \t," consumes 4. A suffix F is not taken.
TEST(ScannerNumber, FloatingPointLeavesTheBlanksBehindIt) {
    ExpectTokens({
        {"1.5", 0, TokFloat, 0, 3},
        {"1.5 ", 0, TokFloat, 0, 3},
        {"1.E3", 0, TokFloat, 0, 4},
        {"1.e3", 0, TokFloat, 0, 4},
        {"1.5E-3", 0, TokFloat, 0, 6},
        {"3.14159,", 0, TokFloat, 0, 7},
        {"1.5F", 0, TokFloat, 0, 3},
    });
    // An exponent of 100 digits is accepted whole: 4 characters for "1.5E" plus 100 nines gives
    // 104, stopping at the blank.
    std::string hundred = "1.5E" + std::string(100, '9') + " X";
    ExpectTokens({{hundred.c_str(), 0, TokFloat, 0, 104}});
}

// consumed marks the failing spot. "0X " stops at 2, after the prefix. "1.5E+3" stops at 4, since
// a plus sign is not accepted, while "1.5E-" stops at 5, after the minus. An over-wide constant is
// read to its end before the error, as with 9 for "123456789".
TEST(ScannerNumber, Errors) {
    ExpectErrors({
        {"0x", 0, "Hexadecimal digits after 0x... expected", 2},
        {"0X ", 0, "Hexadecimal digits after 0x... expected", 2},
        {"0xG", 0, "Hexadecimal digits after 0x... expected", 2},
        {"0x10h", 0, "Please don't mix 0xXXXX and XXXXh forms", 4},
        {"1F.", 0, "Not a decimal number", 2},
        {"0x10.", 0, "Not a decimal number", 4},
        {"0x10.5", 0, "Not a decimal number", 4},
        {"1.5E", 0, "Invalid exponent", 4},
        {"1.5E+3", 0, "Invalid exponent", 4},
        {"1.5Ex", 0, "Invalid exponent", 4},
        {"1.5E-", 0, "Invalid exponent", 5},
        {"1.e", 0, "Invalid exponent", 3},
        // A number too wide for 32 bits is no smaller number.
        {"100000000", 0, "Constant does not fit 32 bits", 9},
        {"123456789", 0, "Constant does not fit 32 bits", 9},
        {"68732f2f0", 0, "Constant does not fit 32 bits", 9},
        {"100000000h", 0, "Constant does not fit 32 bits", 9},
        {"0x100000000", 0, "Constant does not fit 32 bits", 11},
        {"4294967296.", 0, "Constant does not fit 32 bits", 11},
        {"10000000000000001.", 0, "Constant does not fit 32 bits", 18},
    });
}

// The value is the character's code, sign-extended, so '\x80' gives -128. A backslash takes the
// next character as it stands: '\n' gives 110, the code of n, and '\0' gives 48.
TEST(ScannerCharConst, SingleCharacterBetweenApostrophes) {
    ExpectTokens({
        {"'A'", 0, TokInteger, 65, 3},
        {"'a' ,", 0, TokInteger, 97, 4},
        {"' '", 0, TokInteger, 32, 3},
        {"';'", 0, TokInteger, ';', 3},
        {"'\\''", 0, TokInteger, 39, 4},
        {"'\\\\'", 0, TokInteger, 92, 4},
        {"'\\n'", 0, TokInteger, 110, 4},
        {"'\\0'", 0, TokInteger, '0', 4},
        {"'\x80'", 0, TokInteger, -128, 3},
        {"'\xFF'", 0, TokInteger, -1, 3},
    });
}

// "'AB'" stops at 2, on the B, where the closing apostrophe was expected. In "'\\'" the escaped
// apostrophe is the character, so the closing one is missing at 3.
TEST(ScannerCharConst, Errors) {
    ExpectErrors({
        {"''", 0, "Empty character constant", 1},
        {"'", 0, "Unterminated character constant", 1},
        {"'A", 0, "Unterminated character constant", 2},
        {"'AB'", 0, "Unterminated character constant", 2},
        {"'\\", 0, "Unterminated character constant", 2},
        {"'\\'", 0, "Unterminated character constant", 3},
    });
}

// Every entry of each register table is checked by its index, in upper and lower case and in both
// modes. Segment names are checked in mode 0 only.
TEST(ScannerIdentifier, EveryNameOfTheNameTablesWithItsNumber) {
    struct Table {
        const RegNameTable& names;
        int32_t kind;
    };
    const Table tables[] = {
        {RegNames8, TokByteReg},  {RegNames16, TokWordReg}, {RegNames32, TokDwordReg},
        {FpuRegNames, TokFpuReg}, {MmxRegNames, TokMmxReg}, {CrNames, TokCtrlReg},
        {DrNames, TokDebugReg},
    };
    for (const Table& table : tables) {
        for (size_t i = 0; i < table.names.size(); ++i) {
            std::string upper(table.names[i]);
            std::string lower = upper;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const std::string& name : {upper, lower}) {
                for (int mode : {0, 1}) {
                    SCOPED_TRACE(Describe(name.c_str(), mode));
                    // The temporary line lives until the end of this statement, and ScanOne has
                    // copied the text out by then.
                    Token t = ScanOne((name + "  ,").c_str(), mode);
                    EXPECT_EQ(t.kind, table.kind);
                    // The entry at AnyRegisterSlot reads as AnyRegister, not as its index.
                    EXPECT_EQ(t.value,
                              i == AnyRegisterSlot ? AnyRegister : static_cast<int32_t>(i));
                    EXPECT_EQ(t.text, name);
                    // Two more than the name: the trailing blanks are consumed, and reading stops
                    // at the comma.
                    EXPECT_EQ(t.consumed, static_cast<long>(name.size() + 2));
                }
            }
        }
    }
    for (size_t i = 0; i < SegNames.size(); ++i) {
        std::string name(SegNames[i]);
        SCOPED_TRACE(name);
        Token t = ScanOne(name.c_str(), 0);
        EXPECT_EQ(t.kind, TokSegReg);
        EXPECT_EQ(t.value, static_cast<int32_t>(i));
    }
}

// Matching ignores case, but Text() returns the letters exactly as written.
TEST(ScannerIdentifier, LettersKeepTheirCaseInScanText) {
    for (const char* line : {"eax", "Eax", "EAX", "eAx"}) {
        SCOPED_TRACE(line);
        Token t = ScanOne(line, 0);
        EXPECT_EQ(t.kind, TokDwordReg);
        EXPECT_EQ(t.value, 0);
        EXPECT_EQ(t.text, line);
    }
}

// Jump keywords carry 1, 2, 4 and 8 for SHORT, LONG, NEAR and FAR. REPZ reads as REPE, REPNZ as
// REPNE, and CONST and OFFSET both read as TokAnyConst.
TEST(ScannerIdentifier, Keywords) {
    ExpectTokens({
        {"EIP", 0, TokKwEip, 0, 3},       {"SHORT", 0, TokJumpKw, 1, 5},
        {"long", 0, TokJumpKw, 2, 4},     {"NEAR ", 0, TokJumpKw, 4, 5},
        {"FAR", 0, TokJumpKw, 8, 3},      {"REP", 1, TokRep, 0, 3},
        {"REPE", 1, TokRepe, 0, 4},       {"REPZ", 1, TokRepe, 0, 4},
        {"REPNE", 1, TokRepne, 0, 5},     {"REPNZ", 1, TokRepne, 0, 5},
        {"LOCK ", 1, TokLock, 0, 5},      {"PTR", 0, TokKwPtr, 0, 3},
        {"CONST", 0, TokAnyConst, 0, 5},  {"offset", 0, TokAnyConst, 0, 6},
        {"SIGNED", 0, TokKwSigned, 0, 6}, {"UNSIGNED", 0, TokKwUnsigned, 0, 8},
        {"CHAR", 0, TokKwChar, 0, 4},     {"FLOAT", 0, TokKwFloat, 0, 5},
        {"DOUBLE", 0, TokKwDouble, 0, 6}, {"FLOAT10", 0, TokKwFloat10, 0, 7},
        {"STRING", 0, TokKwString, 0, 6}, {"UNICODE", 0, TokKwUnicode, 0, 7},
        {"MSG", 0, TokKwMsg, 0, 3},
    });
}

// Prefixes written as words. HINT stays a name: the instruction reader reads HINT-TAKEN.
TEST(ScannerIdentifier, PrefixWords) {
    // "hint-taken" gives the name "hint" with length 4, because the hyphen ends the identifier.
    ExpectTokens({
        {"xacquire", 1, TokPrefixWord, WordXacquire, 8},
        {"XRELEASE", 1, TokPrefixWord, WordXrelease, 8},
        {"bnd", 1, TokPrefixWord, WordBnd, 3},
        {"NoTrack", 1, TokPrefixWord, WordNotrack, 7},
        {"data16", 1, TokPrefixWord, WordData16, 6},
        {"o16", 1, TokPrefixWord, WordData16, 3},
        {"ADDR16", 1, TokPrefixWord, WordAddr16, 6},
        {"a16", 1, TokPrefixWord, WordAddr16, 3},
        {"ht", 1, TokPrefixWord, WordHintTaken, 2},
        {"HNT", 1, TokPrefixWord, WordHintNotTaken, 3},
        {"hint-taken", 1, TokName, 4, 4},
    });
}

// The value is the size in bytes, from BYTE 1 to TBYTE 10. A whole PTR after blanks is consumed
// too: "DWORD PTR [" gives 10, stopping at the bracket. Otherwise only DWORD and its blank are
// taken, which gives 6.
TEST(ScannerIdentifier, SizeKeywordTakesAFollowingPtr) {
    ExpectTokens({
        {"BYTE", 0, TokSizeKw, 1, 4},
        {"WORD [", 0, TokSizeKw, 2, 5},
        {"DWORD PTR [", 0, TokSizeKw, 4, 10},
        {"dword ptr[", 0, TokSizeKw, 4, 9},
        {"FWORD\tPtR \t[", 0, TokSizeKw, 6, 11},
        {"QWORD PTR", 0, TokSizeKw, 8, 9},
        {"TBYTE PTR", 0, TokSizeKw, 10, 9},
        // Only a whole identifier PTR belongs to the size keyword.
        {"DWORD PTRX", 0, TokSizeKw, 4, 6},
        {"DWORD PT", 0, TokSizeKw, 4, 6},
        {"DWORD PTR_", 0, TokSizeKw, 4, 6},
        {"DWORD PTR1", 0, TokSizeKw, 4, 6},
    });
}

// The index is read as a number with blanks allowed inside the parentheses, so hex, decimal and 0x
// forms all work. A bare ST is 0, and FPU stands for any register.
TEST(ScannerIdentifier, FpuRegisterWithIndexInParentheses) {
    ExpectTokens({
        {"ST", 0, TokFpuReg, 0, 2},
        {"ST ,", 0, TokFpuReg, 0, 3},
        {"st(3)", 0, TokFpuReg, 3, 5},
        {"ST ( 3 ) ,", 0, TokFpuReg, 3, 8},
        {"ST(7.)", 0, TokFpuReg, 7, 6},
        {"ST(0x7)", 0, TokFpuReg, 7, 7},
        {"ST(0)", 0, TokFpuReg, 0, 5},
        {"ST5", 0, TokFpuReg, 5, 3},
        {"FPU", 0, TokFpuReg, AnyRegister, 3},
    });
    // The stopping point shows how far the index was read: "ST(8)" stops at 4, after the digit,
    // and "ST(-1)" stops at 3, since a minus sign is not part of a number. "ST(3 ," stops at 5, on
    // the comma after the blank.
    ExpectErrors({
        {"ST(8)", 0, "FPU registers have indexes 0 to 7", 4},
        {"ST(X)", 0, "FPU registers have indexes 0 to 7", 3},
        {"ST()", 0, "FPU registers have indexes 0 to 7", 3},
        {"ST(", 0, "FPU registers have indexes 0 to 7", 3},
        {"ST(-1)", 0, "FPU registers have indexes 0 to 7", 3},
        {"ST(0FFFFFFFFh)", 0, "FPU registers have indexes 0 to 7", 13},
        {"ST(1.5)", 0, "FPU registers have indexes 0 to 7", 6},
        {"ST('A')", 0, "FPU registers have indexes 0 to 7", 6},
        {"ST(0x)", 0, "FPU registers have indexes 0 to 7", 5},
        {"ST(3", 0, "Closing parenthesis expected", 4},
        {"ST(3 ,", 0, "Closing parenthesis expected", 5},
    });
}

// The slot number after the point is decimal and ends at the first non-digit: "ARG.12AB" gives 12
// and consumes 6. Blanks are allowed around the point.
TEST(ScannerIdentifier, LocalAndArgSlots) {
    ExpectTokens({
        {"LOCAL.2", 0, TokLocalSlot, 2, 7},
        {"LOCAL . 10 ]", 0, TokLocalSlot, 10, 10},
        {"local.1]", 0, TokLocalSlot, 1, 7},
        {"ARG.3", 0, TokArgSlot, 3, 5},
        {"Arg.  0", 0, TokArgSlot, 0, 7},
        {"ARG.12AB", 0, TokArgSlot, 12, 6},
        {"LOCAL.4294967297", 0, TokLocalSlot, 1, 16},
        // Without the point they are ordinary names.
        {"LOCAL", 1, TokName, 5, 5},
        {"ARG ,", 1, TokName, 3, 4},
    });
    // Without a point, LOCAL in mode 0 is an unknown identifier. "ARG. " fails at 5, after the
    // blank.
    ExpectErrors({
        {"LOCAL.X", 0, "Integer number expected", 6},
        {"ARG. ", 0, "Integer number expected", 5},
        {"LOCAL", 0, "Unknown identifier", 5},
    });
}

// An identifier is matched only as a whole, so "EAXX" is no register. "FFh" starts with a letter
// and so is a name, not a number. In mode 0 all of these are errors.
TEST(ScannerIdentifier, UnknownNamesDependOnMode) {
    ExpectTokens({
        {"FFh", 1, TokName, 3, 3},
        {"MOV EAX", 1, TokName, 3, 4},
        {"_x@1", 1, TokName, 4, 4},
        {"@", 1, TokName, 1, 1},
        {"EAXX", 1, TokName, 4, 4},
        {"REPNZX", 1, TokName, 6, 6},
        {"UNSIGNEDX", 1, TokName, 9, 9},
    });
    ExpectErrors({
        {"FFh", 0, "Unknown identifier", 3},
        {"MOV EAX", 0, "Unknown identifier", 4},
        {"EAXX", 0, "Unknown identifier", 4},
    });
    Token t = ScanOne("mOv ", 1);
    EXPECT_EQ(t.text, "mOv");
}

// 255 characters is the longest name. The value is that length, and consumed is 256 with the
// blank. Any longer name fails at offset 255, whatever its full length.
TEST(ScannerIdentifier, LengthLimit) {
    std::string max(255, 'A');
    Token t = ScanOne((max + " X").c_str(), 1);
    EXPECT_EQ(t.kind, TokName);
    EXPECT_EQ(t.value, 255);
    EXPECT_EQ(t.text, max);
    EXPECT_EQ(t.consumed, 256);

    std::string tooLong(256, 'a');
    ExpectErrors({{tooLong.c_str(), 1, "Too long identifier", 255}});
    std::string wayTooLong(1000, 'a');
    ExpectErrors({{wayTooLong.c_str(), 0, "Too long identifier", 255}});
}

// A two-character operator packs the first character into the high byte: "!=" is 0x21 * 256 + 0x3D
// = 0x213D. Other pairs, such as "<>", give only the first character. Bytes above 0x7F are
// sign-extended, so 0xE9 gives -23. Punctuation does not consume the blanks after it.
TEST(ScannerPunctuation, SingleAndTwoCharacterTokens) {
    ExpectTokens({
        {"+", 0, TokPunct, '+', 1},         {", EAX", 0, TokPunct, ',', 1},
        {"[ EAX", 0, TokPunct, '[', 1},     {"||", 0, TokPunct, 0x7C7C, 2},
        {"&&", 0, TokPunct, 0x2626, 2},     {"==", 0, TokPunct, 0x3D3D, 2},
        {"!=", 0, TokPunct, 0x213D, 2},     {"<=", 0, TokPunct, 0x3C3D, 2},
        {">=", 0, TokPunct, 0x3E3D, 2},     {"<<", 0, TokPunct, 0x3C3C, 2},
        {">> ", 0, TokPunct, 0x3E3E, 2},    {"<", 0, TokPunct, '<', 1},
        {"< &", 0, TokPunct, '<', 1},       {"<>", 0, TokPunct, '<', 1},
        {"=>", 0, TokPunct, '=', 1},        {"|&", 0, TokPunct, '|', 1},
        {"!", 0, TokPunct, '!', 1},         {"\x80", 0, TokPunct, -128, 1},
        {"\xE9t\xE9", 0, TokPunct, -23, 1}, {"\xFF", 0, TokPunct, -1, 1},
        {"\x01", 0, TokPunct, 1, 1},
    });
    ExpectErrors({{"<&", 0, "Syntax error", 1}});
}

// "]" followed, after any blanks, by "[" reads as one '+': "] \t[ EBX" consumes 4 and stops before
// the blank after the bracket. A lone "]" stays as it is.
TEST(ScannerPunctuation, ClosingThenOpeningBracketReadsAsPlus) {
    ExpectTokens({
        {"][", 0, TokPunct, '+', 2},
        {"] \t[ EBX", 0, TokPunct, '+', 4},
        {"]", 0, TokPunct, ']', 1},
        {"] ,", 0, TokPunct, ']', 1},
        {"] ]", 0, TokPunct, ']', 1},
    });
}

// A read that yields no identifier leaves Text() empty rather than keeping the previous name, and
// the end of the line clears value.
TEST(ScannerState, ValueAndTextAreResetByEveryCall) {
    Scanner s("EDX 5");
    s.Read(0);
    ASSERT_EQ(s.kind, TokDwordReg);
    EXPECT_EQ(s.Text(), "EDX");
    s.Read(0);
    EXPECT_EQ(s.kind, TokInteger);
    EXPECT_EQ(s.Text(), "");
    s.Read(0);
    EXPECT_EQ(s.kind, TokEnd);
    EXPECT_EQ(s.value, 0);
}

// A copied Scanner restores both the position and the last token, so reads can be tried out and
// undone.
TEST(ScannerState, RestoringACopyUndoesReads) {
    const char* line = "MOV EAX,[ESI][EDI*4+10.]";
    Scanner s(line);
    s.Read(1);
    const Scanner saved = s;
    s.Read(0);
    ASSERT_EQ(s.kind, TokDwordReg);
    s.Read(0);
    s = saved;
    EXPECT_EQ(s.kind, TokName);
    EXPECT_EQ(s.Text(), "MOV");
    s.Read(0);
    EXPECT_EQ(s.kind, TokDwordReg);
    // 7 is "MOV " plus "EAX", stopping at the comma.
    EXPECT_EQ(s.pos - line, 7);
}

TEST(ScannerState, TokenSequenceOfALine) {
    struct Expected {
        int32_t kind;
        int32_t value;
    };
    const Expected expected[] = {
        {TokLock, 0},    {TokRep, 0},       {TokName, 4},     {TokSizeKw, 2},   {TokSegReg, SegES},
        {TokPunct, ':'}, {TokPunct, '['},   {TokDwordReg, 7}, {TokPunct, '+'},  {TokDwordReg, 6},
        {TokPunct, '*'}, {TokInteger, 4},   {TokPunct, '-'},  {TokDecimal, 10}, {TokPunct, ']'},
        {TokPunct, ','}, {TokInteger, 'x'}, {TokEnd, 0},      {TokEnd, 0},
    };
    // The comment after the semicolon ends the line, and the end then repeats.
    Scanner s("lock rep STOS word ptr es:[edi][esi*4-10.],'x' ; tail");
    int mode = 1;
    for (const Expected& e : expected) {
        s.Read(mode);
        // Mode 1 is used until the first name, the mnemonic, and mode 0 after it, so the operands
        // are read as registers and keywords.
        mode = s.kind == TokName ? 0 : mode;
        EXPECT_EQ(s.kind, e.kind);
        EXPECT_EQ(s.value, e.value);
    }
}

// The scanner must never look past the terminator, whatever the line: walk every short tail
// over an alphabet of the characters that steer it, behind prefixes that reach its deeper states,
// to the end of the line or the first error.
TEST(ScannerRobustness, NeverReadsPastTheEndOfShortLines) {
    const std::string alphabet = " \t;'\\()[].0xXhHeE-+<&|=!>1F9ASTPRLOCAG_@,\x80\xFF";
    std::vector<std::string> tails{""};
    // Each pass appends every alphabet character to each tail of the previous length, using
    // [begin, end) as the window, so the tails cover all strings of length 0 to 3.
    for (size_t begin = 0, length = 1; length <= 3; ++length) {
        size_t end = tails.size();
        for (size_t i = begin; i < end; ++i)
            for (char c : alphabet)
                tails.push_back(tails[i] + c);
        begin = end;
    }
    // Each prefix leaves the scanner partway into a construct: an index in parentheses, a slot
    // number, an exponent, or the lookahead for PTR.
    const char* prefixes[] = {"", "ST(", "ST( ", "LOCAL.", "1.5E", "DWORD P"};
    for (const char* prefix : prefixes) {
        for (const std::string& tail : tails) {
            std::string s = prefix + tail;
            // A heap copy of exactly the line and its terminator lets a sanitizer see overreads.
            std::vector<char> buffer(s.begin(), s.end());
            buffer.push_back('\0');
            const char* first = buffer.data();
            const char* last = first + s.size();
            for (int mode : {0, 1}) {
                Scanner scan(first);
                // Eight reads is enough to reach the end or an error on these short lines. The
                // loop stops early on either one.
                for (int steps = 0; steps < 8; ++steps) {
                    scan.Read(mode);
                    // The position must stay between the start of the buffer and its terminator
                    // after every read.
                    ASSERT_TRUE(scan.pos >= first && scan.pos <= last) << s;
                    if (scan.kind == TokEnd || scan.kind == TokError)
                        break;
                }
            }
        }
    }
}

} // namespace
