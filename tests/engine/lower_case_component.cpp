// A component that writes lower-case texts, a comment for odd bytes and an over-long text for
// FF. It takes two bytes per call but moves the address by three (step 1, extraStep 2), so the
// listing shows whether the method keeps address and index apart. Both exports behave alike.
#include "engine_instruction.h"

#include <cstring>

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

void PutHex(char* out, uint8_t value) {
    out[0] = HexDigits[value >> 4];
    out[1] = HexDigits[value & 15];
}

template <typename Record>
void Write(Record* record, const uint8_t* buffer, uint32_t* index) {
    const uint8_t first = buffer[*index];
    const uint8_t second = buffer[*index + 1];
    if (first == 0xff) {
        std::strcpy(record->instructionText, "lock cmpxchg8b qword ptr [eax]");
    } else {
        std::strcpy(record->instructionText, "mov al, 0x..");
        PutHex(record->instructionText + 10, first);
    }
    PutHex(record->hexText, first);
    PutHex(record->hexText + 2, second);
    record->hexText[4] = 0;
    if (first & 1) {
        std::strcpy(record->comment, "Odd byte 0x..");
        PutHex(record->comment + 11, first);
    }
    *index += 1;
    record->step = 1;
    record->extraStep = 2;
}

} // namespace

ENGINE_EXPORT void Disassemble(EngineInstruction* record, const uint8_t* buffer, uint32_t* index) {
    Write(record, buffer, index);
}

ENGINE_EXPORT void Disassemble64(EngineInstruction64* record, const uint8_t* buffer,
                                 uint32_t* index) {
    Write(record, buffer, index);
}
