// The mnemonic index must narrow the walk without changing it: for any typed mnemonic it yields
// exactly the rows, in table order, that MatchMnemonic accepts over the whole table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ascii.h"
#include "command_table.h"
#include "mnemonic_index.h"

using namespace vexmora;

namespace {

std::vector<uint16_t> FullWalk(const std::string& mnemonic) {
    std::vector<uint16_t> rows;
    for (uint16_t r = 0; CommandTable[r].fixedMask != 0; ++r) {
        if (MatchMnemonic(CommandTable[r], mnemonic).matches) {
            rows.push_back(r);
        }
    }
    return rows;
}

// Texts near every row's names: each piece with its star as nothing, W, D or X, cut short by
// one letter, grown by one, and with the last letter changed.
std::set<std::string> Probes() {
    std::set<std::string> probes = {"",           "R",       "REP",    "REP ",    "REPE",
                                    "REPNE MOVS", "VXDCALL", "LOOPWD", "PUSHADW", "J"};
    for (uint16_t r = 0; CommandTable[r].fixedMask != 0; ++r) {
        std::string field = CommandTable[r].mnemonics;
        if (!field.empty() && (field[0] == '&' || field[0] == '$')) {
            field.erase(0, 1);
        }
        for (char& c : field) {
            if (c == ':') {
                c = ',';
            }
        }
        size_t start = 0;
        while (start <= field.size()) {
            size_t end = field.find(',', start);
            if (end == std::string::npos) {
                end = field.size();
            }
            const std::string piece = field.substr(start, end - start);
            for (const char* star : {"", "W", "D", "X"}) {
                std::string text = piece;
                if (const size_t at = text.find('*'); at != std::string::npos) {
                    text.replace(at, 1, star);
                }
                for (char& c : text) {
                    c = UpperAscii(c);
                }
                probes.insert(text);
                probes.insert(text + "E");
                if (!text.empty()) {
                    probes.insert(text.substr(0, text.size() - 1));
                    probes.insert(text.substr(0, text.size() - 1) + "Q");
                }
            }
            start = end + 1;
        }
    }
    return probes;
}

TEST(MnemonicIndex, YieldsExactlyTheRowsOfAFullWalk) {
    int matched = 0;
    for (const std::string& probe : Probes()) {
        SCOPED_TRACE(probe);
        const std::vector<uint16_t> expected = FullWalk(probe);
        std::vector<uint16_t> narrowed;
        for (const uint16_t r : CandidateRows(probe)) {
            if (MatchMnemonic(CommandTable[r], probe).matches) {
                narrowed.push_back(r);
            }
        }
        EXPECT_EQ(narrowed, expected);
        matched += expected.empty() ? 0 : 1;
    }
    EXPECT_GT(matched, 400); // the probes did reach the table
}

} // namespace
