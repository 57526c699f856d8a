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

// How to list: the DisasmMethod, the listing's form and its line ending.
struct ListingRequest {
    int method;
    bool codeOnly = false;
    uint32_t initialAddress = 0;
    LineBreaks breaks = LineBreaks::CrLf;
    double engineTimeLimit = 0; // method 1's, in seconds (0: its default, growing with the input)
    AddressScope scope = AddressScope::EngineOnly;
    // When given, a listing stops at the next piece once it is set: ListBytes then returns false
    // with ListingCancelledText. Method 1 ends its helper as well, also while waiting for it.
    const std::atomic<bool>* cancel = nullptr;

    // Where methods 2 and 3 start counting.
    uint32_t StartAddress() const { return scope == AddressScope::AllMethods ? initialAddress : 0; }
};

// Why a listing stopped when its caller cancelled it.
inline constexpr char ListingCancelledText[] = "the listing was cancelled";

// The time limits a caller may give method 1: above 0 seconds, up to this.
constexpr double EngineMaxTimeLimit = 1e6;
inline bool IsEngineTimeLimit(double seconds) {
    return seconds > 0 && seconds <= EngineMaxTimeLimit;
}

// Lists `count` bytes as asked. Returns true when the whole listing went to the sink; false
// when the method is unknown or failed, with a phrase for the user in `whyFailed` when it is
// given (the sink may then have had part of the listing). No byte means no listing, and
// success, whatever the method.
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
