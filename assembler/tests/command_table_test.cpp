/*
 * Checks the command table and the mnemonic matcher from outside. Sample rows are compared field
 * by field against plain numbers, and every row up to the all-zero terminator is walked for its
 * mask, operand-code and size-bit rules. Each row is also fed its own names back through
 * MatchMnemonic. RowsAnswering repeats the assembler's first-fit walk, so the order of matching
 * rows and a few rows' operand places can be pinned. MatchMnemonic is driven on made-up rows to
 * fix how '&', '$', '*', ':' and ',' in a field are read, and the name tables' default segments
 * and size words are checked last.
 */
#include "ascii.h"
#include "command_table.h"
#include "names.h"
#include "operand_code.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace vexmora;

namespace {

// Rows are numbered from 1, as the test messages and case lists give them, so row n is
// CommandTable[n - 1]. Row(1) is the NOP row of SampleRows.
const CommandEntry& Row(int number) {
    return CommandTable[number - 1];
}

// A null mnemonics pointer reads as an empty view, so the terminator and the invariant checks can
// compare and test the field without dereferencing null.
std::string_view Field(const CommandEntry& row) {
    return row.mnemonics ? std::string_view(row.mnemonics) : std::string_view();
}

// For a repeat row, the fixed bytes run one further than opcodeLength. Row 145, "REP MOVS", has
// opcodeLength 1 but fixes bytes 0 and 1 of 0x0000A4F3, so the invariant test counts one more
// opcode byte for it. "REP", "REPE" and "REPNE" all pass this check.
bool IsRepRow(const CommandEntry& row) {
    return Field(row).starts_with("REP");
}

// Byte 0 is the lowest byte, and the test treats it as the first opcode byte. In 0x0000A4F3, byte
// 0 is 0xF3 and byte 1 is 0xA4.
uint8_t ByteOf(uint32_t value, int index) {
    return static_cast<uint8_t>(value >> (8 * index));
}

// Numbers of the rows that answer to a typed mnemonic, in table order.
std::vector<int> RowsAnswering(std::string_view mnemonic) {
    std::vector<int> rows;
    // The walk stops at the first row with a zero fixedMask, which is the terminator; this is why
    // the invariant test forbids an empty mask in a real row. Numbers are pushed 1-based so they
    // read like Row's.
    for (int i = 0; CommandTable[i].fixedMask != 0; ++i) {
        if (MatchMnemonic(CommandTable[i], mnemonic).matches) {
            rows.push_back(i + 1);
        }
    }
    return rows;
}

struct SampleRow {
    int number; // 0 for the terminator
    uint32_t fixedMask;
    uint32_t fixedBits;
    int opcodeLength;
    int encodingFlags;
    int operand1, operand2, operand3;
    int groupType;
    const char* mnemonics;
};

// Written with plain numbers, as the rows read in the instruction set notation, so that a
// wrong constant name in the table shows up here.
const SampleRow SampleRows[] = {
    {1, 0x000000FF, 0x00000090, 1, 0, 0, 0, 0, 0x00, "NOP"},
    {10, 0x000038FC, 0x00000080, 1, 3, 12, 41, 0, 0x01, "ADD"},
    {20, 0x000000FF, 0x000000C3, 1, 0, 0x80, 0, 0, 0x80, "RETN,RET"},
    {21, 0x000000F0, 0x000000B0, 1, 8, 2, 41, 0, 0x00, "MOV"},
    {138, 0x000000FF, 0x0000008C, 1, 0x20, 68, 53, 0, 0x08, "MOV"},
    {145, 0x0000FEFF, 0x0000A4F3, 1, 1, 39, 38, 0x87, 0xB1, "REP MOVS"},
    {164, 0x000000FF, 0x000000E2, 1, 0, 50, 0x87, 0, 0x60, "$LOOP*"},
    {279, 0x00C0FFFF, 0x00C0220F, 2, 0, 55, 16, 0, 0x08, "MOV"},
    {505, 0x0000FFFF, 0x009E0F0F, 2, 0, 11, 19, 0, 0xE4, "PFADD"},
    {585, 0x0000F0FF, 0x0000400F, 2, 0, 1, 12, 0, 0x00, "CMOVCC"},
    {0, 0, 0, 0, 0, 0, 0, 0, 0x00, ""},
};

TEST(CommandTable, SampleRowsHaveEveryField) {
    for (const SampleRow& want : SampleRows) {
        // The terminator sits just past the last real row, at index CommandTableRows, while
        // numbered rows go through Row's 1-based lookup.
        const CommandEntry& row =
            want.number == 0 ? CommandTable[CommandTableRows] : Row(want.number);
        SCOPED_TRACE(want.number == 0 ? std::string("terminator")
                                      : "row " + std::to_string(want.number));
        EXPECT_EQ(row.fixedMask, want.fixedMask);
        EXPECT_EQ(row.fixedBits, want.fixedBits);
        EXPECT_EQ(row.opcodeLength, want.opcodeLength);
        EXPECT_EQ(row.encodingFlags, want.encodingFlags);
        EXPECT_EQ(row.operand1, want.operand1);
        EXPECT_EQ(row.operand2, want.operand2);
        EXPECT_EQ(row.operand3, want.operand3);
        EXPECT_EQ(row.groupType, want.groupType);
        // Field turns a null terminator name into an empty view, which compares equal to the
        // sample's empty string.
        EXPECT_EQ(Field(row), want.mnemonics);
    }
}

TEST(CommandTable, EveryRowKeepsTheInvariants) {
    // The count is checked against a fixed total after the loop, so a 3DNow! row gained, lost or
    // given the wrong group fails there.
    int threeDNowRows = 0;
    for (int number = 1; number <= CommandTableRows; ++number) {
        const CommandEntry& row = Row(number);
        SCOPED_TRACE("row " + std::to_string(number) + " " + std::string(Field(row)));

        // ASSERT ends the whole test at the first such row, because the other walks over the table
        // would already stop at it.
        ASSERT_NE(row.fixedMask, 0u) << "an empty mask ends every walk here";
        EXPECT_FALSE(Field(row).empty());

        const uint8_t codes[3] = {row.operand1, row.operand2, row.operand3};
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(codes[i] <= LastWrittenOperandCode ||
                        (codes[i] >= ArgImplRet && codes[i] <= ArgImplDest))
                << "operand " << i + 1 << " code " << int(codes[i]);
            // Once an operand is ArgNone, every later one must be too. A row coded {ArgDX,
            // ArgNone, ArgImplCount} fails at its third code.
            if (i > 0 && codes[i - 1] == ArgNone) {
                EXPECT_EQ(codes[i], ArgNone) << "operand codes must be left-aligned";
            }
        }

        // Only one byte may stand outside the mask. For 3DNow! rows it is byte 2 (bits 16-23) of
        // fixedBits, and for GroupImmSuffix rows it is byte 3. Row 505 has mask 0x0000FFFF and
        // bits 0x009E0F0F, so only its byte 2 lies outside. For every other group, all fixed bits
        // lie inside the mask.
        const bool is3DNow = (row.groupType & GroupMask) == Group3DNow;
        if (is3DNow) {
            ++threeDNowRows;
            EXPECT_EQ(ByteOf(row.fixedMask, 2), 0) << "the suffix byte is not part of the mask";
            EXPECT_NE(ByteOf(row.fixedBits, 2), 0) << "a 3DNow! row needs its suffix byte";
            EXPECT_EQ(row.fixedBits & ~row.fixedMask & ~0x00FF0000u, 0u);
        } else if ((row.groupType & GroupMask) == GroupImmSuffix) {
            EXPECT_EQ(ByteOf(row.fixedMask, 3), 0) << "the suffix byte is not part of the mask";
            EXPECT_EQ(row.fixedBits & ~row.fixedMask & ~0xFF000000u, 0u);
        } else {
            EXPECT_EQ(row.fixedBits & ~row.fixedMask, 0u) << "bits outside the mask";
        }

        // ASSERT keeps ByteOf's shifts inside the 32-bit word: with at most 3 opcode bytes plus a
        // repeat prefix, last stays at most 3.
        ASSERT_GE(row.opcodeLength, 1);
        ASSERT_LE(row.opcodeLength, 3);
        // last is the index of the final fixed opcode byte. Row 279 (opcodeLength 2) gives 1, and
        // row 145 (REP MOVS, opcodeLength 1) also gives 1 because of its prefix byte.
        const int last = row.opcodeLength - 1 + (IsRepRow(row) ? 1 : 0);
        for (int i = 0; i <= last; ++i) {
            EXPECT_NE(ByteOf(row.fixedMask, i), 0) << "opcode byte " << i << " left open";
        }
        // The byte right after the opcode may be open, or may fix only the ModRM reg field (0x38)
        // or mod field (0xC0). Row 10's mask 0x000038FC gives 0x38 behind its single opcode byte.
        // When last is 3, no byte follows inside the word, so 0 is taken.
        const uint8_t pattern = last + 1 < 4 ? ByteOf(row.fixedMask, last + 1) : 0;
        EXPECT_TRUE(pattern == 0 || pattern == 0x38 || pattern == 0xC0)
            << "behind the opcode only a ModRM pattern may follow";

        const uint8_t lastMask = ByteOf(row.fixedMask, last);
        // Only rows numbered past CommandTableBaseRows may set bits of FlagPrefixMask.
        if (number <= CommandTableBaseRows) {
            EXPECT_EQ(row.encodingFlags & FlagPrefixMask, 0) << "mandatory prefixes are new";
        }
        // Prefix bits are stripped first, so any prefix may combine with the listed encodings, and
        // any other combination fails. For the size flags, the flag's own bits must be clear in
        // the last opcode byte's mask, so the encoder can set them; FlagSizeByName is left out of
        // that check.
        switch (row.encodingFlags & ~FlagPrefixMask) {
        case 0:
        case FlagWord16:
            break;
        case FlagW:
        case FlagW | FlagSizeByName:
        case FlagS:
        case FlagW | FlagS:
        case FlagW3:
            EXPECT_EQ(lastMask & row.encodingFlags & ~(FlagPrefixMask | FlagSizeByName), 0)
                << "the size bits must stay open";
            break;
        default:
            ADD_FAILURE() << "encodingFlags " << int(row.encodingFlags);
        }
    }
    // The total ties the group tags to the rows: a row given the 3DNow! group by mistake, or
    // losing it, changes the count.
    EXPECT_EQ(threeDNowRows, 24);

