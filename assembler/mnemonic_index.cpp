/*
 * Builds, on first use, a hash index from each upper-case mnemonic to the CommandTable rows that
 * accept it, and answers lookups from it. Build turns each row's mnemonic field into candidate
 * keys and keeps only the (key, row) pairs MatchMnemonic accepts. It stores each key's rows
 * contiguously, with their MatchMnemonic results beside them. CandidateMatches probes linearly
 * from the key's hash until it finds the key or an empty slot, and CandidateRows and IsAsmMnemonic
 * build on it.
 */
#include "mnemonic_index.h"

#include "line_assembler.h"

#include "ascii.h"

#include <array>
#include <cassert>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "command_table.h"

namespace vexmora {

namespace {

// Hashes are masked with SlotCount - 1, which picks a slot only because SlotCount is a power of
// two.
constexpr int SlotCount = 2048; // a power of two, well above the number of distinct names

struct Slot {
    char key[MaxMnemonicLength];
    // Keys carry no terminator, so length bounds every comparison; Build skips empty keys, so a
    // stored key never looks empty.
    uint8_t length; // 0: empty slot
    uint16_t first;
    uint16_t count;
};

struct Index {
    std::array<Slot, SlotCount> slots{};
    std::vector<uint16_t> rows;
    std::vector<MnemonicMatch> matches; // beside rows
};

uint32_t Hash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (const char c : text) {
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return h;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        c = UpperAscii(c);
    }
    return text;
}

// Every text a "*" alternative can answer to: the star replaced by nothing, "W" or "D". This is
// a superset of what MatchMnemonic accepts; Build keeps only the rows it accepts.
void ExpandStars(const std::string& pattern, size_t from, std::string& out,
                 std::vector<std::string>& keys) {
    const size_t star = pattern.find('*', from);
    if (star == std::string::npos) {
        keys.push_back(out + pattern.substr(from));
        return;
    }
    const std::string head = pattern.substr(from, star - from);
    // One star gives three keys, for example "CMPS*" gives CMPS, CMPSW and CMPSD; two stars give
    // nine.
    for (const char* letter : {"", "W", "D"}) {
        const size_t mark = out.size();
        out += head;
        out += letter;
        ExpandStars(pattern, star + 1, out, keys);
        out.resize(mark);
    }
}

std::vector<std::string> KeysOf(const char* field) {
    std::vector<std::string> keys;
    const std::string text = Upper(field);
    // A leading '&' or '$' marks a colon-separated list of star patterns; any other field is a
    // plain comma list.
    const bool variants = !text.empty() && (text[0] == '&' || text[0] == '$');
    const char separator = variants ? ':' : ',';
    size_t start = variants ? 1 : 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        const std::string piece = text.substr(start, end == std::string::npos ? end : end - start);
        if (variants) {
            std::string out;
            ExpandStars(piece, 0, out, keys);
        } else {
            keys.push_back(piece);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return keys;
}

Index Build() {
    std::map<std::string, std::vector<uint16_t>> byKey;
    // The walk stops at the table's end or at the first row whose fixedMask is zero.
    for (uint16_t r = 0; r < CommandTableRows && CommandTable[r].fixedMask != 0; ++r) {
        for (const std::string& key : KeysOf(CommandTable[r].mnemonics)) {
            if (key.empty() || key.size() > MaxMnemonicLength) {
                continue;
            }
            std::vector<uint16_t>& rows = byKey[key];
            // Rows arrive in increasing order, so checking only the last entry drops a row whose
            // field yields the same key twice and keeps each list in table order.
            if ((rows.empty() || rows.back() != r) && MatchMnemonic(CommandTable[r], key).matches) {
                rows.push_back(r);
            }
        }
    }
    // Keeping the table under half full keeps probes short and guarantees an empty slot, which
    // ends every failed lookup.
    assert(byKey.size() < SlotCount / 2 && "the index must stay sparse for short probes");
    Index index;
    for (const auto& [key, rows] : byKey) {
        uint32_t at = Hash(key) & (SlotCount - 1);
        while (index.slots[at].length != 0) {
            at = (at + 1) & (SlotCount - 1);
        }
        Slot& slot = index.slots[at];
        std::memcpy(slot.key, key.data(), key.size());
        slot.length = static_cast<uint8_t>(key.size());
        slot.first = static_cast<uint16_t>(index.rows.size());
        slot.count = static_cast<uint16_t>(rows.size());
        for (const uint16_t r : rows) {
            index.rows.push_back(r);
            index.matches.push_back(MatchMnemonic(CommandTable[r], key));
        }
    }
    return index;
}

// A loop rather than memcmp: mnemonics are a few characters, less than the library call costs.
bool SameKey(const Slot& slot, std::string_view mnemonic) {
    for (size_t i = 0; i < mnemonic.size(); ++i) {
        if (slot.key[i] != mnemonic[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

CandidateList CandidateMatches(std::string_view mnemonic) {
    // Built once, on the first call; the language makes this initialisation thread-safe.
    static const Index index = Build();
    // Longer text could not be stored, and SameKey reads slot.key up to the mnemonic's length.
    if (mnemonic.empty() || mnemonic.size() > MaxMnemonicLength) {
        return {};
    }
    for (uint32_t at = Hash(mnemonic) & (SlotCount - 1);; at = (at + 1) & (SlotCount - 1)) {
        const Slot& slot = index.slots[at];
        if (slot.length == 0) {
            return {};
        }
        // Comparing lengths first keeps SameKey within the stored key.
        if (slot.length == mnemonic.size() && SameKey(slot, mnemonic)) {
            return {{index.rows.data() + slot.first, slot.count},
                    index.matches.data() + slot.first};
        }
    }
}

std::span<const uint16_t> CandidateRows(std::string_view mnemonic) {
    return CandidateMatches(mnemonic).rows;
}

bool IsAsmMnemonic(std::string_view upperName, int bits) {
    if (upperName.size() > MaxMnemonicLength) {
        return false;
    }
    for (const uint16_t row : CandidateRows(upperName)) {
        // A row marked RowOnly64 counts only in 64-bit code; any other row counts in every mode.
        if (bits == AsmBits64 || !(CommandTable[row].modes & RowOnly64)) {
            return true;
        }
    }
    return false;
}

} // namespace vexmora
