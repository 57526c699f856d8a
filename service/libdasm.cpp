// The disassembler behind the libdasm contract. One decoder and one formatter serve every call;
// both are set up once, on first use, and are read-only afterwards.

#include "libdasm.h"

#include <cstring>

#include "hex_tables.h"

namespace {

// Absolute addresses (branch targets, bare memory addresses) in lower-case hexadecimal. In
// 32-bit code they wrap to 32 bits: the decoder's own arithmetic is 64-bit, so a backward branch
// near address 0 would otherwise show as 0xfffffffffffffff2 rather than 0xfffffff2.
ZyanStatus PrintAddress(const ZydisFormatter*, ZydisFormatterBuffer* buffer,
                        ZydisFormatterContext* context) {
    ZyanU64 address = 0;
    ZYAN_CHECK(ZydisCalcAbsoluteAddress(context->instruction, context->operand,
                                        context->runtime_address, &address));
    if (context->instruction->machine_mode != ZYDIS_MACHINE_MODE_LONG_64)
        address = static_cast<uint32_t>(address);
    char text[18] = {'0', 'x'};
    const char* const end = vexmora::hex_tables::PutHex(text + 2, address, 1, false);
    ZYAN_CHECK(ZydisFormatterBufferAppend(buffer, ZYDIS_TOKEN_ADDRESS_ABS));
    ZyanString* string;
    ZYAN_CHECK(ZydisFormatterBufferGetString(buffer, &string));
    ZyanStringView view;
    ZYAN_CHECK(ZyanStringViewInsideBufferEx(&view, text, static_cast<ZyanUSize>(end - text)));
    return ZyanStringAppend(string, &view);
}

// String instructions (and XLAT) name their memory operands by the mnemonic alone, so a segment
// override or an address-size prefix would vanish from "cmpsb"; their text then spells out the
// operands, as the line assembler reads them back: "cmpsb byte ptr ss:[esi], byte ptr es:[edi]".
bool NeedsOperands(const ZydisDecodedInstruction& decoded) {
    return (decoded.meta.category == ZYDIS_CATEGORY_STRINGOP ||
            decoded.meta.category == ZYDIS_CATEGORY_IOSTRINGOP ||
            decoded.mnemonic == ZYDIS_MNEMONIC_XLAT) &&
           (decoded.attributes & (ZYDIS_ATTRIB_HAS_SEGMENT | ZYDIS_ATTRIB_HAS_ADDRESSSIZE)) != 0;
}

// The operands written for such an instruction: its memory operands and the accumulator or DX
// it reads or writes, not the pointer, counter and flags registers it updates. XLAT's AL is part
// of its address.
bool IsSpelledOut(const ZydisDecodedInstruction& decoded, const ZydisDecodedOperand& operand) {
    if (operand.type == ZYDIS_OPERAND_TYPE_MEMORY)
        return true;
    if (operand.type != ZYDIS_OPERAND_TYPE_REGISTER || decoded.mnemonic == ZYDIS_MNEMONIC_XLAT)
        return false;
    const ZydisRegister r = operand.reg.value;
    return r == ZYDIS_REGISTER_AL || r == ZYDIS_REGISTER_AX || r == ZYDIS_REGISTER_EAX ||
           r == ZYDIS_REGISTER_RAX || r == ZYDIS_REGISTER_DX;
}

struct Zydis {
    ZydisDecoder decoder;
    ZydisDecoder decoder64;
    ZydisFormatter formatter;
    ZydisFormatter withSegments; // every memory operand with its segment

    Zydis() {
        ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
        ZydisDecoderInit(&decoder64, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64);
        ZydisFormatterInit(&formatter, ZYDIS_FORMATTER_STYLE_INTEL);
        // Lower-case hexadecimal without padding, and the operand size on every memory
        // operand, so "fld dword ptr [ebp+0x8]" says what the bytes load.
        ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_HEX_UPPERCASE, ZYAN_FALSE);
        ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_FORCE_SIZE, ZYAN_TRUE);
        ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_ADDR_PADDING_ABSOLUTE,
                                  ZYDIS_PADDING_DISABLED);
        ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_DISP_PADDING,
                                  ZYDIS_PADDING_DISABLED);
        ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_IMM_PADDING,
                                  ZYDIS_PADDING_DISABLED);
        // "[rip+0x10]" as encoded, not the address it reaches: the text reads back as the same
        // instruction wherever it is placed. 32-bit code has no such operand.
        ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_FORCE_RELATIVE_RIPREL,
                                  ZYAN_TRUE);
        const void* print = reinterpret_cast<const void*>(&PrintAddress);
        ZydisFormatterSetHook(&formatter, ZYDIS_FORMATTER_FUNC_PRINT_ADDRESS_ABS, &print);
        withSegments = formatter;
        ZydisFormatterSetProperty(&withSegments, ZYDIS_FORMATTER_PROP_FORCE_SEGMENT, ZYAN_TRUE);
    }
};