    // The terminator must be zero in mask, bits, length and first operand, with an empty or null
    // name, so both table walks and Field stop on it.
    const CommandEntry& end = CommandTable[CommandTableRows];
    EXPECT_EQ(end.fixedMask, 0u);
    EXPECT_EQ(end.fixedBits, 0u);
    EXPECT_EQ(end.opcodeLength, 0);
    EXPECT_EQ(end.operand1, 0);
    EXPECT_EQ(Field(end), "");
}

// Each row must answer to every name it spells out; a typo in a field would make the row
// unreachable without any other symptom.
TEST(CommandTable, EveryRowAnswersToItsOwnNames) {
    for (int number = 1; number <= CommandTableRows; ++number) {
        const CommandEntry& row = Row(number);
        const std::string field(Field(row));
        SCOPED_TRACE("row " + std::to_string(number) + " " + field);
        // A field that starts with '&' (operand-size variants) or '$' (address-size variants)
        // lists names split by ':'. Any other field lists synonyms split by ','.
        const bool variants = field[0] == '&' || field[0] == '$';
        const char separator = variants ? ':' : ',';
        std::string names = variants ? field.substr(1) : field;
        // start runs up to names.size() inclusive, so a trailing empty piece is still tried. After
        // the last piece, start becomes size + 1 and the loop ends. "RETN,RET" yields "RETN" and
        // then "RET".
        for (size_t start = 0; start <= names.size();) {
            size_t end = names.find(separator, start);
            if (end == std::string::npos) {
                end = names.size();
            }
            std::string name = names.substr(start, end - start);
            // Names are upper-cased first because the typed text is compared in upper case, as
            // "VxDCall" answering to "VXDCALL" shows.
            for (char& c : name) {
                c = UpperAscii(c);
            }
            // A '*' stands for a size letter and is tried as nothing, W and D. "$LOOP*E" is
            // therefore checked as LOOPE, LOOPWE and LOOPDE.
            const size_t star = name.find('*');
            if (star == std::string::npos) {
                EXPECT_TRUE(MatchMnemonic(row, name).matches) << name;
            } else {
                for (const char* size : {"", "W", "D"}) {
                    const std::string typed = name.substr(0, star) + size + name.substr(star + 1);
                    EXPECT_TRUE(MatchMnemonic(row, typed).matches) << typed;
                }
            }
            start = end + 1;
        }
    }
}

