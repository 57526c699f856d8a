// Placeholder until the libdasm method lands.
#include "disasm_factory.h"

int CDisasmFactory::DisassembleWithLibdasm(std::string_view, std::string&, bool, uint32_t) {
    return -1;
}
