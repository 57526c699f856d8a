// Disassembly as records instead of text: one record per instruction, from the same decoding
// the listings of methods 2 and 3 are written from, for callers that walk instructions (the
// Python module's instructions()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vexmora {

// One instruction as a method decoded it. The texts are the method's, in the case its listing
// shows them, and stay valid for the sink call only. A byte that starts no instruction is a
// record of its own, as the listing shows it ("DB 0x0f" for method 2, "db 0x0f" for method 3).
struct InstructionRecord {
    uint64_t address;          // of the first byte
    size_t offset;             // of the first byte in the input
    uint32_t length;           // in bytes
    std::string_view mnemonic; // with any repeat or lock prefix before it ("rep movsb")
    std::string_view operands; // empty when there are none
};

// The instruction's text as the listing writes it: the mnemonic, a space and the operands.
std::string InstructionText(const InstructionRecord& record);

// Receives records in order, a batch at a time; returns false to end the walk there.
using InstructionSink = std::function<bool(const InstructionRecord* records, size_t count)>;

// Walks `count` bytes of `bits`-bit code (32 or 64) with method 2 or 3 (DisasmMethod), the
// first at `address`. Returns false when the method or the mode is not one of these or the
// method failed, with a phrase for the user in `whyFailed` when it is given. Method 1's component
// gives a line of text per instruction and no lengths, so it has no records.
bool DecodeInstructions(int method, const uint8_t* bytes, size_t count, uint64_t address,
                        const InstructionSink& sink, std::string* whyFailed = nullptr,
                        int bits = 32);

// Method 2, diStorm.
bool DecodeWithDistorm(const uint8_t* bytes, size_t count, uint64_t address, int bits,
                       const InstructionSink& sink, std::string* whyFailed = nullptr);
// Method 3, the libdasm contract; it never fails. 32-bit addresses wrap.
bool DecodeWithLibdasm(const uint8_t* bytes, size_t count, uint64_t address, int bits,
                       const InstructionSink& sink);

// Splits a method's instruction text at the first space after the mnemonic and the prefixes
// before it: "rep movsb byte ptr ..." gives "rep movsb" and "byte ptr ...".
void SplitInstructionText(std::string_view text, std::string_view& mnemonic,
                          std::string_view& operands);

} // namespace vexmora
