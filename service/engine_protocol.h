// What the engine runner and its helper process say to each other, and the loop both run.
//
// Runner to helper: the run's header (byte count, initial address, the run's key, then the
// code's mode and the address's high 32 bits), then the bytes. Helper to runner: batch frames of
// records, then one result frame. Each frame starts with a header: the kind byte, a sequence number
// counting the frames from 0, the helper's process id, the run's key, and the payload size. The
// runner takes a frame only when all of these are what it expects, so nothing but the helper itself
// can pass something off as its answer: not a process the component forked (another process id; the
// helper's own code never sends from one), nor a stray write of the component's onto the channel
// (the key is random for each run and is not told to the component). A record is the address (32
// bits), the lengths of the hex text (8 bits), instruction text and comment (16 bits each), then
// the three texts. A run of 64-bit code answers with wide batch frames instead, whose records carry
// a 64-bit address and are otherwise the same; a run takes the batches of its own mode only.
// Both ends run on one machine, so numbers travel in its own byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine_instruction.h"

namespace vexmora {

namespace engine_protocol {

struct RunHeader {
    uint32_t count;
    uint32_t initialAddress; // the low 32 bits
    uint64_t key;
    uint32_t bits;               // 32 or 64
    uint32_t initialAddressHigh; // 64-bit code: the high 32 bits

    uint64_t Address() const {
        return (static_cast<uint64_t>(initialAddressHigh) << 32) | initialAddress;
    }
};

enum FrameKind : uint8_t { FrameBatch = 'B', FrameWideBatch = 'W', FrameResult = 'R' };

// Kind, sequence number, process id, key, payload size.
constexpr size_t FrameHeaderSize = 1 + 4 + 4 + 8 + 4;
constexpr size_t RecordHeaderSize = 9;
constexpr size_t WideRecordHeaderSize = RecordHeaderSize + 4;
// The batch frame kind of a run's mode, and the size of its records' headers.
constexpr FrameKind BatchKind(int bits) {
    return bits == 64 ? FrameWideBatch : FrameBatch;
}
constexpr size_t RecordHeaderSizeOf(FrameKind kind) {
    return kind == FrameWideBatch ? WideRecordHeaderSize : RecordHeaderSize;
}
constexpr size_t MaxRecordSize = WideRecordHeaderSize + sizeof(EngineInstruction::hexText) +
                                 sizeof(EngineInstruction::instructionText) +
                                 sizeof(EngineInstruction::comment);
// A batch is sent once it holds this much; no frame the helper sends is larger than this plus
// one record.
constexpr size_t BatchSize = 256 * 1024;
constexpr size_t MaxFrameSize = BatchSize + MaxRecordSize;

// Result frame payload: ResultFields, then a text (the component's path, or the loader's
// message).
constexpr size_t ResultFieldsSize = 13;

inline void PutU32(uint8_t* out, uint32_t value) {
    std::memcpy(out, &value, 4);
}
inline void PutU16(uint8_t* out, uint16_t value) {
    std::memcpy(out, &value, 2);
}
inline void PutU64(uint8_t* out, uint64_t value) {
    std::memcpy(out, &value, 8);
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
inline uint64_t GetU64(const uint8_t* in) {
    uint64_t value;
    std::memcpy(&value, in, 8);
    return value;
}

// What marks the helper's frames as its own.
struct FrameStamp {
    uint64_t key = 0;
    uint32_t pid = 0;
    uint32_t sequence = 0; // the next frame's
};

struct FrameHeader {
    uint8_t kind;
    uint32_t sequence;
    uint32_t pid;
    uint64_t key;
    uint32_t size; // of the payload
};

// Writes a frame header of `kind` for a payload of `size` bytes, and counts the frame.
inline void PutFrameHeader(uint8_t* out, FrameKind kind, FrameStamp& stamp, size_t size) {
    out[0] = kind;
    PutU32(out + 1, stamp.sequence++);
    PutU32(out + 5, stamp.pid);
    PutU64(out + 9, stamp.key);
    PutU32(out + 17, static_cast<uint32_t>(size));
}

inline FrameHeader GetFrameHeader(const uint8_t* in) {
    return {in[0], GetU32(in + 1), GetU32(in + 5), GetU64(in + 9), GetU32(in + 17)};
}

// The fixed fields at the front of a result frame's payload.
struct ResultFields {
    uint8_t status; // an EngineRunStatus
    uint32_t index; // of a stalled call
    uint32_t next;  // the index a stalled call left
    uint32_t count; // the bytes the helper was given
};

inline void PutResultFields(uint8_t* out, const ResultFields& fields) {
    out[0] = fields.status;
    PutU32(out + 1, fields.index);
    PutU32(out + 5, fields.next);
    PutU32(out + 9, fields.count);
}

inline ResultFields GetResultFields(const uint8_t* in) {
    return {in[0], GetU32(in + 1), GetU32(in + 5), GetU32(in + 9)};
}

// Collects records into batch frames of `kind`, stamped with `stamp`, and hands each full frame
// to `send`.
template <typename Send>
class BatchWriter {
public:
    BatchWriter(Send send, FrameStamp& stamp, FrameKind kind = FrameBatch)
        : send(send), stamp(stamp), kind(kind) {
        Begin();
    }

    template <typename Record>
    void Add(const Record& record) {
        const size_t hexLength = strnlen(record.hexText, sizeof record.hexText);
        const size_t textLength = strnlen(record.instructionText, sizeof record.instructionText);
        const size_t commentLength = strnlen(record.comment, sizeof record.comment);
        const size_t header = RecordHeaderSizeOf(kind);
        const size_t at = frame.size();
        frame.resize(at + header + hexLength + textLength + commentLength);
        uint8_t* out = frame.data() + at;
        if (kind == FrameWideBatch) {
            PutU64(out, record.instructionAddress);
            out += 4;
        } else {
            PutU32(out, static_cast<uint32_t>(record.instructionAddress));
        }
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
        PutFrameHeader(frame.data(), kind, stamp, frame.size() - FrameHeaderSize);
        const bool ok = send(frame.data(), frame.size());
        Begin();
        return ok;
    }

private:
    void Begin() {
        frame.clear();
        frame.reserve(MaxFrameSize);
        frame.resize(FrameHeaderSize);
    }

    Send send;
    FrameStamp& stamp;
    const FrameKind kind;
    std::vector<uint8_t> frame;
};

// The method's loop over the component: one call per instruction, each record handed to `out`.
// `buffer` holds n bytes and stays readable, zero-filled, EngineMaxInstructionLength past them.
// Returns false, with the stalled call's index and the index that would follow, when the
// component left an index that does not move forward: leaving it where it was one short of the
// call's index, or moving it back, or to the last index there is (after which the next one
// wraps to 0). Each of these would run the loop forever. `Record` is the export's record, which
// sets the width at which the address wraps.
template <typename Record, typename Out>
bool CallComponent(void (*disassemble)(Record*, const uint8_t*, uint32_t*), const uint8_t* buffer,
                   uint32_t n, decltype(Record::instructionAddress) initialAddress, Out& out,
                   uint32_t& stalledIndex, uint32_t& nextIndex) {
    Record record{};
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

} // namespace vexmora
