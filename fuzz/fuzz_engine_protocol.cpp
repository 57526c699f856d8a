// The engine runner's reader of its helper's answer, fed any bytes in pieces of any size (the
// first byte chooses the size), once as the answer of a run of 32-bit code and once of 64-bit
// code. Whatever arrives, the reader takes it as an answer or calls it bad; it never hands on a
// text longer than its field nor reads past what it holds, and a result it takes is one of the
// statuses the helper sends.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine_instruction.h"
#include "engine_runner.h"

using namespace vexmora;

namespace {

// What the seed corpus's answers were written for.
constexpr uint64_t Key = 0x0123456789abcdefu;
constexpr uint32_t HostPid = 4242;
constexpr uint32_t Count = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const size_t piece = 1 + size_t{data[0]} * 97;
    unsigned sum = 0;
    for (const int bits : {32, 64}) {
        const EngineLineSink sink = [&sum](const EngineLine* lines, size_t count) {
            for (const EngineLine* l = lines; l != lines + count; ++l) {
                if (l->hexText.size() > sizeof(EngineInstruction::hexText) ||
                    l->instructionText.size() > sizeof(EngineInstruction::instructionText) ||
                    l->comment.size() > sizeof(EngineInstruction::comment))
                    std::abort();
                // Every byte handed on is read, so that a sanitizer sees a read past the buffer.
                for (const std::string_view text : {l->hexText, l->instructionText, l->comment})
                    for (const char c : text)
                        sum += static_cast<unsigned char>(c);
            }
        };
        EngineAnswerReader reader(Key, HostPid, Count, sink, bits);
        EngineAnswerReader::State state = EngineAnswerReader::State::More;
        for (size_t at = 1; at < size;) {
            if (reader.SpaceSize() == 0 && state == EngineAnswerReader::State::More)
                std::abort();
            const size_t n = std::min({piece, size - at, reader.SpaceSize()});
            std::memcpy(reader.Space(), data + at, n);
            state = reader.Take(n);
            at += n;
            if (state != EngineAnswerReader::State::More)
                break;
        }
        if (state == EngineAnswerReader::State::Done &&
            reader.Result().status > EngineRunStatus::Stalled)
            std::abort();
    }
    return static_cast<int>(sum & 0);
}