const Zydis& Engine() {
    static const Zydis engine;
    return engine;
}

// The decoder of the mode an instruction was decoded in: its operands are decoded with it too.
const ZydisDecoder& DecoderOf(const ZydisDecodedInstruction& decoded) {
    return decoded.machine_mode == ZYDIS_MACHINE_MODE_LONG_64 ? Engine().decoder64
                                                              : Engine().decoder;
}

} // namespace

extern "C" int get_instruction(INSTRUCTION* inst, const uint8_t* bytes, enum Mode mode) {
    if (inst == nullptr) {
        return 0;
    }
    inst->length = 0;
    if (bytes == nullptr || (mode != MODE_32 && mode != MODE_64)) {
        return 0;
    }
    const ZydisDecoder& decoder = mode == MODE_64 ? Engine().decoder64 : Engine().decoder;
    if (ZYAN_FAILED(ZydisDecoderDecodeInstruction(
            &decoder, &inst->context, bytes, LIBDASM_MAX_INSTRUCTION_LENGTH, &inst->decoded))) {
        return 0;
    }
    inst->length = inst->decoded.length;
    return inst->length;
}

extern "C" int get_instruction_string(INSTRUCTION* inst, enum Format format, uint32_t offset,
                                      char* string, int size) {
    return get_instruction_string64(inst, format, offset, string, size);
}

extern "C" int get_instruction_string64(INSTRUCTION* inst, enum Format format, uint64_t offset,
                                        char* string, int size) {
    if (string == nullptr || size <= 0) {
        return 0;
    }
    string[0] = 0;
    if (inst == nullptr || inst->length == 0 || format != FORMAT_INTEL) {
        return 0;
    }
    const Zydis& engine = Engine();
    ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
    const bool spellOut = NeedsOperands(inst->decoded);
    const ZyanU8 count =
        spellOut ? inst->decoded.operand_count : inst->decoded.operand_count_visible;
    if (ZYAN_FAILED(ZydisDecoderDecodeOperands(&DecoderOf(inst->decoded), &inst->context,
                                               &inst->decoded, operands, count)) ||
        ZYAN_FAILED(ZydisFormatterFormatInstruction(
            &engine.formatter, &inst->decoded, operands, inst->decoded.operand_count_visible,
            string, static_cast<ZyanUSize>(size), offset, nullptr))) {
        string[0] = 0;
        return 0;
    }
    if (!spellOut)
        return 1;
    size_t used = std::strlen(string);
    const char* separator = " ";
    for (ZyanU8 i = 0; i < count; ++i) {
        if (!IsSpelledOut(inst->decoded, operands[i]))
            continue;
        const size_t gap = std::strlen(separator);
        if (used + gap >= static_cast<size_t>(size) ||
            ZYAN_FAILED(ZydisFormatterFormatOperand(
                &engine.withSegments, &inst->decoded, &operands[i], string + used + gap,
                static_cast<ZyanUSize>(static_cast<size_t>(size) - used - gap), offset, nullptr))) {
            string[0] = 0;
            return 0;
        }
        std::memcpy(string + used, separator, gap);
        used += gap + std::strlen(string + used + gap);
        separator = ", ";
        // The formatter shows XLAT's table as [ebx]; the address it reads is [ebx+al].
        if (inst->decoded.mnemonic == ZYDIS_MNEMONIC_XLAT && string[used - 1] == ']') {
            if (used + 3 >= static_cast<size_t>(size)) {
                string[0] = 0;
                return 0;
            }
            std::memcpy(string + used - 1, "+al]", 5);
            used += 3;
        }
    }
    return 1;
}
