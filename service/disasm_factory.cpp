#include "disasm_factory.h"
#include "disassembly.h"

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

bool ListBytes(int method, const uint8_t* bytes, size_t count, bool codeOnly,
               uint32_t initialAddress, const ListingSink& sink, std::string* whyFailed,
               AddressScope scope) {
    const uint32_t start = scope == AddressScope::AllMethods ? initialAddress : 0;
    switch (method) {
    case MethodEngine:
        return ListWithEngine(bytes, count, codeOnly, initialAddress, sink, whyFailed);
    case MethodDistorm:
        return ListWithDistorm(bytes, count, codeOnly, start, sink, whyFailed);
    case MethodLibdasm:
        return ListWithLibdasm(bytes, count, codeOnly, start, sink);
    default:
        if (whyFailed)
            *whyFailed = "there is no method " + std::to_string(method);
        return false;
    }
}
