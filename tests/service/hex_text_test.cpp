#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disasm_factory.h"

using namespace vexmora;

namespace {

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Parse(const std::string& text) {
    CDisasmFactory factory;
    std::vector<uint8_t> out(text.size() + 1, 0xEE);
    const int n = factory.ParseHexText(text, out.data());
    out.resize(static_cast<size_t>(n));
    return out;
}

class ParseHexTextCases : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseHexTextCases, ReadsBytes) {
    EXPECT_EQ(Parse(GetParam().text), GetParam().bytes) << "text: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Notations, ParseHexTextCases,
    testing::Values(
        ParseCase{"BareSpaced", "90 90 CC", {0x90, 0x90, 0xCC}},
        ParseCase{"BarePacked", "9090cc", {0x90, 0x90, 0xCC}},
        ParseCase{"BareSeparators", "90,90;cc", {0x90, 0x90, 0xCC}},
        ParseCase{"BareLines", "90 90\r\ncc\r\n", {0x90, 0x90, 0xCC}},
        ParseCase{"Escaped", "\\x90\\xCC", {0x90, 0xCC}},
        ParseCase{"EscapedQuotedLower", "\"\\x90\\xcc\",\r\n", {0x90, 0xCC}},
        ParseCase{"Tagged", "<BH:90><BH:CC>", {0x90, 0xCC}},
        ParseCase{"TaggedLower", "<bh:90>,<bh:cc>", {0x90, 0xCC}},
        // One backslash-X anywhere makes the whole text escaped; bare pairs are skipped.
        ParseCase{"MixedReadsEscapedOnly", "90 90 \\x CC", {0x0C}},
        // Escaped wins over tagged.
        ParseCase{"EscapedBeatsTagged", "<BH:90>\\x41", {0x41}},
        // Trimming inside items: a blank second character leaves a one-digit value.
        ParseCase{"BareOneDigitItems", "1 2 3 ", {0x01, 0x02, 0x03}},
        ParseCase{"EscapedBlankItem", "\\x  \\x9 ", {0x00, 0x09}},
        ParseCase{"TaggedBlankFirst", "<BH: 7>", {0x07}},
        // Items cut off at the end of the text end the scan.
        ParseCase{"BareLoneLastDigit", "90 9", {0x90}},
        ParseCase{"BareThreeDigits", "1 2 3", {0x01, 0x02}},
        ParseCase{"EscapedCutOff", "\\x90\\x9", {0x90}},
        ParseCase{"TaggedNeedsThreeAfterColon", "<BH:90><BH:CC", {0x90}},
        ParseCase{"TaggedSeventhUnexamined", "<BH:90!<BH:12?", {0x90, 0x12}},
        ParseCase{"Empty", "", {}}, ParseCase{"NoDigits", "zz", {}},
        ParseCase{"HighBytesSkipped",
                  "\xff\x80"
                  "41",
                  {0x41}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseHexText, BadDigitInsideItemThrowsExactText) {
    for (const char* text : {"0x90", "9,0", "\\xg0", "<BH:9z>", "\\x,9"}) {
        try {
            Parse(text);
            ADD_FAILURE() << "no exception for " << text;
        } catch (const HexDigitError& e) {
            EXPECT_STREQ(e.what(), "Bad digit in Hex value string\nHexToLong()");
        }
    }
}

TEST(HexToLong, NormalisesTheCallersText) {
    CDisasmFactory factory;
    struct Case {
        std::string in;
        uint32_t value;
        std::string after;
    };
    for (Case c : {Case{" 1000 ", 0x1000, "1000"}, Case{"ab", 0xAB, "AB"}, Case{"", 0, ""},
                   Case{" \t\r\n", 0, ""}, Case{"123456789", 0x23456789, "123456789"},
                   Case{"ffffffff", 0xFFFFFFFF, "FFFFFFFF"}}) {
        std::string text = c.in;
        EXPECT_EQ(factory.HexToLong(text), c.value) << c.in;
        EXPECT_EQ(text, c.after);
    }
    for (const char* bad : {"12 34", "0x10", "10h", "-1", "g"}) {
        std::string text = bad;
        EXPECT_THROW(factory.HexToLong(text), HexDigitError) << bad;
    }
}

const std::vector<uint8_t> Sample = {0x80, 0xFF, 0xCD, 0xE0, 0x90};

TEST(FormatHexBytes, StylesAndPartialLines) {
    CDisasmFactory f;
    struct Case {
        int count, perLine, style;
        bool upper;
        std::string text;
    };
    const Case cases[] = {
        {5, 4, 1, false, "\"\\x80\\xff\\xcd\\xe0\"\r\n\"\\x90\""},
        {5, 4, 1, true, "\"\\x80\\xFF\\xCD\\xE0\"\r\n\"\\x90\""},
        {5, 4, 2, false, "80ffcde0\r\n90"},
        {5, 4, 2, true, "80FFCDE0\r\n90"},
        {5, 4, 3, false, "80 ff cd e0 \r\n90 "},
        {4, 4, 2, false, "80ffcde0\r\n"},
        {4, 4, 1, false, "\"\\x80\\xff\\xcd\\xe0\"\r\n"},
        {2, 1, 1, false, "\"\\x80\"\r\n\"\\xff\"\r\n"},
        {0, 4, 1, false, ""},
        {-3, 4, 2, false, ""},
        {5, 4, 4, false, ""},
        {5, 4, 0, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.FormatHexBytes(Sample.data(), c.count, c.perLine, c.style, c.upper), c.text)
            << "style " << c.style << " count " << c.count;
}

TEST(FormatHexBytes, EveryStyleReadsBackToTheSameBytes) {
    CDisasmFactory f;
    std::vector<uint8_t> all(600);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint8_t>(i * 7 + 3);
    for (int style = 1; style <= 3; ++style)
        for (bool upper : {false, true})
            for (int perLine : {1, 3, 16, 256, 1000})
                for (int count : {1, 15, 16, 17, 600}) {
                    const std::string text =
                        f.FormatHexBytes(all.data(), count, perLine, style, upper);
                    EXPECT_EQ(Parse(text), std::vector<uint8_t>(all.begin(), all.begin() + count))
                        << "style " << style << " perLine " << perLine << " count " << count;
                }
}

} // namespace
