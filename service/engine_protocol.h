// What the engine runner and its helper process say to each other, and the loop both run.
//
// Runner to helper: the run's header (byte count, initial address), then the bytes.
// Helper to runner: batch frames of records, then one result frame. Each frame is a kind byte,
// a 32-bit payload size and the payload. A record is the address (32 bits), the lengths of the
// hex text (8 bits), instruction text and comment (16 bits each), then the three texts.
// Both ends run on one machine, so numbers travel in its own byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine_instruction.h"

namespace engine_protocol {

struct RunHeader {
    uint32_t count;
    uint32_t initialAddress;
};

enum FrameKind : uint8_t { FrameBatch = 'B', FrameResult = 'R' };

constexpr size_t FrameHeaderSize = 5;
constexpr size_t RecordHeaderSize = 9;
constexpr size_t MaxRecordSize = RecordHeaderSize + sizeof(EngineInstruction::hexText) +
                                 sizeof(EngineInstruction::instructionText) +
                                 sizeof(EngineInstruction::comment);
// A batch is sent once it holds this much; no frame the helper sends is larger than this plus
// one record.
constexpr size_t BatchSize = 256 * 1024;
constexpr size_t MaxFrameSize = BatchSize + MaxRecordSize;

// Result frame payload: the status (EngineRunStatus, one byte), the two indices of a stall (four
// bytes each), then the component's path.
constexpr size_t ResultFieldsSize = 9;

inline void PutU32(uint8_t* out, uint32_t value) {
    std::memcpy(out, &value, 4);
}
inline void PutU16(uint8_t* out, uint16_t value) {
    std::memcpy(out, &value, 2);
}
inline uint32_t GetU32(const uint8_t* in) {
    uint32_t value;
    std::memcpy(&value, in, 4);
    return value;
}
inline uint16_t GetU16(const uint8_t* in) {
    uint16_t value;
    std::memcpy(&value, in, 2);
    return value;
}

// Collects records into batch frames and hands each full frame to `send`.
template <typename Send>
class BatchWriter {
public:
    explicit BatchWriter(Send send) : send(send) { Begin(); }

    void Add(const EngineInstruction& record) {
        const size_t hexLength = strnlen(record.hexText, sizeof record.hexText);
        const size_t textLength = strnlen(record.instructionText, sizeof record.instructionText);
        const size_t commentLength = strnlen(record.comment, sizeof record.comment);
        const size_t at = frame.size();
        frame.resize(at + RecordHeaderSize + hexLength + textLength + commentLength);
        uint8_t* out = frame.data() + at;
        PutU32(out, record.instructionAddress);
        out[4] = static_cast<uint8_t>(hexLength);
        PutU16(out + 5, static_cast<uint16_t>(textLength));
        PutU16(out + 7, static_cast<uint16_t>(commentLength));
        out += RecordHeaderSize;
        std::memcpy(out, record.hexText, hexLength);
        std::memcpy(out + hexLength, record.instructionText, textLength);
        std::memcpy(out + hexLength + textLength, record.comment, commentLength);
        if (frame.size() >= BatchSize) {
            Flush();
        }
    }

    // Sends what is collected, if anything. False when the flush failed.
    bool Flush() {
        if (frame.size() == FrameHeaderSize) {
            return true;
        }
        PutU32(frame.data() + 1, static_cast<uint32_t>(frame.size() - FrameHeaderSize));
        const bool ok = send(frame.data(), frame.size());
        Begin();
        return ok;
    }

private:
    void Begin() {
        frame.clear();
        frame.reserve(MaxFrameSize);
        frame.resize(FrameHeaderSize);
        frame[0] = FrameBatch;
    }

    Send send;
    std::vector<uint8_t> frame;
};

// The method's loop over the component: one call per instruction, each record handed to `out`.
// `buffer` holds n bytes and stays readable, zero-filled, EngineMaxInstructionLength past them.
// Returns false, with the stalled call's index and the index that would follow, when the
// component left an index that does not move forward: leaving it where it was one short of the
// call's index, or moving it back, or to the last index there is (after which the next one
// wraps to 0). Each of these would run the loop forever.
template <typename Out>
bool CallComponent(EngineDisassembleFunction* disassemble, const uint8_t* buffer, uint32_t n,
                   uint32_t initialAddress, Out& out, uint32_t& stalledIndex, uint32_t& nextIndex) {
    EngineInstruction record{};
    record.instructionAddress = initialAddress;
    ResetEngineInstruction(record);
    for (uint32_t index = 0; index < n;) {
        const uint32_t called = index;
        disassemble(&record, buffer, &index);
        out.Add(record);
        record.instructionAddress += record.step + record.extraStep;
        ResetEngineInstruction(record);
        index += 1; // wraps to 0 after the last index, as the 32-bit index does
        if (index <= called) {
            stalledIndex = called;
            nextIndex = index;
            return false;
        }
    }
    return true;
}

} // namespace engine_protocol
