// Index from a typed mnemonic to the table rows that may answer to it, in table order, so that a
// line is matched against a handful of rows rather than the whole table. It only narrows the
// walk: MatchMnemonic still decides every candidate, so the rows chosen are exactly those of a
// walk over the whole table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Longest mnemonic the matcher builds: 16 characters behind "REPNE ".
constexpr int MaxMnemonicLength = 22;

// mnemonic: upper case, as the matcher builds it. The rows are indices into CommandTable.
std::span<const uint16_t> CandidateRows(std::string_view mnemonic);
