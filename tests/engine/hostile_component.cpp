// A component that does what a hostile one would, chosen by the byte at the index, so that one
// component serves every test and the fuzz target of the component path:
//   F0  moves the index back by two          F5  fills every text to its end, no zero byte
//   F1  jumps the index far ahead, step 255   F6  ends its process (exit status 3)
//   F2  leaves the index at its last value   F7  reads far past the buffer
//   F3  writes through a null pointer        F8  writes nonsense into descriptor 3
//   F4  executes a trap instruction          F9  leaves the index one short (no advance)
// Any other byte b is an instruction of (b & 3) + 1 bytes, listed as "op XX", the address moving
// by the same count.
#include "engine_instruction.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

void PutHex(char* out, uint8_t value) {
    out[0] = HexDigits[value >> 4];
    out[1] = HexDigits[value & 15];
    out[2] = 0;
}

} // namespace

ENGINE_EXPORT void Disassemble(EngineInstruction* record, const uint8_t* buffer, uint32_t* index) {
    const uint32_t at = *index;
    const uint8_t first = buffer[at];
    std::strcpy(record->instructionText, "op ");
    PutHex(record->instructionText + 3, first);
    PutHex(record->hexText, first);
    switch (first) {
    case 0xf0:
        *index = at - 2;
        return;
    case 0xf1:
        *index = at + 0x7ffffff0u;
        record->step = 255;
        record->extraStep = 255;
        return;
    case 0xf2:
        *index = 0xffffffffu;
        return;
    case 0xf3:
        *static_cast<volatile int*>(nullptr) = 1;
        return;
    case 0xf4:
        __builtin_trap();
    case 0xf5:
        std::memset(record->instructionText, 'x', sizeof record->instructionText);
        std::memset(record->comment, 'c', sizeof record->comment);
        std::memset(record->hexText, 'h', sizeof record->hexText);
        return;
    case 0xf6:
        std::_Exit(3);
    case 0xf7:
        record->step = buffer[at + 0x40000000u];
        return;
    case 0xf8: {
        const char nonsense[] = "R\x01\x00\x00\x00\x07 and more nonsense";
        if (write(3, nonsense, sizeof nonsense) < 0) {
            std::_Exit(4);
        }
        return;
    }
    case 0xf9:
        *index = at - 1;
        return;
    default: {
        const uint32_t length = (first & 3u) + 1;
        *index = at + length - 1;
        record->step = static_cast<uint8_t>(length);
        return;
    }
    }
}
