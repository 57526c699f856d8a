#include "disasm_factory.h"

int CDisasmFactory::DisassembleText(std::string_view opcodeText, std::string& listing, int method,
                                    bool codeOnly, uint32_t initialAddress,
                                    std::string* whyFailed) {
    switch (method) {
    case MethodEngine:
        return DisassembleWithEngine(opcodeText, listing, codeOnly, initialAddress, whyFailed);
    case MethodDistorm:
        return DisassembleWithDistorm(opcodeText, listing, codeOnly, initialAddress);
    case MethodLibdasm:
        return DisassembleWithLibdasm(opcodeText, listing, codeOnly, initialAddress);
    default:
        return -1;
    }
}
