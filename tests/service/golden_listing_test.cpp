// Each disassembly method's whole listing of a fixed input, compared with the listing committed
// beside the input. A change to a method's output shows here line by line; when the change is
// wanted, tests/golden/update.sh rewrites the listings and the diff goes into the commit.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "disasm_factory.h"

using namespace vexmora;

namespace {

const std::string GoldenFolder = VEXMORA_GOLDEN_DIR;
constexpr uint32_t InitialAddress = 0x401000; // update.sh gives method 1 the same

std::string Slurp(const std::string& name) {
    std::ifstream file(GoldenFolder + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Lines without their ends: the listing's end in "\r\n", the committed ones in "\n", as
// vexmora-cli writes them. A stray "\r" stays in the line and shows.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t next; (next = text.find(end, start)) != std::string::npos;
         start = next + end.size()) {
        lines.push_back(text.substr(start, next - start));
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start) + " (no line end)");
    }
    return lines;
}

class GoldenListing : public testing::TestWithParam<int> {};

TEST_P(GoldenListing, MatchesTheCommittedListing) {
    const int method = GetParam();
    const std::string input = Slurp("input.hex");
    const std::string expected = Slurp("method" + std::to_string(method) + ".lst");
    ASSERT_FALSE(expected.empty());

    CDisasmFactory f;
    std::string listing;
    std::string whyFailed;
    ASSERT_GT(f.DisassembleText(input, listing, method, false, InitialAddress, &whyFailed), 0)
        << whyFailed;
    const std::vector<std::string> got = Lines(listing, "\r\n");
    const std::vector<std::string> golden = Lines(expected, "\n");
    // The first line that differs, rather than two texts of some twenty kilobytes.
    for (size_t i = 0; i < got.size() || i < golden.size(); ++i) {
        const std::string a = i < got.size() ? got[i] : "(none)";
        const std::string b = i < golden.size() ? golden[i] : "(none)";
        if (a != b) {
            ADD_FAILURE() << "line " << i + 1 << " differs\n  listing: " << a
                          << "\n  golden:  " << b
                          << "\n(tests/golden/update.sh rewrites the golden listings after a "
                             "deliberate change)";
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, GoldenListing, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Method" + std::to_string(info.param);
                         });

} // namespace