TEST(CommandTable, NothingAnswersToAnEmptyMnemonic) {
    // Neither the walk nor the terminator row may answer to anything. The terminator must reject
    // an empty text and real names alike.
    EXPECT_TRUE(RowsAnswering("").empty());
    for (const char* typed : {"", "NOP", "REP MOVS", "PUSHA"}) {
        EXPECT_FALSE(MatchMnemonic(CommandTable[CommandTableRows], typed).matches) << typed;
    }
}

// First fit decides the encoding: these rows must keep their order.
TEST(CommandTable, RowOrderPicksTheEncoding) {
    struct Case {
        const char* mnemonic;
        std::vector<int> rows;
    };
    const Case cases[] = {
        // C6/C7 /0 (15) before B8+r (21): 'MOV EAX,5' takes C7 C0.
        // 8C into memory or a 32-bit register (138) before 66 8C into a 16-bit one (1036).
        {"MOV", {2, 4, 15, 21, 22, 26, 138, 139, 279, 280, 281, 282, 646, 647, 1036}},
        // 02/03 (37) before 00/01 (55): 'ADD EAX,EBX' takes 03 C3.
        {"ADD", {10, 37, 55, 68}},
        // The mnemonic decides: 'INT 3' is CD 03, never CC.
        {"INT", {205}},
        {"INT3", {206}},
        {"RET", {20, 597}}, // C3 first; the count form came later
        {"RETN", {20, 30}},
        {"JCC", {582, 583}},
        {"LOOPE", {165}},
        {"LOOPZ", {576}},
        {"PINSRW", {490, 580, 813, 814}},                       // the MMX forms before the XMM ones
        {"MOVQ", {428, 429, 720, 721, 1181, 1182, 1183, 1184}}, // 64-bit code's GPR forms last
        {"JAE", {586, 588}},                                    // short before near
    };
    // RowsAnswering lists every accepting row in table order, so each expected list pins both the
    // set of rows and their order. A new row inserted ahead of a listed one changes which encoding
    // first fit picks.
    for (const Case& c : cases) {
        EXPECT_EQ(RowsAnswering(c.mnemonic), c.rows) << c.mnemonic;
    }
}

