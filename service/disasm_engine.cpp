// Placeholder until the engine-component method lands.
#include "disasm_factory.h"

int CDisasmFactory::DisassembleWithEngine(std::string_view, std::string&, bool, uint32_t) {
    return -1;
}
