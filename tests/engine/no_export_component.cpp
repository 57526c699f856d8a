// A component without the entry point: it exports only a near miss of its name.
#include "engine_instruction.h"

ENGINE_EXPORT void disassemble(EngineInstruction*, const uint8_t*, uint32_t*) {}
