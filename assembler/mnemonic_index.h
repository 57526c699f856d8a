// Index from a typed mnemonic to the table rows that answer to it, in table order, so that a
// line is matched against a handful of rows rather than the whole table. MatchMnemonic decided
// every (mnemonic, row) pair once when the index was built, so the rows are exactly those of a
// walk over the whole table, and their sizes need not be worked out again for every line.
#pragma once

#include "command_table.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vexmora {

// Longest mnemonic the matcher builds: 16 characters behind "REPNE ".
constexpr int MaxMnemonicLength = 22;

// mnemonic: upper case, as the matcher builds it. The rows are indices into CommandTable.
std::span<const uint16_t> CandidateRows(std::string_view mnemonic);

// The same rows, each with what MatchMnemonic gives for it (matches always true).
struct CandidateList {
    std::span<const uint16_t> rows;
    const MnemonicMatch* matches = nullptr; // one per row

    CandidateList From(size_t first) const { return {rows.subspan(first), matches + first}; }
};
CandidateList CandidateMatches(std::string_view mnemonic);

} // namespace vexmora
