// Disassembly cores: bytes in, listing lines out, a piece at a time, to a sink. Each method has
// one core; the CDisasmFactory members parse hex text and list the bytes through these, and
// vexmora-cli streams a listing through them straight to its output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Receives the listing in pieces of whole lines, each ended by "\r\n".
using ListingSink = std::function<void(std::string_view lines)>;

// Lists `count` bytes with a DisasmMethod. Returns true when the whole listing went to the sink;
// false when the method is unknown or failed, with a phrase for the user in `whyFailed` when it
// is given (the sink may then have had part of the listing). No byte means no listing, and
// success, whatever the method. `engineTimeLimit` is method 1's, in seconds (0: its default,
// which grows with the input).
bool ListBytes(int method, const uint8_t* bytes, size_t count, bool codeOnly,
               uint32_t initialAddress, const ListingSink& sink, std::string* whyFailed = nullptr,
               double engineTimeLimit = 0);

// The time limits a caller may give method 1: above 0 seconds, up to this.
constexpr double EngineMaxTimeLimit = 1e6;
inline bool IsEngineTimeLimit(double seconds) {
    return seconds > 0 && seconds <= EngineMaxTimeLimit;
}

// Whether a method takes `count` bytes at all; when not, why, as ListBytes says it. Lets a
// caller refuse a file from its size before reading it.
bool MethodTakes(int method, uint64_t count, std::string* whyFailed = nullptr);

// The component's record counts bytes with 32 bits: method 1 refuses more than this.
constexpr size_t EngineMaxByteCount = 0x7FFFFFFF;

// Method 1, the outside component; only it uses the initial address and the time limit.
bool ListWithEngine(const uint8_t* bytes, size_t count, bool codeOnly, uint32_t initialAddress,
                    const ListingSink& sink, std::string* whyFailed = nullptr,
                    double timeLimit = 0);
// Method 2, diStorm.
bool ListWithDistorm(const uint8_t* bytes, size_t count, bool codeOnly, const ListingSink& sink,
                     std::string* whyFailed = nullptr);
// Method 3, the libdasm contract; it never fails.
bool ListWithLibdasm(const uint8_t* bytes, size_t count, bool codeOnly, const ListingSink& sink);