// Operand places the processor fixes: a swapped pair would still assemble, to the wrong
// instruction or for the wrong register.
TEST(CommandTable, StringAndMmxOperandsSitWhereTheProcessorReadsThem) {
    struct Case {
        int number;
        OperandCode operand1, operand2, operand3;
    };
    const Case cases[] = {
        {140, ArgStrSrc, ArgStrDst, ArgNone},      // CMPS [ESI],[EDI]
        {148, ArgStrSrc, ArgStrDst, ArgImplCount}, // REPE CMPS, same order
        {150, ArgStrSrc, ArgStrDst, ArgImplCount}, // REPNE CMPS
        {173, ArgDX, ArgStrSrc, ArgNone},          // OUTS DX,[ESI]
        {175, ArgDX, ArgStrSrc, ArgImplCount},     // REP OUTS DX,[ESI]
        {172, ArgStrDst, ArgDX, ArgNone},          // INS [EDI],DX
        {489, ArgReg32, ArgMmxInRm, ArgImm8},      // PEXTRW r32 in reg, mm in r/m
        {495, ArgReg32, ArgMmxInRm, ArgNone},      // PMOVMSKB, the same layout
    };
    for (const Case& c : cases) {
        const CommandEntry& row = Row(c.number);
        // The trace names the row's mnemonics, so a shifted table shows which row now sits at that
        // number.
        SCOPED_TRACE("row " + std::to_string(c.number) + " " + std::string(Field(row)));
        EXPECT_EQ(row.operand1, c.operand1);
        EXPECT_EQ(row.operand2, c.operand2);
        EXPECT_EQ(row.operand3, c.operand3);
    }
}

// operandSize and addressSize are in bytes and are compared only when matches is true. Plain
// fields and '$' fields leave operandSize at 0, meaning open.
struct MatchCase {
    const char* field;
    const char* typed;
    bool matches;
    int operandSize;
    int addressSize;
};

