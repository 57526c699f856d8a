// A component whose code runs as soon as it is loaded: its constructor leaves a marker file in
// the working folder. A test that finds the marker knows the component was loaded.
#include "engine_instruction.h"

#include <cstdio>

__attribute__((constructor)) static void LeaveMarker() {
    if (std::FILE* marker = std::fopen("vexmora-engine-marker", "w")) {
        std::fclose(marker);
    }
}

ENGINE_EXPORT void Disassemble(EngineInstruction*, const uint8_t*, uint32_t*) {}
