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

// Which methods list from the initial address. The window's methods 2 and 3 list from 0, as
// specified; the command-line tool and Python give every method the address.
enum class AddressScope { EngineOnly, AllMethods };

// Lists `count` bytes with a DisasmMethod. Returns true when the whole listing went to the sink;
// false when the method is unknown or failed, with a phrase for the user in `whyFailed` when it
// is given (the sink may then have had part of the listing). No byte means no listing, and
// success, whatever the method.
bool ListBytes(int method, const uint8_t* bytes, size_t count, bool codeOnly,
               uint32_t initialAddress, const ListingSink& sink, std::string* whyFailed = nullptr,
               AddressScope scope = AddressScope::EngineOnly);

// The component's record counts bytes with 32 bits: method 1 refuses more than this.
constexpr size_t EngineMaxByteCount = 0x7FFFFFFF;

// Method 1, the outside component.
bool ListWithEngine(const uint8_t* bytes, size_t count, bool codeOnly, uint32_t initialAddress,
                    const ListingSink& sink, std::string* whyFailed = nullptr);
// Method 2, diStorm, from `startAddress` (the library's offset).
bool ListWithDistorm(const uint8_t* bytes, size_t count, bool codeOnly, uint32_t startAddress,
                     const ListingSink& sink, std::string* whyFailed = nullptr);
// Method 3, the libdasm contract, from `startAddress`; it never fails.
bool ListWithLibdasm(const uint8_t* bytes, size_t count, bool codeOnly, uint32_t startAddress,
                     const ListingSink& sink);
