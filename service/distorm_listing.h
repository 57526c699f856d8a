// The diStorm listing of a run of bytes, shared by the disassembly method (whole listing in one
// text) and the command-line tool (listing streamed out batch by batch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr const char* DistormInputError = "Input error, halting!";

// Appends the listing lines of `bytes` to `out`. When `flush` is given it is called after each
// batch of up to 1000 instructions with `out`, which it may empty. Returns false when the
// library reported an input error (`out` then holds whatever the batches before wrote).
bool DistormListing(const uint8_t* bytes, size_t count, bool codeOnly, std::string& out,
                    const std::function<void(std::string&)>& flush = {});
