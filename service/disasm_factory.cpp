#include "disasm_factory.h"
#include "disassembly.h"

int CDisasmFactory::DisassembleText(std::string_view opcodeText, std::string& listing, int method,
                                    bool codeOnly, uint32_t initialAddress, std::string* whyFailed,
                                    double engineTimeLimit) {
    switch (method) {
    case MethodEngine:
        return DisassembleWithEngine(opcodeText, listing, codeOnly, initialAddress, whyFailed,
                                     engineTimeLimit);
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
               double engineTimeLimit) {
    switch (method) {
    case MethodEngine:
        return ListWithEngine(bytes, count, codeOnly, initialAddress, sink, whyFailed,
                              engineTimeLimit);
    case MethodDistorm:
        return ListWithDistorm(bytes, count, codeOnly, sink, whyFailed);
    case MethodLibdasm:
        return ListWithLibdasm(bytes, count, codeOnly, sink);
    default:
        if (whyFailed)
            *whyFailed = "there is no method " + std::to_string(method);
        return false;
    }
}

bool MethodTakes(int method, uint64_t count, std::string* whyFailed) {
    if (method == MethodEngine && count > EngineMaxByteCount) {
        if (whyFailed)
            *whyFailed = "the engine component takes less than 2 GiB";
        return false;
    }
    return true;
}
