// Our outside disassembler component: each export decodes one instruction with Capstone, the
// 32-bit one 32-bit code and the 64-bit one 64-bit code, and fills the record with its
// Intel-syntax text, its bytes and, for a relative branch, a comment giving the target's
// distance from the instruction ("$+0x10", "$-0x2", "$").
//
// The caller loads the component for one run and unloads it afterwards, so the decoders are set
// up when the library is loaded and torn down when it is unloaded, never per call. Capstone runs
// without operand details: the text, length, bytes and instruction id are all this needs.

#include "engine_instruction.h"

#include <capstone/capstone.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// Instructions whose operand, when it is a plain number, is a target reached relative to the
// instruction.
constexpr unsigned RelativeBranches[] = {
    X86_INS_JA,  X86_INS_JAE,  X86_INS_JB,   X86_INS_JBE,   X86_INS_JCXZ,   X86_INS_JECXZ,
    X86_INS_JE,  X86_INS_JG,   X86_INS_JGE,  X86_INS_JL,    X86_INS_JLE,    X86_INS_JMP,
    X86_INS_JNE, X86_INS_JNO,  X86_INS_JNP,  X86_INS_JNS,   X86_INS_JO,     X86_INS_JP,
    X86_INS_JS,  X86_INS_CALL, X86_INS_LOOP, X86_INS_LOOPE, X86_INS_LOOPNE, X86_INS_XBEGIN,
};

class Decoder {
public:
    explicit Decoder(cs_mode mode) {
        if (cs_open(CS_ARCH_X86, mode, &handle) != CS_ERR_OK) {
            return;
        }
        opened = true;
        insn = cs_malloc(handle);
    }
    ~Decoder() {
        if (insn != nullptr) {
            cs_free(insn, 1);
        }
        if (opened) {
            cs_close(&handle);
        }
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Decodes the instruction at `bytes`, reading no more than the longest instruction.
    // nullptr when the bytes start no instruction.
    const cs_insn* Decode(const uint8_t* bytes, uint64_t address) {
        if (insn == nullptr) {
            return nullptr;
        }
        const uint8_t* code = bytes;
        size_t size = EngineMaxInstructionLength;
        uint64_t next = address;
        return cs_disasm_iter(handle, &code, &size, &next, insn) ? insn : nullptr;
    }

private:
    csh handle = 0;
    bool opened = false;
    cs_insn* insn = nullptr;
};

Decoder decoder(CS_MODE_32);
Decoder decoder64(CS_MODE_64);

// Copies `text` to `out`, stopping one short of `end` for the zero byte. Returns the new end.
char* Put(char* out, const char* end, const char* text) {
    while (*text != 0 && out + 1 < end) {
        *out++ = *text++;
    }
    *out = 0;
    return out;
}

char* PutHexByte(char* out, uint8_t value) {
    *out++ = HexDigits[value >> 4];
    *out++ = HexDigits[value & 15];
    *out = 0;
    return out;
}

char* PutHexValue(char* out, uint64_t value) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = HexDigits[value & 15];
        value >>= 4;
    } while (value != 0);
    *out++ = '0';
    *out++ = 'x';
    while (count > 0) {
        *out++ = digits[--count];
    }
    *out = 0;
    return out;
}

bool IsRelativeBranch(unsigned id) {
    for (unsigned branch : RelativeBranches) {
        if (branch == id) {
            return true;
        }
    }
    return false;
}

// The operand text as one number ("0x401005" or "4") of the address's width; false for anything
// else.
template <typename Address>
bool ParseTarget(const char* text, Address& value) {
    uint64_t result = 0;
    int base = 10;
    if (text[0] == '0' && text[1] == 'x') {
        base = 16;
        text += 2;
    }
    if (*text == 0) {
        return false;
    }
    for (; *text != 0; ++text) {
        const char c = *text;
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return false;
        }
        // Past the widest address there is no target: stop before the value could wrap.
        if (result > (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
            return false;
        }
        result = result * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (result > static_cast<Address>(~Address{0})) {
            return false;
        }
    }
    value = static_cast<Address>(result);
    return true;
}

template <typename Record>
void WriteBranchComment(Record& record, const cs_insn& insn) {
    using Address = decltype(record.instructionAddress);
    // Most operands do not start with a digit: that settles the question before the id search.
    Address target;
    if (!ParseTarget(insn.op_str, target) || !IsRelativeBranch(insn.id)) {
        return;
    }
    // Distances wrap with the address, so a branch below address 0 still reads "$-...".
    const Address forward = target - record.instructionAddress;
    constexpr Address Half = static_cast<Address>(Address{1} << (8 * sizeof(Address) - 1));
    char* out = record.comment;
    *out++ = '$';
    *out = 0;
    if (forward == 0) {
        return;
    }
    if (forward < Half) {
        *out++ = '+';
        PutHexValue(out, forward);
    } else {
        *out++ = '-';
        PutHexValue(out, static_cast<Address>(Address{0} - forward));
    }
}

// One call of either export, with the decoder of its mode.
template <typename Record>
void DisassembleWith(Decoder& decoder, Record* record, const uint8_t* buffer, uint32_t* index) {
    if (record == nullptr || buffer == nullptr || index == nullptr) {
        return;
    }
    const uint32_t start = *index;
    const uint8_t* bytes = buffer + start;
    const cs_insn* insn = decoder.Decode(bytes, record->instructionAddress);

    if (insn == nullptr) {
        // Not an instruction: one byte of data, and the caller moves on to the next byte.
        PutHexByte(Put(record->instructionText, record->instructionText + 256, "db 0x"), bytes[0]);
        PutHexByte(record->hexText, bytes[0]);
        record->step = 1;
        record->extraStep = 0;
        return;
    }

    char* text = Put(record->instructionText, record->instructionText + 256, insn->mnemonic);
    if (insn->op_str[0] != 0) {
        text = Put(text, record->instructionText + 256, " ");
        Put(text, record->instructionText + 256, insn->op_str);
    }
    char* hex = record->hexText;
    for (uint16_t i = 0; i < insn->size; ++i) {
        hex = PutHexByte(hex, insn->bytes[i]);
    }
    WriteBranchComment(*record, *insn);

    *index = start + insn->size - 1;
    record->step = static_cast<uint8_t>(insn->size);
    record->extraStep = 0;
}

} // namespace

ENGINE_EXPORT void Disassemble(EngineInstruction* record, const uint8_t* buffer, uint32_t* index) {
    DisassembleWith(decoder, record, buffer, index);
}

ENGINE_EXPORT void Disassemble64(EngineInstruction64* record, const uint8_t* buffer,
                                 uint32_t* index) {
    DisassembleWith(decoder64, record, buffer, index);
}
