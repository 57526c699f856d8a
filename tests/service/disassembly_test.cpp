// The disassembly cores on inputs long enough to cross many batches of the methods and many
// pieces of the sink: every byte is listed once, in order, whatever the piece boundaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "disasm_factory.h"
#include "disassembly.h"

using namespace vexmora;

namespace {

// Deterministic bytes with the mix of real code and junk that random bytes give: valid and
// invalid instructions, long ones and data lines.
std::vector<uint8_t> GeneratedBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = 12345;
    for (uint8_t& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

std::string HexOf(const uint8_t* bytes, size_t count) {
    std::string text;
    char item[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(item, sizeof item, "%02x", bytes[i]);
        text += item;
    }
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Each full-format line starts with the address and the bytes it stands for. Method 3 shows at
// most 11 bytes of an instruction.
void ExpectEveryByteListedOnce(const std::string& listing, const std::vector<uint8_t>& bytes,
                               int method) {
    size_t expected = 0;
    size_t lines = 0;
    for (size_t pos = 0; pos < listing.size(); ++lines) {
        const size_t end = listing.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "line " << lines << " is not ended";
        const std::string line = listing.substr(pos, end - pos);
        pos = end + 2;
        const size_t address = std::strtoul(line.c_str(), nullptr, 16);
        ASSERT_EQ(address, expected) << "line " << lines << ": " << line;
        const size_t hexStart = line.find(' ') + 1;
        const std::string hex =
            line.substr(hexStart, line.find_first_of(" \t", hexStart) - hexStart);
        const size_t shown = hex.size() / 2;
        ASSERT_LE(address + shown, bytes.size()) << line;
        ASSERT_EQ(Lower(hex), HexOf(bytes.data() + address, shown)) << "line " << lines;
        if (method == MethodLibdasm && shown == 11) {
            // The rest of a long instruction is not shown: find where the next line starts.
            const size_t next = std::strtoul(listing.c_str() + pos, nullptr, 16);
            ASSERT_GE(next, address + shown);
            expected = pos < listing.size() ? next : bytes.size();
        } else {
            expected = address + shown;
        }
    }
    EXPECT_EQ(expected, bytes.size());
    EXPECT_GT(lines, 10000u);
}

TEST(ListBytes, LongInputsListEveryByteOnceAcrossBatchesAndPieces) {
    const std::vector<uint8_t> bytes = GeneratedBytes(48 << 10);
    for (const int bits : {32, 64})
        for (const int method : {MethodEngine, MethodDistorm, MethodLibdasm}) {
            SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(bits) + "-bit");
            std::string listing;
            size_t pieces = 0;
            ASSERT_TRUE(ListBytes(bytes.data(), bytes.size(), {.method = method, .bits = bits},
                                  [&](std::string_view lines) {
                                      ++pieces;
                                      ASSERT_TRUE(lines.size() >= 2 && lines.ends_with("\r\n"));
                                      listing.append(lines);
                                  }));
            EXPECT_GT(pieces, 10u);
            ExpectEveryByteListedOnce(listing, bytes, method);
        }
}

// The members are the cores behind a hex-text parse: the same lines, however they arrived.
TEST(ListBytes, MembersGiveTheCoresListing) {
    const std::vector<uint8_t> bytes = GeneratedBytes(20000);
    const std::string text = CDisasmFactory().FormatHexBytes(
        bytes.data(), static_cast<int>(bytes.size()), 16, HexStyleSpaced, false);
    for (const int method : {MethodEngine, MethodDistorm, MethodLibdasm}) {
        for (const bool codeOnly : {false, true}) {
            std::string listing;
            ASSERT_EQ(CDisasmFactory().DisassembleText(text, listing, method, codeOnly, 0x1000),
                      20000);
            std::string streamed;
            ASSERT_TRUE(ListBytes(bytes.data(), bytes.size(), {method, codeOnly, 0x1000},
                                  [&](std::string_view lines) { streamed.append(lines); }));
            EXPECT_EQ(streamed, listing) << "method " << method << " codeOnly " << codeOnly;
        }
    }
}

// The line ending asked for is the only difference: "\n" where the window's listing has "\r\n".
TEST(ListBytes, LfListingIsTheCrLfListingWithoutCarriageReturns) {
    const std::vector<uint8_t> bytes = GeneratedBytes(20000);
    for (const int method : {MethodEngine, MethodDistorm, MethodLibdasm}) {
        for (const bool codeOnly : {false, true}) {
            std::string crlf;
            std::string lf;
            ASSERT_TRUE(ListBytes(bytes.data(), bytes.size(), {method, codeOnly, 0x1000},
                                  [&](std::string_view lines) { crlf.append(lines); }));
            ASSERT_TRUE(ListBytes(bytes.data(), bytes.size(),
                                  {method, codeOnly, 0x1000, LineBreaks::Lf},
                                  [&](std::string_view lines) { lf.append(lines); }));
            std::string expected;
            for (size_t i = 0; i < crlf.size(); ++i)
                if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n'))
                    expected += crlf[i];
            EXPECT_NE(expected.size(), crlf.size());
            EXPECT_EQ(lf, expected) << "method " << method << " codeOnly " << codeOnly;
        }
    }
}

TEST(ListBytes, NoBytesListNothingAndUnknownMethodsFail) {
    int calls = 0;
    const ListingSink count = [&](std::string_view) { ++calls; };
    for (const int method : {MethodEngine, MethodDistorm, MethodLibdasm})
        EXPECT_TRUE(ListBytes(nullptr, 0, {method}, count));
    std::string why;
    const uint8_t nop = 0x90;
    EXPECT_FALSE(ListBytes(&nop, 1, {4}, count, &why));
    EXPECT_EQ(why, "there is no method 4");
    EXPECT_EQ(calls, 0);
}

// The component counts bytes with 32 bits: 2 GiB or more is refused before anything is read,
// never listed in part as if it were all.
TEST(ListBytes, EngineRefusesTwoGibibytesOrMore) {
    const uint8_t nop = 0x90;
    std::string why;
    int calls = 0;
    EXPECT_FALSE(ListWithEngine(
        &nop, size_t{1} << 31, {MethodEngine}, [&](std::string_view) { ++calls; }, &why));
    EXPECT_EQ(why, "the engine component takes less than 2 GiB");
    EXPECT_EQ(calls, 0);
}

} // namespace
