/*
 * Checks disassembly by the engine method, where a loadable component is looked for in the folder
 * that SetEngineComponentFolder sets. ComponentFolder points the loader at one prepared test
 * component for the span of a test and clears the setting afterwards, so the last two tests find
 * the component beside the test program. The tests check the listing layout (address, a bytes
 * column of 22, a tab, a text column of 20, an optional comment), the text-only form, address
 * wrapping, and failures that leave the listing as it was. They also check agreement with the
 * distorm method once Lines splits both listings and Normalise reduces each line.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "disasm_factory.h"
#include "disassembly.h"
#include "engine_loader.h"

using namespace vexmora;

namespace {

// Points the loader at one of the test components (or at a folder without any) for one test.
class ComponentFolder {
public:
    // The folder is VEXMORA_TEST_COMPONENTS plus the kind, and it is set as soon as the object
    // exists, so a ComponentFolder must be created before the disassembly call it is meant to
    // steer.
    explicit ComponentFolder(const std::string& kind)
        : folder(std::string(VEXMORA_TEST_COMPONENTS) + "/" + kind) {
        SetEngineComponentFolder(folder);
    }
    // Resetting to the empty string on destruction keeps one test's folder from leaking into the
    // next; a test that needs two folders in turn closes the first in a block.
    ~ComponentFolder() { SetEngineComponentFolder(""); }

    // Whether the component in this folder is mapped into this process. It runs in the helper,
    // which unloads it before it answers, so it never should be.
    bool StillLoaded() const {
        const std::string path = folder + "/" + EngineComponentFile;
        // RTLD_NOLOAD returns a handle only for a library that is already mapped, and never maps
        // it, so the probe itself cannot make the component loaded.
        void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle == nullptr) {
            return false;
        }
        // A successful dlopen adds a reference, so the handle is closed again to leave the count
        // as it was.
        dlclose(handle);
        return true;
    }

private:
    // Full folder path, which StillLoaded reuses to build the component's file path.
    std::string folder;
};

// The text column (20) and the bytes column (22) filled with blanks, as they appear when a
// component fills in nothing.
const std::string Blank20(20, ' ');
const std::string Blank22(22, ' ');

TEST(DisassembleWithEngine, ComponentThatTouchesNothingIsCalledOncePerByte) {
    ComponentFolder idle("idle");
    CDisasmFactory f;
    std::string listing = "previous";
    // The idle component consumes nothing, so each of the three bytes gets its own line and the
    // call returns 3, the count of bytes listed; the earlier content of listing is replaced, not
    // appended to.
    EXPECT_EQ(f.DisassembleText("90 90 90", listing, MethodEngine, false, 0x1000), 3);
    EXPECT_EQ(listing, "00001000 " + Blank22 + "\t" + Blank20 + "\r\n" +     //
                           "00001001 " + Blank22 + "\t" + Blank20 + "\r\n" + //
                           "00001002 " + Blank22 + "\t" + Blank20 + "\r\n");
    EXPECT_FALSE(idle.StillLoaded());

    // With the text-only flag set, the address, the bytes column and the tab are dropped, leaving
    // only the padded text.
    EXPECT_EQ(f.DisassembleText("90 90", listing, MethodEngine, true, 0x1000), 2);
    EXPECT_EQ(listing, Blank20 + "\r\n" + Blank20 + "\r\n");

    // The address is 32 bits wide and wraps.
    EXPECT_EQ(f.DisassembleText("90 90", listing, MethodEngine, false, 0xffffffff), 2);
    EXPECT_EQ(listing.substr(0, 9), "FFFFFFFF ");
    // 0xFFFFFFFF plus one byte gives 00000000 on the second line rather than a ninth digit.
    EXPECT_EQ(listing.substr(listing.find("\r\n") + 2, 9), "00000000 ");
}

TEST(DisassembleWithEngine, TextIsUpperCasedHexAndCommentKeepTheirCase) {
    ComponentFolder lower("lower_case");
    CDisasmFactory f;
    std::string listing;
    // Two bytes per call, three addresses per call.
    EXPECT_EQ(f.DisassembleText("0B 1B 2C", listing, MethodEngine, false, 0x1000), 3);
    // Bytes print as lower-case hex, left-aligned in 22 columns: 0b1b is followed by 18 blanks.
    EXPECT_EQ(listing, "00001000 0b1b                  \tMOV AL, 0X0B        ;Odd byte 0x0b\r\n"
                       "00001003 2c00                  \tMOV AL, 0X2C        \r\n");
    // 9 characters of address and blank, 22 of bytes and 1 tab put the text at column 32.
    EXPECT_EQ(listing.find("MOV"), 32u);

    EXPECT_EQ(f.DisassembleText("0B 1B 2C", listing, MethodEngine, true, 0x1000), 3);
    EXPECT_EQ(listing, "MOV AL, 0X0B        \r\nMOV AL, 0X2C        \r\n");

    // A text longer than its column is written whole.
    EXPECT_EQ(f.DisassembleText("FF 00", listing, MethodEngine, false, 0), 2);
    // The comment follows the overlong text directly, with no padding between them.
    EXPECT_EQ(listing, "00000000 ff00                  \tLOCK CMPXCHG8B QWORD PTR [EAX];Odd byte "
                       "0xff\r\n");
}

// 64-bit code goes to the component's 64-bit export, whose address is 64 bits wide and wraps
// there; a component without that export lists no 64-bit code, and says which export it lacks.
TEST(DisassembleWithEngine, SixtyFourBitCodeTakesTheSixtyFourBitExport) {
    const uint8_t code[] = {0x0b, 0x1b, 0x2c};
    std::string listing;
    std::string why;
    // ListBytes hands lines to the sink as views, so the sink appends them into one string.
    const auto sink = [&listing](std::string_view lines) { listing.append(lines); };
    {
        ComponentFolder lower("lower_case");
        // 0xFFFFFFFFFFFFFFFE plus the three addresses of one call wraps to 1, and that second
        // address prints with 8 digits, so the address field is at least 8 digits wide and widens
        // only where the value needs it.
        ASSERT_TRUE(ListBytes(code, sizeof code,
                              {.method = MethodEngine,
                               .initialAddress = 0xfffffffffffffffe,
                               .breaks = LineBreaks::Lf,
                               .bits = 64},
                              sink, &why))
            << why;
        EXPECT_EQ(listing, "FFFFFFFFFFFFFFFE 0b1b                  \tMOV AL, 0X0B        ;Odd byte "
                           "0x0b\n"
                           "00000001 2c00                  \tMOV AL, 0X2C        \n");
    }
    // lower_case's block has closed, so its destructor has already cleared the folder before idle
    // sets its own.
    ComponentFolder idle("idle");
    listing.clear();
    // Apart from the method and the width, the options are left at their defaults; the failure is
    // reported through why, and no line reaches the sink.
    EXPECT_FALSE(ListBytes(code, sizeof code, {.method = MethodEngine, .bits = 64}, sink, &why));
    EXPECT_NE(why.find("lacks the export \"Disassemble64\" for 64-bit code"), std::string::npos)
        << why;
    EXPECT_EQ(listing, "");
    EXPECT_FALSE(idle.StillLoaded());
}

TEST(DisassembleWithEngine, MissingComponentOrExportFailsWithListingUnchanged) {
    CDisasmFactory f;
    {
        ComponentFolder none("no-such-folder");
        std::string listing = "previous";
        // -1 marks a failure to load, and the listing keeps its earlier content.
        EXPECT_EQ(f.DisassembleText("90 C3", listing, MethodEngine, false, 0), -1);
        EXPECT_EQ(listing, "previous");
    }
    {
        ComponentFolder noExport("no_export");
        std::string listing = "previous";
        EXPECT_EQ(f.DisassembleText("90 C3", listing, MethodEngine, false, 0), -1);
        EXPECT_EQ(listing, "previous");
        // A component that is found but lacks the export is unloaded again before the call
        // returns.
        EXPECT_FALSE(noExport.StillLoaded());
    }
}

TEST(DisassembleWithEngine, NoBytesOrBadDigitFailsBeforeAnyLoading) {
    // With no component to be found, only an attempt to load one could give -1.
    ComponentFolder none("no-such-folder");
    CDisasmFactory f;
    // Empty text and text with no hex digits both list nothing and return 0 without touching the
    // listing.
    for (const char* text : {"", "zz"}) {
        std::string listing = "previous";
        EXPECT_EQ(f.DisassembleText(text, listing, MethodEngine, false, 0), 0);
        EXPECT_EQ(listing, "previous");
    }
    std::string listing = "previous";
    // A malformed digit throws HexDigitError instead of returning a count, and this too happens
    // before the listing changes.
    EXPECT_THROW(f.DisassembleText("90 9,", listing, MethodEngine, false, 0), HexDigitError);
    EXPECT_EQ(listing, "previous");
}

// ---- our own component, found beside the test program ---------------------------------------

TEST(DisassembleWithEngineComponent, ListsAddressesBytesTextsAndBranchComments) {
    CDisasmFactory f;
    std::string listing;
    // All 18 bytes are listed; the returned count is of bytes, not of lines.
    ASSERT_EQ(f.DisassembleText("55 8B EC 83 EC 08 E8 00 00 00 00 EB FE 74 F0 FF FF C3", listing,
                                MethodEngine, false, 0x401000),
              18);
    // Branch comments give the target relative to the instruction's own address: 0x40100D minus
    // 0xE is 0x400FFF, and a jump to itself is a bare $. A lone byte the component cannot read is
    // listed as DB, and the next byte starts a new instruction.
    EXPECT_EQ(listing, "00401000 55                    \tPUSH EBP            \r\n"
                       "00401001 8bec                  \tMOV EBP, ESP        \r\n"
                       "00401003 83ec08                \tSUB ESP, 8          \r\n"
                       "00401006 e800000000            \tCALL 0X40100B       ;$+0x5\r\n"
                       "0040100B ebfe                  \tJMP 0X40100B        ;$\r\n"
                       "0040100D 74f0                  \tJE 0X400FFF         ;$-0xe\r\n"
                       "0040100F ff                    \tDB 0XFF             \r\n"
                       "00401010 ffc3                  \tINC EBX             \r\n");
}

// Both texts reduced to what they say: case, spacing, "ptr" and operand sizes (which one
// library spells out only where the other needs them) dropped, numbers in one radix, and the
// synonymous mnemonics for "equal" and "zero" made one.
std::string Normalise(const std::string& text) {
    // Operand-size words and ptr are deleted wherever they appear in a line.
    static const std::set<std::string> dropped = {"ptr",   "byte",  "word",   "dword",
                                                  "qword", "tword", "xmmword"};
    // These are applied only to the first word of a line, the mnemonic, so an operand spelled like
    // a mnemonic is left alone.
    static const std::map<std::string, std::string> synonyms = {
        {"je", "jz"},       {"jne", "jnz"},     {"sete", "setz"},
        {"setne", "setnz"}, {"cmove", "cmovz"}, {"cmovne", "cmovnz"}};
    std::string out;
    bool first = true;
    for (size_t i = 0; i < text.size();) {
        // Punctuation is kept as it is and blanks are dropped, so "[eax + 4]" and "[eax+4]"
        // compare equal.
        if (!std::isalnum(static_cast<unsigned char>(text[i]))) {
            if (text[i] != ' ') {
                out += text[i];
            }
            ++i;
            continue;
        }
        std::string word;
        for (; i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])); ++i) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        }
        // A word led by a digit is a number: it is parsed as hex after 0x and as decimal
        // otherwise, then rewritten as 0x plus lower-case hex, so "16" and "0X10" both become
        // "0x10".
        if (std::isdigit(static_cast<unsigned char>(word[0]))) {
            const bool hex = word.compare(0, 2, "0x") == 0;
            // 24 bytes hold 0x, up to 16 hex digits and the terminator.
            char canonical[24];
            std::snprintf(canonical, sizeof canonical, "0x%lx",
                          std::stoul(word, nullptr, hex ? 16 : 10));
            word = canonical;
        } else if (first && synonyms.count(word) != 0) {
            word = synonyms.at(word);
        } else if (dropped.count(word) != 0) {
            word.clear();
        }
        // Cleared after the first word of any kind, so a later word never counts as the mnemonic.
        first = false;
        out += word;
    }
    return out;
}

// Splits on CRLF. A final piece without CRLF is kept, while a trailing CRLF adds no empty line,
// because pos then equals the size and the loop ends.
std::vector<std::string> Lines(const std::string& listing) {
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < listing.size();) {
        // When no CRLF remains, end is npos and substr takes the rest of the string.
        const size_t end = listing.find("\r\n", pos);
        lines.push_back(listing.substr(pos, end - pos));
        pos = end == std::string::npos ? listing.size() : end + 2;
    }
    return lines;
}

TEST(DisassembleWithEngineComponent, AgreesWithTheDistormMethodOnRealCode) {
    // A compiled function: frame, loop over a list, calls, arithmetic, epilogue.
    const char* code = "55 8B EC 83 EC 10 53 56 57 8B 75 08 33 FF 85 F6 74 2C 8B 46 04 8D 4D F0 "
                       "51 50 E8 40 12 00 00 83 C4 08 85 C0 75 05 BF 01 00 00 00 8B 36 EB D8 "
                       "0F B6 45 F0 C7 45 FC 00 00 00 00 89 04 24 8B 04 8D 00 10 40 00 0F AF C1 "
                       "C1 E0 04 F7 D8 99 F7 7D 0C 6A FF 68 00 10 40 00 FF 15 00 20 40 00 "
                       "8D 44 24 F8 0F 94 C0 0F 4C C8 66 89 45 EE A8 01 7E 03 E2 F2 "
                       "D9 45 08 DD 5D F8 8B E5 5F 5E 5B C9 C2 08 00 C3 90";
    CDisasmFactory f;
    std::string engine;
    std::string distorm;
    // Both methods run in text-only mode, so only the instruction texts are compared, line by
    // line.
    ASSERT_GT(f.DisassembleText(code, engine, MethodEngine, true, 0), 0);
    ASSERT_GT(f.DisassembleText(code, distorm, MethodDistorm, true, 0), 0);
    const std::vector<std::string> engineLines = Lines(engine);
    const std::vector<std::string> distormLines = Lines(distorm);
    // Equal line counts mean both decoders split the bytes into the same number of instructions;
    // the loop then compares the texts.
    ASSERT_EQ(engineLines.size(), distormLines.size()) << engine << "\n" << distorm;
    // A floor on the count guards against both listings being short in the same way.
    EXPECT_GE(engineLines.size(), 50u);
    for (size_t i = 0; i < engineLines.size(); ++i) {
        EXPECT_EQ(Normalise(engineLines[i]), Normalise(distormLines[i]))
            << "line " << i << ": " << engineLines[i] << " | " << distormLines[i];
    }
}

} // namespace
