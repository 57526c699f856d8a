// The disassembler behind the libdasm contract. One decoder and one formatter serve every call;
// both are set up once, on first use, and are read-only afterwards.

#include "libdasm.h"

#include "hex_tables.h"

namespace {

// Absolute addresses (branch targets, bare memory addresses) in lower-case hexadecimal,
// wrapped to 32 bits: the decoder's own arithmetic is 64-bit, so a backward branch near
// address 0 would otherwise show as 0xfffffffffffffff2 rather than 0xfffffff2.
ZyanStatus PrintAddress32(const ZydisFormatter*, ZydisFormatterBuffer* buffer,
                          ZydisFormatterContext* context) {
    ZyanU64 address = 0;
    ZYAN_CHECK(ZydisCalcAbsoluteAddress(context->instruction, context->operand,
                                        context->runtime_address, &address));
    char text[10] = {'0', 'x'};
    const char* const end =
        vexmora::hex_tables::PutHex(text + 2, static_cast<uint32_t>(address), 1, false);
    ZYAN_CHECK(ZydisFormatterBufferAppend(buffer, ZYDIS_TOKEN_ADDRESS_ABS));
    ZyanString* string;
    ZYAN_CHECK(ZydisFormatterBufferGetString(buffer, &string));
    ZyanStringView view;
    ZYAN_CHECK(ZyanStringViewInsideBufferEx(&view, text, static_cast<ZyanUSize>(end - text)));
    return ZyanStringAppend(string, &view);
}

struct Zydis {
    ZydisDecoder decoder;
    ZydisFormatter formatter;

    Zydis() {
        ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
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
        const void* print = reinterpret_cast<const void*>(&PrintAddress32);
        ZydisFormatterSetHook(&formatter, ZYDIS_FORMATTER_FUNC_PRINT_ADDRESS_ABS, &print);
    }
};

const Zydis& Engine() {
    static const Zydis engine;
    return engine;
}

} // namespace

extern "C" int get_instruction(INSTRUCTION* inst, const uint8_t* bytes, enum Mode mode) {
    if (inst == nullptr) {
        return 0;
    }
    inst->length = 0;
    if (bytes == nullptr || mode != MODE_32) {
        return 0;
    }
    if (ZYAN_FAILED(ZydisDecoderDecodeInstruction(&Engine().decoder, &inst->context, bytes,
                                                  LIBDASM_MAX_INSTRUCTION_LENGTH,
                                                  &inst->decoded))) {
        return 0;
    }
    inst->length = inst->decoded.length;
    return inst->length;
}

extern "C" int get_instruction_string(INSTRUCTION* inst, enum Format format, uint32_t offset,
                                      char* string, int size) {
    if (string == nullptr || size <= 0) {
        return 0;
    }
    string[0] = 0;
    if (inst == nullptr || inst->length == 0 || format != FORMAT_INTEL) {
        return 0;
    }
    const Zydis& engine = Engine();
    ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT_VISIBLE];
    const ZyanU8 count = inst->decoded.operand_count_visible;
    if (ZYAN_FAILED(ZydisDecoderDecodeOperands(&engine.decoder, &inst->context, &inst->decoded,
                                               operands, count)) ||
        ZYAN_FAILED(ZydisFormatterFormatInstruction(&engine.formatter, &inst->decoded, operands,
                                                    count, string, static_cast<ZyanUSize>(size),
                                                    offset, nullptr))) {
        string[0] = 0;
        return 0;
    }
    return 1;
}