TEST(MatchMnemonic, PlainAndSizeVariantForms) {
    const MatchCase cases[] = {
        // Operand-size variants: "*" takes W or D, anything else is left and means 16 bits.
        {"&PUSHA*", "PUSHA", true, 2, 4},
        {"&PUSHA*", "PUSHAW", true, 2, 4},
        {"&PUSHA*", "PUSHAD", true, 4, 4},
        {"&PUSHA*", "PUSHAX", false, 0, 0},
        {"&PUSHA*", "PUSHADW", false, 0, 0},
        {"&PUSHA*", "PUSH", false, 0, 0},
        {"&CWD:CDQ", "CWD", true, 2, 4},
        {"&CWD:CDQ", "CDQ", true, 4, 4},
        {"&CWD:CDQ", "CWDE", false, 0, 0},
        {"&CBW:CWDE", "CWDE", true, 4, 4},
        {"&CBW:CWDE", "CBW", true, 2, 4},
        {"&CBW:CWDE", "CWD", false, 0, 0},
        {"&IRET*", "IRETD", true, 4, 4},
        // Address-size variants leave the operand size open; a plain name means 32 bits.
        {"$LOOP*", "LOOP", true, 0, 4},
        {"$LOOP*", "LOOPW", true, 0, 2},
        {"$LOOP*", "LOOPD", true, 0, 4},
        {"$LOOP*", "LOOPE", false, 0, 0},
        {"$LOOP*E", "LOOPE", true, 0, 4},
        {"$LOOP*E", "LOOPWE", true, 0, 2},
        {"$LOOP*E", "LOOPDE", true, 0, 4},
        {"$LOOP*E", "LOOPD", false, 0, 0},
        {"$LOOP*NE", "LOOPDNE", true, 0, 4},
        {"$LOOP*NE", "LOOPNE", true, 0, 4},
        {"$JCXZ:JECXZ", "JCXZ", true, 0, 2},
        {"$JCXZ:JECXZ", "JECXZ", true, 0, 4},
        {"$JCXZ:JECXZ", "JEC", false, 0, 0},
        // Plain synonyms: whole names only, any case in the field.
        {"JNZ,JNE", "JN", false, 0, 0},
        {"JNZ,JNE", "JNE", true, 0, 4},
        {"JNZ,JNE", "JNZ", true, 0, 4},
        {"JNZ,JNE", "JNZE", false, 0, 0},
        {"JNZ,JNE", "JNZ,JNE", false, 0, 0},
        {"VxDCall", "VXDCALL", true, 0, 4},
        {"RETN,RET", "RET", true, 0, 4},
        {"RETN,RET", "RETF", false, 0, 0},
        {"CMOVPE,CMOVP", "CMOVP", true, 0, 4},
        // Repeat rows answer to the prefixed text built by the matcher.
        {"REP MOVS", "REP MOVS", true, 0, 4},
        {"REP MOVS", "MOVS", false, 0, 0},
        {"REP MOVS", "REP MOVSB", false, 0, 0},
        {"REPE CMPSB", "REPE CMPSB", true, 0, 4},
        {"REPE CMPSB", "REPNE CMPSB", false, 0, 0},
        {"", "", false, 0, 0},
        {"NOP", "", false, 0, 0},
    };
    for (const MatchCase& c : cases) {
        // Each field is tried on a made-up row with mask 0xFF and length 1, so only the mnemonics
        // text decides the match.
        const CommandEntry row = {0xFF, 0, 1, 0, 0, 0, 0, 0, c.field};
        const MnemonicMatch got = MatchMnemonic(row, c.typed);
        SCOPED_TRACE(std::string(c.field) + " <- '" + c.typed + "'");
        EXPECT_EQ(got.matches, c.matches);
        if (c.matches) {
            EXPECT_EQ(got.operandSize, c.operandSize);
            EXPECT_EQ(got.addressSize, c.addressSize);
        }
    }
}

TEST(NameTables, DefaultSegmentAndSizeKeywords) {
    // ESP and EBP address the stack; every other base the data segment.
    const int expected[8] = {SegDS, SegDS, SegDS, SegDS, SegSS, SegSS, SegDS, SegDS};
    for (int reg = 0; reg < 8; ++reg) {
        EXPECT_EQ(DefaultSegment(reg), expected[reg]) << RegNames32[reg];
    }
    // SizeNames is indexed by a byte count; counts with no keyword, such as 3 or 5, are not
    // checked here.
    const std::pair<int, const char*> sizes[] = {{1, "BYTE"},  {2, "WORD"},  {4, "DWORD"},
                                                 {6, "FWORD"}, {8, "QWORD"}, {10, "TBYTE"}};
    for (const auto& [bytes, name] : sizes) {
        EXPECT_EQ(SizeNames[bytes], name);
    }
    // AnyRegisterSlot indexes the wildcard name "R32" in RegNames32.
    EXPECT_EQ(RegNames32[AnyRegisterSlot], "R32");
    EXPECT_EQ(SegNames[SegGS], "GS");
}

} // namespace
