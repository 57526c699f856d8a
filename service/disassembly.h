// Disassembly cores: bytes in, listing lines out, a piece at a time, to a sink. Each method has
// one core and ListBytes is the one dispatch to them: DisassembleText lists the bytes of hex text
// through it, and vexmora-cli and Python stream a listing through it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "line_breaks.h"

namespace vexmora {

// Receives the listing in pieces of whole lines.
using ListingSink = std::function<void(std::string_view lines)>;

// Which methods list from the initial address. The window's methods 2 and 3 list from 0, as
// specified; the command-line tool and Python give every method the address.
enum class AddressScope { EngineOnly, AllMethods };

// The processor modes the methods decode: 32-bit code (the default) and 64-bit code.
constexpr int DefaultBits = 32;
inline bool IsBits(int bits) {
    return bits == 32 || bits == 64;
}

// How to list: the DisasmMethod, the listing's form and its line ending.
struct ListingRequest {
    int method;
    bool codeOnly = false;
    uint64_t initialAddress = 0; // 32-bit code takes the low 32 bits
    LineBreaks breaks = LineBreaks::CrLf;
    double engineTimeLimit = 0; // method 1's, in seconds (0: its default, growing with the input)
    AddressScope scope = AddressScope::EngineOnly;
    int bits = DefaultBits; // the code's mode, 32 or 64; any other is refused
    // When given, a listing stops at the next piece once it is set: ListBytes then returns false
    // with ListingCancelledText. Method 1 ends its helper as well, also while waiting for it.
    const std::atomic<bool>* cancel = nullptr;

    // The first address, as the mode counts: 32-bit addresses wrap, as the processor's do.
    uint64_t Address() const {
        return bits == 64 ? initialAddress : static_cast<uint32_t>(initialAddress);
    }
    // Where methods 2 and 3 start counting.
    uint64_t StartAddress() const { return scope == AddressScope::AllMethods ? Address() : 0; }
};

// Method 3's byte column holds 22 digits: it shows at most this many bytes of an instruction.
constexpr int LibdasmShownBytes = 11;
// Why a listing stopped when its caller cancelled it.
inline constexpr char ListingCancelledText[] = "the listing was cancelled";

// The time limits a caller may give method 1: above 0 seconds, up to this.
constexpr double EngineMaxTimeLimit = 1e6;
inline bool IsEngineTimeLimit(double seconds) {
    return seconds > 0 && seconds <= EngineMaxTimeLimit;
}

// Lists `count` bytes as asked. Returns true when the whole listing went to the sink; false
// when the method or the mode is unknown or the method failed, with a phrase for the user in
// `whyFailed` when it is given (the sink may then have had part of the listing). No byte means no
// listing, and success, whatever the method.
bool ListBytes(const uint8_t* bytes, size_t count, const ListingRequest& request,
               const ListingSink& sink, std::string* whyFailed = nullptr);

// Whether a method takes `count` bytes at all; when not, why, as ListBytes says it. Lets a
// caller refuse a file from its size before reading it.
bool MethodTakes(int method, uint64_t count, std::string* whyFailed = nullptr);

// The component's record counts bytes with 32 bits: method 1 refuses more than this.
constexpr size_t EngineMaxByteCount = 0x7FFFFFFF;

// Method 1, the outside component.
bool ListWithEngine(const uint8_t* bytes, size_t count, const ListingRequest& request,
                    const ListingSink& sink, std::string* whyFailed = nullptr);
// Method 2, diStorm.
bool ListWithDistorm(const uint8_t* bytes, size_t count, const ListingRequest& request,
                     const ListingSink& sink, std::string* whyFailed = nullptr);
// Method 3, the libdasm contract; it never fails.
bool ListWithLibdasm(const uint8_t* bytes, size_t count, const ListingRequest& request,
                     const ListingSink& sink);

} // namespace vexmora
