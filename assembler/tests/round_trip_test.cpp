// Every row of the instruction table, assembled from representative lines and decoded by two
// independent decoders: the decoded length must be the code length and the decoded mnemonic the
// row's (up to synonyms); Zydis must also find the written operands where the line put them.
#include <gtest/gtest.h>

#include <Zydis/Zydis.h>
#include <distorm.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ascii.h"
#include "command_table.h"
#include "decoder_names.h"
#include "line_assembler.h"
#include "operand_code.h"

using namespace vexmora;

namespace {

constexpr uint32_t At = 0x400000;

std::string Upper(std::string text) {
    for (char& c : text) {
        c = UpperAscii(c);
    }
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// Every name a row answers to: its synonyms, or its size variants with the star as nothing, W
// or D.
std::vector<std::string> TypedNames(const CommandEntry& row) {
    const std::string field = Upper(row.mnemonics);
    if (field[0] != '&' && field[0] != '$') {
        return Split(field, ',');
    }
    std::vector<std::string> names;
    for (const std::string& alternative : Split(field.substr(1), ':')) {
        const size_t star = alternative.find('*');
        if (star == std::string::npos) {
            names.push_back(alternative);
            continue;
        }
        for (const char* letter : {"", "W", "D"}) {
            names.push_back(alternative.substr(0, star) + letter + alternative.substr(star + 1));
        }
    }
    return names;
}

// ---------------------------------------------------------------------------------------------
// Representative operands. Each written text comes with what a decoder must find for it.

struct Arg {
    enum Kind { Reg, Mem, Imm, Rel, Far, Hidden } kind;
    std::string text;
    std::string reg = {}; // Reg: the register as Zydis names it
    uint64_t value = 0;
    int bits = 0; // Imm: width compared
    // Operands the opcode implies (AL/AX/EAX, DX, CL, ST0, the 1 of a shift) may be shown in
    // another place or not shown at all (INSB): they are looked for among all operands.
    bool inPlace = true;
};

const char* const MemoryText = "[EBX+ESI*4+12]";
const char* const MemoryText64 = "[RBX+RSI*4+12]";

// The rows of 64-bit code alone are assembled and decoded as 64-bit code, the others as 32-bit.
int BitsOf(const CommandEntry& row) {
    return (row.modes & RowOnly64) ? 64 : 32;
}

Arg RegArg(const std::string& name, const std::string& zydisName = "") {
    return {Arg::Reg, name, zydisName.empty() ? Lower(name) : zydisName};
}
Arg Implied(Arg arg) {
    arg.inPlace = false;
    return arg;
}
Arg MemArg(const std::string& sizeKeyword, int bits = 32) {
    const std::string text = bits == 64 ? MemoryText64 : MemoryText;
    return {Arg::Mem, sizeKeyword.empty() ? text : sizeKeyword + " " + text};
}
Arg ImmArg(const std::string& text, uint64_t value, int bits) {
    return {Arg::Imm, text, {}, value, bits};
}

const char* General(int size, int number) {
    static const char* const names[4][8] = {
        {"AL", "CL", "DL", "BL", "AH", "CH", "DH", "BH"},
        {"AX", "CX", "DX", "BX", "SP", "BP", "SI", "DI"},
        {"EAX", "ECX", "EDX", "EBX", "ESP", "EBP", "ESI", "EDI"},
        {"RAX", "RCX", "RDX", "RBX", "RSP", "RBP", "RSI", "RDI"},
    };
    return names[size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3][number];
}

const char* SizeKeyword(int size) {
    return size == 1 ? "BYTE PTR" : size == 2 ? "WORD PTR" : size == 4 ? "DWORD PTR" : "QWORD PTR";
}

std::vector<Arg> OperandChoices(uint8_t code, int size, const CommandEntry& row);

// 64-bit code: the operands that differ from 32-bit code's, else those.
std::vector<Arg> OperandChoices64(uint8_t code, int size, const CommandEntry& row) {
    const bool wide32 = (row.modes & RowWide32) != 0;
    switch (code) {
    case ArgRm32:
        return wide32 ? std::vector<Arg>{MemArg("QWORD PTR", 64), RegArg("RDI")}
                      : std::vector<Arg>{MemArg("DWORD PTR", 64), RegArg("EDI")};
    case ArgReg32InRm:
        return {RegArg(wide32 ? "RSI" : "ESI")};
    case ArgRm:
    case ArgMemSized:
        return {MemArg(SizeKeyword(size), 64), RegArg(General(size, 7))};
    case ArgMem128:
        return {MemArg("XMMWORD PTR", 64)};
    case ArgStrSrc:
        return {{Arg::Hidden, std::string(SizeKeyword(size)) + " [RSI]"}};
    case ArgStrDst:
        return {{Arg::Hidden, std::string(SizeKeyword(size)) + " [RDI]"}};
    case ArgImm:
        return {size == 8 ? ImmArg("123456789ABCDEF0", 0x123456789ABCDEF0, 64)
                          : ImmArg("12345678", 0x12345678, 32)};
    case ArgImmLogic: // sign-extended into 64 bits
        return size == 8 ? std::vector<Arg>{ImmArg("-5", 0xFFFFFFFFFFFFFFFB, 64)}
                         : OperandChoices(code, size, row);
    case ArgMemAbs:
        return {{Arg::Mem, "[123456789ABCDEF0]"}};
    case ArgEAX: // an address in RAX, or data in EAX (MWAIT)
        return (row.modes & RowStack64) ? std::vector<Arg>{Implied(RegArg("RAX"))}
                                        : OperandChoices(code, size, row);
    case ArgMemAtEax:
        return {{Arg::Hidden, "[RAX]"}};
    default:
        return OperandChoices(code, size, row);
    }
}

std::vector<Arg> OperandChoices(uint8_t code, int size, const CommandEntry& row) {
    (void)row;
    switch (code) {
    case ArgReg:
        return {RegArg(General(size, 1))};
    case ArgRegLow:
        return {RegArg(General(size, 2))};
    case ArgReg32:
        return {RegArg("EBX")};
    case ArgAcc:
        return {Implied(RegArg(General(size, 0)))};
    case ArgAX:
        return {Implied(RegArg("AX"))};
    case ArgDX:
        return {Implied(RegArg("DX"))};
    case ArgCL:
        return {Implied(RegArg("CL"))};
    case ArgST0:
        return {Implied(RegArg("ST", "st0"))};
    case ArgSTi:
        return {RegArg("ST(3)", "st3")};
    case ArgMmx:
    case Arg3DNow:
        return {RegArg("MM2")};
    case ArgRm:
        return {MemArg(SizeKeyword(size)), RegArg(General(size, 7))};
    case ArgRm8:
        return {MemArg("BYTE PTR"), RegArg("BH")};
    case ArgRm16:
        return {MemArg("WORD PTR"), RegArg("DI")};
    case ArgRm32:
    case ArgJumpRm:
        return {MemArg("DWORD PTR"), RegArg("EDI")};
    case ArgReg32InRm:
        return {RegArg("ESI")};
    case ArgRegInRm:
        return {RegArg(General(size, 6))};
    case ArgSegStore:
        return {MemArg("WORD PTR"), RegArg("EDI")};
    case ArgMmxRm:
    case Arg3DNowRm:
        return {MemArg("QWORD PTR"), RegArg("MM5")};
    case ArgMmxInRm:
    case Arg3DNowInRm:
        return {RegArg("MM5")};
    case ArgMem:
    case ArgMemEnv:
    case ArgMemState:
    case ArgMemFxState:
        return {MemArg("")};
    case ArgMemFarPtr:
    case ArgMem6:
        return {MemArg("FWORD PTR")};
    case ArgMemFarJump:
        return {MemArg("FAR FWORD PTR")};
    case ArgMemBounds:
        return {MemArg(size == 2 ? "DWORD PTR" : "QWORD PTR")};
    case ArgMemI16:
    case ArgMemW16:
        return {MemArg("WORD PTR")};
    case ArgMemI32:
    case ArgMemF32:
        return {MemArg("DWORD PTR")};
    case ArgMemI64:
    case ArgMemF64:
        return {MemArg("QWORD PTR")};
    case ArgMemBcd:
    case ArgMemF80:
        return {MemArg("TBYTE PTR")};
    case ArgStrSrc:
        return {{Arg::Hidden, std::string(SizeKeyword(size)) + " [ESI]"}};
    case ArgStrDst:
        return {{Arg::Hidden, std::string(SizeKeyword(size)) + " [EDI]"}};
    case ArgXlat:
        return {{Arg::Hidden, "[EBX+AL]"}};
    case ArgImm:
    case ArgImmLogic: // a wide value, and a small one for the sign-extended form
        return {size == 1   ? ImmArg("12", 0x12, 8)
                : size == 2 ? ImmArg("1234", 0x1234, 16)
                            : ImmArg("12345678", 0x12345678, 32),
                ImmArg("-5", 0xFFFFFFFB, size * 8)};
    case ArgImmService:
        return {ImmArg("12345678", 0x12345678, 32)};
    case ArgImm8S:
        return {ImmArg("-5", 0xFB, 8)};
    case ArgOne:
        return {Implied(ImmArg("1", 1, 8))};
    case ArgCount8:
    case ArgImm8:
        return {ImmArg("7", 7, 8)};
    case ArgImm16:
        return {ImmArg("1234", 0x1234, 16)};
    case ArgMemAbs:
        return {{Arg::Mem, "[12345678]"}};
    case ArgJumpShort:
        return {{Arg::Rel, "400010", {}, 0x400010}};
    case ArgJumpNear:
        return {{Arg::Rel, "401000", {}, 0x401000}};
    case ArgJumpNear16:
        return {{Arg::Rel, "WORD 1000", {}, 0x1000}};
    case ArgMem512:
        return {MemArg("ZMMWORD PTR")};
    case ArgEAX:
        return {Implied(RegArg("EAX"))};
    case ArgECX:
        return {Implied(RegArg("ECX"))};
    case ArgEDX:
        return {Implied(RegArg("EDX"))};
    case ArgEBX: // MWAITX's timer: Zydis does not list it
        return {{Arg::Hidden, "EBX"}};
    case ArgRm16Op:
        return {MemArg("WORD PTR"), RegArg("DI")};
    case ArgMemFarPtr16:
        return {MemArg("DWORD PTR")};
    case ArgJumpRm16:
        return {MemArg("WORD PTR"), RegArg("DI")};
    case ArgMemAtEax:
        return {{Arg::Hidden, "[EAX]"}, {Arg::Hidden, "DWORD PTR [EAX]"}};
    case ArgJumpFar:
        return {{Arg::Far, "1234:12345678"}};
    case ArgSeg:
        return {RegArg("DS")};
    case ArgSegInOpcode:
        return {RegArg("ES"), RegArg("CS"), RegArg("SS"), RegArg("DS"), RegArg("FS"), RegArg("GS")};
    case ArgCr:
        return {RegArg("CR3")};
    case ArgDr:
        return {RegArg("DR7")};
    case ArgXmm:
        return {RegArg("XMM2")};
    case ArgXmmInRm:
        return {RegArg("XMM5")};
    case ArgXmmRm:
        return {MemArg("XMMWORD PTR"), RegArg("XMM5")};
    case ArgXmmRm64:
        return {MemArg("QWORD PTR"), RegArg("XMM5")};
    case ArgXmmRm32:
        return {MemArg("DWORD PTR"), RegArg("XMM5")};
    case ArgXmmRm16:
        return {MemArg("WORD PTR"), RegArg("XMM5")};
    case ArgMem128:
        return {MemArg("XMMWORD PTR")};
    case ArgMem8:
        return {MemArg("BYTE PTR")};
    case ArgXmm0:
        return {Implied(RegArg("XMM0"))};
    case ArgMemSized:
        return {MemArg(SizeKeyword(size))};
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Lines that reach a row: its code carries the row's fixed bits behind at most five prefixes (the
// last one the row's mandatory prefix, when it has one).

bool IsPrefix(uint8_t b) {
    return b == 0xF0 || b == 0x66 || b == 0x67 || b == 0x26 || b == 0x2E || b == 0x36 ||
           b == 0x3E || b == 0x64 || b == 0x65 || b == 0xF2 || b == 0xF3;
}

bool CarriesRow(const AsmModel& code, const CommandEntry& row, int bits) {
    // REX stands behind the other prefixes, also behind a REP row's repeat byte: without it the
    // row's bytes are whole again.
    AsmModel m = code;
    if (bits == 64) {
        int k = 0;
        while (k < m.codeLength && IsPrefix(m.codeBytes[k])) {
            ++k;
        }
        if (k < m.codeLength && (m.codeBytes[k] & 0xF0) == 0x40) {
            std::memmove(m.codeBytes + k, m.codeBytes + k + 1, m.codeLength - k - 1);
            --m.codeLength;
        }
    }
    const uint8_t mandatory = MandatoryPrefixByte(row.encodingFlags);
    for (int p = 0; p <= 5 && p < m.codeLength; ++p) {
        if (p > 0 && !IsPrefix(m.codeBytes[p - 1])) {
            return false;
        }
        if (mandatory != 0 && (p == 0 || m.codeBytes[p - 1] != mandatory)) {
            continue;
        }
        bool fits = true;
        for (int i = 0; i < 4 && fits; ++i) {
            const uint8_t mask = static_cast<uint8_t>(row.fixedMask >> (8 * i));
            const uint8_t bits = static_cast<uint8_t>(row.fixedBits >> (8 * i));
            if (mask == 0) {
                continue;
            }
            fits = p + i < m.codeLength && (m.codeBytes[p + i] & mask) == (bits & mask);
        }
        if (fits) {
            return true;
        }
    }
    return false;
}

struct Form {
    int row; // index into CommandTable
    std::string line;
    std::vector<Arg> args;
    int32_t skipMatches;
    int bits;
};

// For every name of the row, every operand size and every combination of representative
// operands: the lines that reach the row, with as many fitting rows skipped as it takes.
// bits: the mode, 0 for the row's own (BitsOf).
std::vector<Form> FormsOf(int rowIndex, int bits = 0) {
    const CommandEntry& row = CommandTable[rowIndex];
    const uint8_t codes[3] = {row.operand1, row.operand2, row.operand3};
    std::vector<Form> forms;
    std::set<std::string> seen;
    bits = bits != 0 ? bits : BitsOf(row);
    for (const std::string& name : TypedNames(row)) {
        for (const int size : {4, 2, 1, 8}) {
            if (size == 8 && bits != 64) {
                continue;
            }
            std::vector<std::vector<Arg>> lists;
            for (const uint8_t code : codes) {
                if (code == ArgNone || IsImplicitOperand(code)) {
                    break;
                }
                lists.push_back(bits == 64 ? OperandChoices64(code, size, row)
                                           : OperandChoices(code, size, row));
                if (bits == 64) { // addresses of 64-bit registers
                    for (Arg& arg : lists.back()) {
                        for (const auto& [from, to] :
                             {std::pair<std::string, std::string>{MemoryText, MemoryText64},
                              {"[ESI]", "[RSI]"},
                              {"[EDI]", "[RDI]"},
                              {"[EBX+AL]", "[RBX+AL]"}}) {
                            if (const size_t at = arg.text.find(from); at != std::string::npos) {
                                arg.text.replace(at, from.size(), to);
                            }
                        }
                    }
                }
            }
            std::vector<size_t> pick(lists.size(), 0);
            for (;;) {
                std::vector<Arg> args;
                std::string line = name;
                for (size_t i = 0; i < lists.size(); ++i) {
                    args.push_back(lists[i][pick[i]]);
                    line += (i == 0 ? " " : ",") + args.back().text;
                }
                for (int32_t skip = 0; skip < 8 && seen.insert(line).second; ++skip) {
                    AsmModel model;
                    char errorText[AsmErrorTextSize];
                    if (AssembleLine(line.c_str(), At, &model, skip, 0, errorText, bits) <= 0) {
                        break;
                    }
                    if (CarriesRow(model, row, bits)) {
                        forms.push_back({rowIndex, line, args, skip, bits});
                        break;
                    }
                    seen.erase(line);
                }
                size_t i = 0;
                while (i < lists.size() && ++pick[i] == lists[i].size()) {
                    pick[i++] = 0;
                }
                if (i == lists.size()) {
                    break;
                }
            }
        }
    }
    return forms;
}

// ---------------------------------------------------------------------------------------------
// The decoders.

struct Decoded {
    bool ok = false;
    int length = 0;
    std::string mnemonic;
};

Decoded DecodeWithDistorm(const AsmModel& m, int bits = 32) {
    _DecodedInst inst[4];
    unsigned int count = 0;
    distorm_decode(At, m.codeBytes, m.codeLength, bits == 64 ? Decode64Bits : Decode32Bits, inst, 4,
                   &count);
    if (count == 0) {
        return {};
    }
    return {
        true, static_cast<int>(inst[0].size),
        std::string(reinterpret_cast<const char*>(inst[0].mnemonic.p), inst[0].mnemonic.length)};
}

struct ZydisResult {
    Decoded decoded;
    ZydisDecodedInstruction instruction;
    ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
};

ZydisResult DecodeWithZydis(const AsmModel& m, int bits = 32) {
    static const ZydisDecoder decoder = [] {
        ZydisDecoder d;
        ZydisDecoderInit(&d, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
        return d;
    }();
    static const ZydisDecoder decoder64 = [] {
        ZydisDecoder d;
        ZydisDecoderInit(&d, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64);
        return d;
    }();
    ZydisResult r{};
    if (ZYAN_SUCCESS(ZydisDecoderDecodeFull(bits == 64 ? &decoder64 : &decoder, m.codeBytes,
                                            m.codeLength, &r.instruction, r.operands))) {
        std::string name = ZydisMnemonicGetString(r.instruction.mnemonic);
        // Zydis names the far return RET as well.
        if (r.instruction.mnemonic == ZYDIS_MNEMONIC_RET &&
            r.instruction.meta.branch_type == ZYDIS_BRANCH_TYPE_FAR) {
            name = "retf";
        }
        r.decoded = {true, r.instruction.length, name};
    }
    return r;
}

ZydisRegister ZydisRegisterNamed(const std::string& name) {
    for (int r = 0; r <= ZYDIS_REGISTER_MAX_VALUE; ++r) {
        const char* text = ZydisRegisterGetString(static_cast<ZydisRegister>(r));
        if (text && name == text) {
            return static_cast<ZydisRegister>(r);
        }
    }
    return ZYDIS_REGISTER_NONE;
}

// Rows whose general register operand the processor reads or writes at another width than
// written, by the table's own choice: MOV r/m,Sreg and SLDT/STR/SMSW get no 66 prefix for a
// 16-bit register (8C DF is MOV EDI,DS) and MOV Sreg,r/m reads 16 bits of any register named,
// PINSRW accepts the 16-bit name of its 32-bit source, LAR and LSL take the selector's
// 16-bit name where Zydis shows the 32-bit register,
// and ARPL, always 16-bit, accepts 32-bit names; MOVSXD into a 16-bit register reads 16 bits.
// Same register number, same bytes.
bool RegisterWidthIsFree(int row, int bits) {
    // 64-bit code: LAR and LSL read the selector of any register named, shown as 32-bit.
    if (bits == 64 && (row == 263 - 1 || row == 264 - 1)) {
        return true;
    }
    static const std::set<int> rows = {138 - 1,  139 - 1,  238 - 1, 272 - 1, 274 - 1,
                                       276 - 1,  490 - 1,  646 - 1, 647 - 1, 813 - 1,
                                       1125 - 1, 1126 - 1, 1160 - 1};
    return rows.count(row) != 0;
}

bool SameOperand(const Arg& arg, const Form& form, const ZydisResult& z,
                 const ZydisDecodedOperand& op) {
    switch (arg.kind) {
    case Arg::Reg: {
        if (op.type != ZYDIS_OPERAND_TYPE_REGISTER) {
            return false;
        }
        if (arg.reg == ZydisRegisterGetString(op.reg.value)) {
            return true;
        }
        const auto widest = [&form](ZydisRegister reg) {
            return ZydisRegisterGetLargestEnclosing(
                form.bits == 64 ? ZYDIS_MACHINE_MODE_LONG_64 : ZYDIS_MACHINE_MODE_LEGACY_32, reg);
        };
        // Implied registers of 64-bit code may be shown at either width (MWAIT EAX,ECX).
        const bool free =
            RegisterWidthIsFree(form.row, form.bits) || (form.bits == 64 && !arg.inPlace);
        return free && widest(op.reg.value) == widest(ZydisRegisterNamed(arg.reg));
    }
    case Arg::Mem:
        if (op.type != ZYDIS_OPERAND_TYPE_MEMORY) {
            return false;
        }
        if (arg.text == "[12345678]") {
            return op.mem.base == ZYDIS_REGISTER_NONE && op.mem.index == ZYDIS_REGISTER_NONE &&
                   static_cast<uint32_t>(op.mem.disp.value) == 0x12345678;
        }
        if (arg.text == "[123456789ABCDEF0]") {
            return op.mem.base == ZYDIS_REGISTER_NONE && op.mem.index == ZYDIS_REGISTER_NONE &&
                   static_cast<uint64_t>(op.mem.disp.value) == 0x123456789ABCDEF0;
        }
        if (form.bits == 64) {
            return op.mem.base == ZYDIS_REGISTER_RBX && op.mem.index == ZYDIS_REGISTER_RSI &&
                   op.mem.scale == 4 && op.mem.disp.value == 0x12;
        }
        return op.mem.base == ZYDIS_REGISTER_EBX && op.mem.index == ZYDIS_REGISTER_ESI &&
               op.mem.scale == 4 && op.mem.disp.value == 0x12;
    case Arg::Imm: {
        if (op.type != ZYDIS_OPERAND_TYPE_IMMEDIATE) {
            return false;
        }
        const uint64_t mask = arg.bits == 64 ? ~uint64_t{0} : (uint64_t{1} << arg.bits) - 1;
        return (op.imm.value.u & mask) == (arg.value & mask);
    }
    case Arg::Rel: {
        ZyanU64 target = 0;
        return op.type == ZYDIS_OPERAND_TYPE_IMMEDIATE && op.imm.is_relative &&
               ZYAN_SUCCESS(ZydisCalcAbsoluteAddress(&z.instruction, &op, At, &target)) &&
               target == arg.value;
    }
    case Arg::Far:
        return op.type == ZYDIS_OPERAND_TYPE_POINTER && op.ptr.segment == 0x1234 &&
               op.ptr.offset == 0x12345678;
    case Arg::Hidden:
        return true;
    }
    return false;
}

// The written operands, in order, among the operands Zydis shows (it may show more, such as
// the ST0 of 'FADD DWORD PTR [EAX]'); the ones the opcode implies anywhere among all operands.
bool OperandsAgree(const Form& form, const ZydisResult& z) {
    int next = 0;
    for (const Arg& arg : form.args) {
        if (arg.kind == Arg::Hidden) {
            continue;
        }
        if (!arg.inPlace) {
            bool found = false;
            for (int i = 0; i < z.instruction.operand_count && !found; ++i) {
                found = SameOperand(arg, form, z, z.operands[i]);
            }
            if (!found) {
                return false;
            }
            continue;
        }
        while (next < z.instruction.operand_count_visible &&
               !SameOperand(arg, form, z, z.operands[next])) {
            ++next;
        }
        if (next == z.instruction.operand_count_visible) {
            return false;
        }
        ++next;
    }
    return true;
}

std::string Hex(const AsmModel& m) {
    std::string text;
    char item[4];
    for (int i = 0; i < m.codeLength; ++i) {
        std::snprintf(item, sizeof item, "%02X ", m.codeBytes[i]);
        text += item;
    }
    return text;
}

constexpr int VxDCallRow = 581 - 1;

// Instructions newer than the diStorm we link: it shows their first byte as data. VMPTRLD it
// reads as RDRAND, whose register form shares its opcode.
bool DistormPredates(const CommandEntry& row) {
    static const std::set<std::string> names = {
        "ENDBR32",     "ENDBR64",    "RDTSCP",     "XTEST",     "RDPKRU",      "WRPKRU",
        "RDRAND",      "RDSEED",     "SHA1RNDS4",  "SHA1NEXTE", "SHA1MSG1",    "SHA1MSG2",
        "SHA256RNDS2", "SHA256MSG1", "SHA256MSG2", "ADCX",      "ADOX",        "XSAVEC",
        "XSAVES",      "XRSTORS",    "INCSSPD",    "RDSSPD",    "SAVEPREVSSP", "RSTORSSP",
        "WRSSD",       "WRUSSD",     "SETSSBSY",   "CLRSSBSY",  "MOVDIRI",     "MOVDIR64B",
        "ENQCMD",      "ENQCMDS",    "MONITORX",   "MWAITX",    "CLZERO",      "PREFETCHWT1",
        "VMPTRLD"};
    // Nor does it take 66 before CRC32's F2.
    return names.count(row.mnemonics) != 0 || row.operand2 == ArgRm16Op;
}

TEST(RoundTrip, EveryRowIsReachedByALine) {
    for (int r = 0; r < CommandTableRows; ++r) {
        EXPECT_FALSE(FormsOf(r).empty())
            << "row " << r + 1 << " \"" << CommandTable[r].mnemonics << "\"";
    }
}

// Every line, with long fields and with the compact ones, decodes to the code's length, the
// row's mnemonic and the operands written.
// The lines of row r in the mode `bits` (0: the row's own), with long fields and with the
// compact ones; returns how many codes were checked.
int CheckDecodes(int r, int bits) {
    int checked = 0;
    {
        const CommandEntry& row = CommandTable[r];
        std::set<std::string> names;
        for (const std::string& n : TypedNames(row)) {
            names.insert(Canonical(n));
            if (row.operand1 == ArgImplST1) { // FADD alone is FADDP ST(1),ST
                names.insert(Canonical(n + "P"));
            }
        }
        // A name for one immediate of a general form decodes as that form with the immediate.
        const bool suffixRow = (row.groupType & GroupMask) == GroupImmSuffix;
        if (suffixRow) {
            names = {Canonical("PCLMULQDQ")};
        }
        // MOVD of a 64-bit register or quadword is MOVQ.
        if (bits == 64 && names.count("MOVD")) {
            names.insert("MOVQ");
        }
        for (const Form& form : FormsOf(r, bits)) {
            for (const uint32_t compact : {0u, CompactDisplacement | CompactImmediate}) {
                AsmModel model;
                char errorText[AsmErrorTextSize];
                if (AssembleLine(form.line.c_str(), At, &model, form.skipMatches, compact,
                                 errorText, form.bits) <= 0) {
                    ADD_FAILURE() << form.line << ": " << errorText;
                    continue;
                }
                SCOPED_TRACE("row " + std::to_string(r + 1) + " \"" + row.mnemonics + "\" '" +
                             form.line + "' compact " + std::to_string(compact) + ": " +
                             Hex(model));
                const Decoded d = DecodeWithDistorm(model, form.bits);
                if (!DistormPredates(row)) {
                    EXPECT_EQ(d.length, model.codeLength) << "diStorm";
                    EXPECT_TRUE(names.count(Canonical(d.mnemonic))) << "diStorm: " << d.mnemonic;
                }
                const ZydisResult z = DecodeWithZydis(model, form.bits);
                if (!z.decoded.ok) {
                    ADD_FAILURE() << "Zydis does not decode it";
                    continue;
                }
                EXPECT_EQ(z.decoded.length, model.codeLength) << "Zydis";
                EXPECT_TRUE(names.count(Canonical(z.decoded.mnemonic)))
                    << "Zydis: " << z.decoded.mnemonic;
                EXPECT_TRUE(OperandsAgree(form, z)) << "Zydis operands differ";
                if (suffixRow) {
                    EXPECT_EQ(model.codeBytes[model.codeLength - 1], row.fixedBits >> 24);
                }
                ++checked;
            }
        }
    }
    return checked;
}

TEST(RoundTrip, EveryRowDecodesToItsOwnLengthMnemonicAndOperands) {
    int checked = 0;
    for (int r = 0; r < CommandTableRows; ++r) {
        if (r != VxDCallRow) {
            checked += CheckDecodes(r, 0);
        }
    }
    EXPECT_GT(checked, 1000);
}

// The rows of both modes in 64-bit code: their 32-bit and 64-bit operand forms, addresses of
// 64-bit registers, REX where the operands need it.
TEST(RoundTrip, EveryRowOfBothModesDecodesIn64BitCode) {
    int checked = 0;
    for (int r = 0; r < CommandTableRows; ++r) {
        if (r != VxDCallRow && !(CommandTable[r].modes & (RowNo64 | RowOnly64))) {
            checked += CheckDecodes(r, 64);
        }
    }
    EXPECT_GT(checked, 1000);
}

// VxDCall is INT 20 followed by the service number as data: decoders see a 2-byte INT 20.
TEST(RoundTrip, VxDCallIsInt20FollowedByTheServiceNumber) {
    AsmModel model;
    char errorText[AsmErrorTextSize];
    ASSERT_EQ(AssembleLine("VXDCALL 12345678", At, &model, 0, 0, errorText), 6);
    const ZydisResult z = DecodeWithZydis(model);
    ASSERT_TRUE(z.decoded.ok);
    EXPECT_EQ(z.decoded.length, 2);
    EXPECT_EQ(z.instruction.mnemonic, ZYDIS_MNEMONIC_INT);
    EXPECT_EQ(z.operands[0].imm.value.u, 0x20u);
    const Decoded d = DecodeWithDistorm(model);
    EXPECT_EQ(d.length, 2);
    EXPECT_EQ(d.mnemonic, "INT");
    EXPECT_EQ(model.codeBytes[2] | model.codeBytes[3] << 8 | model.codeBytes[4] << 16 |
                  model.codeBytes[5] << 24,
              0x12345678);
}

// Prefixes written as words, in the spellings the engines print and the assemblers take: the
// bytes (checked by hand against another assembler) and the prefix as Zydis reads it, with the
// whole code one instruction for both decoders.
TEST(RoundTrip, PrefixWordsAreThePrefixesTheDecodersRead) {
    struct Case {
        const char* line;
        const char* bytes;
        ZyanU64 attribute;
    };
    // clang-format off
    const Case cases[] = {
        {"XACQUIRE LOCK ADD DWORD PTR [EAX], ECX",      "F2 F0 01 08",          ZYDIS_ATTRIB_HAS_XACQUIRE},
        {"lock xacquire add dword ptr [eax], ecx",      "F2 F0 01 08",          ZYDIS_ATTRIB_HAS_XACQUIRE},
        {"xrelease lock add dword ptr [eax], ecx",      "F3 F0 01 08",          ZYDIS_ATTRIB_HAS_XRELEASE},
        {"xacquire lock cmpxchg dword ptr [eax], ecx",  "F2 F0 0F B1 08",       ZYDIS_ATTRIB_HAS_XACQUIRE},
        {"XACQUIRE XCHG DWORD PTR [EAX], ECX",          "F2 87 08",             ZYDIS_ATTRIB_HAS_XACQUIRE},
        {"xrelease xchg dword ptr [eax], ecx",          "F3 87 08",             ZYDIS_ATTRIB_HAS_XRELEASE},
        {"xrelease mov dword ptr [eax], 0x1",           "F3 C7 00 01 00 00 00", ZYDIS_ATTRIB_HAS_XRELEASE},
        {"xrelease mov byte ptr [eax], cl",             "F3 88 08",             ZYDIS_ATTRIB_HAS_XRELEASE},
        {"notrack call eax",                            "3E FF D0",             ZYDIS_ATTRIB_HAS_NOTRACK},
        {"notrack jmp dword ptr [eax]",                 "3E FF 20",             ZYDIS_ATTRIB_HAS_NOTRACK},
        {"bnd call eax",                                "F2 FF D0",             ZYDIS_ATTRIB_HAS_BND},
        {"BND JMP DWORD PTR [EAX]",                     "F2 FF 20",             ZYDIS_ATTRIB_HAS_BND},
        {"BND RET",                                     "F2 C3",                ZYDIS_ATTRIB_HAS_BND},
        {"bnd ret 0x4",                                 "F2 C2 04 00",          ZYDIS_ATTRIB_HAS_BND},
        {"BND CALL 400010",                             "F2 E8 0A 00 00 00",    ZYDIS_ATTRIB_HAS_BND},
        {"bnd jmp 400010",                              "F2 E9 0A 00 00 00",    ZYDIS_ATTRIB_HAS_BND},
        {"BND JE 400010",                               "F2 74 0D",             ZYDIS_ATTRIB_HAS_BND},
        {"bnd jz 0x401000",                             "F2 0F 84 F9 0F 00 00", ZYDIS_ATTRIB_HAS_BND},
        {"bnd notrack call eax",                        "3E F2 FF D0",          ZYDIS_ATTRIB_HAS_NOTRACK},
        {"ht je 400010",                                "3E 74 0D",             ZYDIS_ATTRIB_HAS_BRANCH_TAKEN},
        {"hint-taken jne 400010",                       "3E 75 0D",             ZYDIS_ATTRIB_HAS_BRANCH_TAKEN},
        {"hnt jz 0x401000",                             "2E 0F 84 F9 0F 00 00", ZYDIS_ATTRIB_HAS_BRANCH_NOT_TAKEN},
        {"HINT-NOT-TAKEN JB 400010",                    "2E 72 0D",             ZYDIS_ATTRIB_HAS_BRANCH_NOT_TAKEN},
        {"ds je 400010",                                "3E 74 0D",             ZYDIS_ATTRIB_HAS_BRANCH_TAKEN},
        {"cs je 400010",                                "2E 74 0D",             ZYDIS_ATTRIB_HAS_BRANCH_NOT_TAKEN},
        {"fs lodsb",                                    "64 AC",                ZYDIS_ATTRIB_HAS_SEGMENT_FS},
        {"es movsb",                                    "26 A4",                ZYDIS_ATTRIB_HAS_SEGMENT_ES},
        {"gs xlatb",                                    "65 D7",                ZYDIS_ATTRIB_HAS_SEGMENT_GS},
        {"ss mov eax, [eax]",                           "36 8B 00",             ZYDIS_ATTRIB_HAS_SEGMENT_SS},
        {"ds mov eax, [eax]",                           "3E 8B 00",             ZYDIS_ATTRIB_HAS_SEGMENT_DS},
        {"cs nop word ptr [eax+eax*1]",                 "2E 66 0F 1F 04 00",    ZYDIS_ATTRIB_HAS_SEGMENT_CS},
        {"fs rep movsb",                                "64 F3 A4",             ZYDIS_ATTRIB_HAS_SEGMENT_FS},
        {"rep fs movsb",                                "64 F3 A4",             ZYDIS_ATTRIB_HAS_REP},
        {"fs xacquire lock add dword ptr [eax], ecx",   "64 F2 F0 01 08",       ZYDIS_ATTRIB_HAS_SEGMENT_FS},
        {"data16 nop",                                  "66 90",                ZYDIS_ATTRIB_HAS_OPERANDSIZE},
        {"o16 lodsb",                                   "66 AC",                ZYDIS_ATTRIB_HAS_OPERANDSIZE},
        {"data16 mov eax, ebx",                         "66 8B C3",             ZYDIS_ATTRIB_HAS_OPERANDSIZE},
        {"addr16 lodsb",                                "67 AC",                ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
        {"a16 movsd",                                   "67 A5",                ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
        {"addr16 loop 400010",                          "67 E2 0D",             ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
        {"data16 addr16 lodsb",                         "67 66 AC",             ZYDIS_ATTRIB_HAS_OPERANDSIZE},
        // The 67 forms of the string instructions as the engines print them
        {"LODSB AL, BYTE PTR [SI]",                     "67 AC",                ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
        {"lodsb al, byte ptr ds:[si]",                  "67 AC",                ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
        {"LODS AL, [DS:SI]",                            "67 AC",                ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
        {"MOVSD DWORD PTR ES:[DI], DWORD PTR [SI]",     "67 A5",                ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
        {"MOVS BYTE [ES:DI], BYTE [DS:SI]",             "67 A4",                ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
        {"LODSW AX, WORD PTR [SI]",                     "66 67 AD",             ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
        {"rep movsb byte ptr es:[di], byte ptr fs:[si]", "67 64 F3 A4",         ZYDIS_ATTRIB_HAS_SEGMENT_FS},
        {"outsb dx, byte ptr [si]",                     "67 6E",                ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
        {"insd dword ptr es:[di], dx",                  "67 6D",                ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
        {"cmpsb byte ptr [si], byte ptr es:[di]",       "67 A6",                ZYDIS_ATTRIB_HAS_ADDRESSSIZE},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AsmModel model;
        char errorText[AsmErrorTextSize];
        const int32_t length = AssembleLine(c.line, At, &model, 0, 0, errorText);
        ASSERT_GT(length, 0) << errorText;
        std::string hex;
        for (int i = 0; i < length; ++i) {
            char byte[4];
            std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", model.codeBytes[i]);
            hex += byte;
        }
        EXPECT_EQ(hex, c.bytes);
        const ZydisResult z = DecodeWithZydis(model);
        ASSERT_TRUE(z.decoded.ok);
        EXPECT_EQ(z.decoded.length, length);
        EXPECT_NE(z.instruction.attributes & c.attribute, 0u);
        EXPECT_EQ(DecodeWithDistorm(model).length, length);
    }
}

} // namespace
