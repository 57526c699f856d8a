// Placeholder until the line assembler lands.
#include "disasm_factory.h"

int CDisasmFactory::AssembleLines(const std::vector<std::string>&, std::vector<uint8_t>&,
                                  std::vector<LineRejection>*) {
    return 0;
}
