// The line assembler against two independent decoders: whatever line assembles, Zydis and
// diStorm must each read its code as exactly one instruction of the code's length, and agree
// with each other on the instruction's name. Code that a decoder reads as another instruction,
// or as more or fewer bytes, is a wrong table row or a wrong encoding: the target aborts.
//
// Input: byte 0 picks compactFlags (bits 0-1) and skipMatches (bits 2-3). With bit 7 of byte 0
// clear, the rest (up to its first NUL) is the line. With bit 7 set, the line is built: bytes
// 1-2 pick a table row, whose first name becomes the mnemonic (byte 3 fills a "*" with nothing,
// W or D), byte 4 picks the number of operands and the next bytes each pick an operand from a
// list of every kind the assembler reads.
#include <Zydis/Zydis.h>
#include <distorm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "../tests/decoder_names.h"
#include "line_assembler.h"

using namespace vexmora;

namespace {

constexpr uint32_t At = 0x400000;

const char* const Operands[] = {
    // general, segment, FPU, MMX, SSE, control and debug registers, and the "any" registers
    "EAX", "ECX", "EDX", "EBX", "ESP", "EBP", "ESI", "EDI", "AX", "CX", "DX", "BX", "SP", "DI",
    "AL", "CL", "DL", "BH", "AH", "ES", "CS", "SS", "DS", "FS", "GS", "ST", "ST(1)", "ST(7)", "MM0",
    "MM7", "XMM0", "XMM1", "XMM7", "CR0", "CR1", "CR3", "CR7", "DR5", "DR7", "R32", "R16", "R8",
    "FPU", "MMX",
    // memory of every size, base, index and segment form
    "[EAX]", "[EBX+ESI*4+12]", "[EBP-80]", "[ESP+7F]", "[12345678]", "[ECX*2]", "[ECX*8+80]",
    "[EBP+ESI]", "BYTE PTR [EDI]", "WORD PTR [ESI+1]", "DWORD PTR [EAX+EBX]", "FWORD PTR [EAX]",
    "QWORD PTR [EBX]", "TBYTE PTR [ECX]", "XMMWORD PTR [EDX]", "FS:[EAX]", "ES:[EDI]",
    "DWORD PTR ES:[EDI]", "BYTE PTR [ESI]", "WORD PTR CS:[EBX+EDI*2-4]", "[R32]", "[EAX+CONST]",
    // immediates at the edges of their fields
    "0", "1", "3", "7", "-1", "7F", "80", "-80", "-81", "0FF", "100", "7FFF", "8000", "0FFFF",
    "10000", "7FFFFFFF", "80000000", "0FFFFFFFF", "'A'", "12345678", "CONST", "OFFSET",
    // jump and call targets
    "400010", "401000", "3FFF80", "SHORT 400010", "LONG 401000", "NEAR 401000", "FAR 1234:12345678",
    "NEAR DWORD PTR [EAX]", "FAR FWORD PTR [EAX]", "SHORT CONST"};

std::string BuiltLine(const uint8_t* data, size_t size) {
    if (size < 5) {
        return {};
    }
    const std::string_view row = AsmRowMnemonics((data[1] | data[2] << 8) % AsmTableRows());
    std::string line;
    for (auto c = row.begin(); c != row.end() && *c != ',' && *c != ':'; ++c) {
        if (*c == '*') {
            static const char* const fills[] = {"", "W", "D"};
            line += fills[data[3] % 3];
        } else if (*c != '&' && *c != '$') {
            line += *c;
        }
    }
    const size_t count = data[4] % 4;
    for (size_t i = 0; i < count && 5 + i < size; ++i) {
        line += i == 0 ? " " : ",";
        line += Operands[data[5 + i] % std::size(Operands)];
    }
    return line;
}

struct Decoded {
    bool ok = false;
    int length = 0;
    std::string name;
    ZyanStatus status = ZYAN_STATUS_SUCCESS; // Zydis only
    bool distormBlind = false;               // Zydis only: an instruction diStorm cannot read
};

Decoded WithZydis(const AsmModel& m) {
    static const ZydisDecoder decoder = [] {
        ZydisDecoder d;
        ZydisDecoderInit(&d, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
        return d;
    }();
    ZydisDecodedInstruction instruction;
    ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
    Decoded d;
    d.status = ZydisDecoderDecodeFull(&decoder, m.codeBytes, m.codeLength, &instruction, operands);
    if (!ZYAN_SUCCESS(d.status)) {
        return d;
    }
    d.ok = true;
    d.length = instruction.length;
    d.name = ZydisMnemonicGetString(instruction.mnemonic);
    // Zydis names the far return RET as well.
    if (instruction.mnemonic == ZYDIS_MNEMONIC_RET &&
        instruction.meta.branch_type == ZYDIS_BRANCH_TYPE_FAR) {
        d.name = "retf";
    }
    // What the diStorm we link refuses: instructions newer than it (it reads their first byte
    // as data; of RDRAND it knows the 32-bit form only; VMPTRLD it reads as RDRAND), DR4 and DR5
    // (the old names of DR6 and DR7), and the compare predicates above 7 of CMPPS, CMPPD, CMPSS and
    // CMPSD, whose high bits the processor ignores.
    for (const char* name :
         {"endbr32",    "rdtscp",    "xtest",       "rdpkru",      "wrpkru",      "rdseed",
          "sha1rnds4",  "sha1nexte", "sha1msg1",    "sha1msg2",    "sha256rnds2", "sha256msg1",
          "sha256msg2", "adcx",      "adox",        "xsavec",      "xsaves",      "xrstors",
          "incsspd",    "rdsspd",    "saveprevssp", "rstorssp",    "wrssd",       "wrussd",
          "setssbsy",   "clrssbsy",  "movdiri",     "movdir64b",   "enqcmd",      "enqcmds",
          "monitorx",   "mwaitx",    "clzero",      "prefetchwt1", "vmptrld"}) {
        d.distormBlind = d.distormBlind || d.name == name;
    }
    d.distormBlind = d.distormBlind || (d.name == "rdrand" && instruction.operand_width == 16);
    // CRC32 of a 16-bit source: diStorm knows no 66 before F2 0F 38 F1.
    d.distormBlind = d.distormBlind || (d.name == "crc32" && instruction.operand_count > 1 &&
                                        operands[1].size == 16);
    for (int i = 0; i < instruction.operand_count; ++i) {
        const ZydisRegister reg = operands[i].type == ZYDIS_OPERAND_TYPE_REGISTER
                                      ? operands[i].reg.value
                                      : ZYDIS_REGISTER_NONE;
        d.distormBlind = d.distormBlind || reg == ZYDIS_REGISTER_DR4 || reg == ZYDIS_REGISTER_DR5;
    }
    if (instruction.opcode_map == ZYDIS_OPCODE_MAP_0F && instruction.opcode == 0xC2 &&
        m.codeBytes[m.codeLength - 1] > 7) {
        d.distormBlind = true;
    }
    return d;
}

Decoded WithDistorm(const AsmModel& m) {
    _DecodedInst inst[2];
    unsigned int count = 0;
    distorm_decode(At, m.codeBytes, m.codeLength, Decode32Bits, inst, 2, &count);
    if (count == 0) {
        return {};
    }
    const std::string name(reinterpret_cast<const char*>(inst[0].mnemonic.p),
                           inst[0].mnemonic.length);
    return {name != "DB", static_cast<int>(inst[0].size), name};
}

[[noreturn]] void Disagreement(const char* what, const std::string& line, const AsmModel& m,
                               const Decoded& zydis, const Decoded& distorm) {
    std::fprintf(stderr, "%s\n  line:    %s\n  code:   ", what, line.c_str());
    for (int i = 0; i < m.codeLength; ++i) {
        std::fprintf(stderr, " %02X", m.codeBytes[i]);
    }
    std::fprintf(stderr, "\n  Zydis:   %s, %d bytes\n  diStorm: %s, %d bytes\n",
                 zydis.ok ? zydis.name.c_str() : "(no instruction)", zydis.length,
                 distorm.ok ? distorm.name.c_str() : "(no instruction)", distorm.length);
    std::abort();
}

// Code that a decoder cannot be asked about.
bool Incomparable(const AsmModel& m, const Decoded& zydis) {
    // VxDCall: INT 20 followed by the service number as data.
    if (m.codeLength == 6 && m.codeBytes[0] == 0xCD && m.codeBytes[1] == 0x20) {
        return true;
    }
    // LOCK goes in front of any instruction that was written with it, as the user asked.
    return zydis.status == ZYDIS_STATUS_ILLEGAL_LOCK;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const uint32_t compactFlags = data[0] & 3u;
    const int32_t skipMatches = (data[0] >> 2) & 3;
    std::string line;
    if (data[0] & 0x80) {
        line = BuiltLine(data, size);
    } else {
        line.assign(reinterpret_cast<const char*>(data + 1), size - 1);
        line.erase(std::min(line.find('\0'), line.size()));
    }
    AsmModel model;
    char errorText[AsmErrorTextSize];
    if (AssembleLine(line.c_str(), At, &model, skipMatches, compactFlags, errorText) <= 0) {
        return 0;
    }
    const Decoded zydis = WithZydis(model);
    const Decoded distorm = WithDistorm(model);
    if (Incomparable(model, zydis)) {
        return 0;
    }
    if (!zydis.ok || zydis.length != model.codeLength) {
        Disagreement("Zydis does not read the code as one instruction", line, model, zydis,
                     distorm);
    }
    if (zydis.distormBlind) {
        return 0;
    }
    if (!distorm.ok || distorm.length != model.codeLength) {
        Disagreement("diStorm does not read the code as one instruction", line, model, zydis,
                     distorm);
    }
    if (Canonical(zydis.name) != Canonical(distorm.name)) {
        Disagreement("the decoders name the instruction differently", line, model, zydis, distorm);
    }
    return 0;
}
