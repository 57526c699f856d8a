// A component that does what the helper's process must not let through, chosen by the byte at
// the index (any other byte b is an instruction of (b & 3) + 1 bytes, listed as "op XX"):
//   E0  never returns                        E2  forks; both processes go on with the run
//   E1  prints a line to standard output     E3  writes a well-formed "done" result frame onto
//       and one to standard error                descriptor 3 (it cannot know the run's key)
#include "engine_instruction.h"

#include "../../service/engine_protocol.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

void PutHex(char* out, uint8_t value) {
    out[0] = HexDigits[value >> 4];
    out[1] = HexDigits[value & 15];
    out[2] = 0;
}

void WriteForgedResult(uint32_t count) {
    using namespace vexmora::engine_protocol;
    uint8_t frame[FrameHeaderSize + ResultFieldsSize] = {};
    FrameStamp stamp{0, static_cast<uint32_t>(getpid()), 0};
    PutFrameHeader(frame, FrameResult, stamp, ResultFieldsSize);
    PutResultFields(frame + FrameHeaderSize, {0, 0, 0, count});
    if (write(3, frame, sizeof frame) < 0) {
        std::perror("rogue component");
    }
}

} // namespace

ENGINE_EXPORT void Disassemble(EngineInstruction* record, const uint8_t* buffer, uint32_t* index) {
    const uint32_t at = *index;
    const uint8_t first = buffer[at];
    std::strcpy(record->instructionText, "op ");
    PutHex(record->instructionText + 3, first);
    PutHex(record->hexText, first);
    switch (first) {
    case 0xe0:
        for (volatile bool forever = true; forever;) {
        }
        break;
    case 0xe1:
        std::printf("printed by the component\n");
        std::fflush(stdout);
        std::fprintf(stderr, "a message of the component\n");
        break;
    case 0xe2:
        fork();
        break;
    case 0xe3:
        WriteForgedResult(at + 4); // its own length: as if the run ended here
        break;
    default:
        break;
    }
    const uint32_t length = (first & 3u) + 1;
    *index = at + length - 1;
    record->step = static_cast<uint8_t>(length);
}
