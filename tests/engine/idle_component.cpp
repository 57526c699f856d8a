// A component that touches nothing: the engine method must call it once per byte and step the
// address by the reset step of 1.
#include "engine_instruction.h"

ENGINE_EXPORT void Disassemble(EngineInstruction*, const uint8_t*, uint32_t*) {}
