// Dumps read back: every committed text was made once by the real tool (dumps/make.sh) and
// holds the bytes of dumps/code.bin (or its first 23 bytes, the shellcode), unless the case
// names other bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dump_formats.h"

using namespace vexmora;

namespace {

std::string ReadFile(const std::string& name) {
    std::ifstream in(std::string(VEXMORA_DUMPS_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<uint8_t> Code() {
    return Bytes(ReadFile("code.bin"));
}

std::vector<uint8_t> Shellcode() {
    std::vector<uint8_t> code = Code();
    code.resize(23);
    return code;
}

struct ToolCase {
    const char* file;
    DumpFormat format;
    std::vector<uint8_t> (*expected)();
};

std::vector<uint8_t> AllBytes() {
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<uint8_t>(i));
    return all;
}
std::vector<uint8_t> CStrings() {
    return Bytes(ReadFile("c_strings.bin"));
}
std::vector<uint8_t> NasmSpellings() {
    return Bytes(ReadFile("nasm_spellings.bin"));
}

const ToolCase ToolCases[] = {
    {"objdump_att.txt", DumpFormat::Objdump, Code},   // "..." for the zeros, a 2nd byte line
    {"objdump_intel.txt", DumpFormat::Objdump, Code}, // -M intel, addresses at 0x8049000
    {"objdump_wide.txt", DumpFormat::Objdump, Code},  // -w: all bytes on one line
    {"xxd.txt", DumpFormat::Xxd, Code},               // groups of two bytes
    {"xxd_autoskip.txt", DumpFormat::Xxd, Code},      // -g1 -c8 -a: "*" for zero lines
    {"xxd_g4.txt", DumpFormat::Xxd, Shellcode},       // groups of four bytes
    {"hexdump.txt", DumpFormat::Hexdump, Code},       // "*" and the length line
    {"hexdump_short.txt", DumpFormat::Hexdump, Shellcode},
    {"gdb_symbols.txt", DumpFormat::Gdb, Code},              // "<_start+8>:"
    {"gdb_plain.txt", DumpFormat::Gdb, Shellcode},           // stripped: no symbol
    {"c_ours.txt", DumpFormat::C, Code},                     // hex --format c
    {"c_xxd_include.txt", DumpFormat::C, Shellcode},         // xxd -i, with its length line
    {"c_strings.txt", DumpFormat::C, CStrings},              // string pieces, octal, comments
    {"python_print.txt", DumpFormat::Python, Code},          // print(bytes): printable as itself
    {"python_all_bytes.txt", DumpFormat::Python, AllBytes},  // every escape print uses
    {"python_buf.txt", DumpFormat::Python, Shellcode},       // buf += b"..."
    {"python_ours.txt", DumpFormat::Python, Code},           // hex --format python
    {"nasm_ours.txt", DumpFormat::Nasm, Code},               // hex --format nasm
    {"nasm_spellings.txt", DumpFormat::Nasm, NasmSpellings}, // 50h, $68, 0b.., strings, labels
    {"hex_escaped.txt", DumpFormat::Hex, Code},              // the three styles of hex text
    {"hex_packed.txt", DumpFormat::Hex, Code},
    {"hex_spaced.txt", DumpFormat::Hex, Code},
    {"xxd_plain.txt", DumpFormat::Hex, Code}, // xxd -p is hex text
};

TEST(DumpFormats, ToolOutputReadsBackInItsFormatAndByAuto) {
    for (const ToolCase& c : ToolCases) {
        SCOPED_TRACE(c.file);
        const std::string text = ReadFile(c.file);
        const DumpReading named = ReadDump(text, c.format);
        ASSERT_FALSE(named.error) << named.error->line << ":" << named.error->column << ": "
                                  << named.error->message;
        EXPECT_EQ(named.bytes, c.expected());
        const DumpReading automatic = ReadDump(text, DumpFormat::Auto);
        EXPECT_EQ(automatic.format, c.format) << DumpFormatName(automatic.format);
        EXPECT_EQ(automatic.bytes, c.expected());
    }
}

TEST(DumpFormats, ReadingInAnotherFormatIsAnErrorNotOtherBytes) {
    for (const ToolCase& c : ToolCases) {
        const std::string text = ReadFile(c.file);
        for (DumpFormat other :
             {DumpFormat::Objdump, DumpFormat::Xxd, DumpFormat::Hexdump, DumpFormat::Gdb,
              DumpFormat::C, DumpFormat::Python, DumpFormat::Nasm}) {
            if (other == c.format)
                continue;
            const DumpReading reading = ReadDump(text, other);
            // The only overlap: a C string literal is hex text's escaped notation too.
            if (!reading.error) {
                EXPECT_EQ(reading.bytes, c.expected()) << c.file << " as " << DumpFormatName(other);
            }
        }
    }
}

// Dumps whose byte order or address column hex text cannot tell: refused, never read.
TEST(DumpFormats, AmbiguousDumpsAreRefused) {
    struct Case {
        const char* file;
        DumpFormat from;
        int line;
        const char* message;
    } cases[] = {
        // hexdump without -C shows little-endian words: auto sees the rising address column.
        {"hexdump_words.txt", DumpFormat::Auto, 1, "the first column looks like addresses"},
        {"hexdump_words.txt", DumpFormat::Hexdump, 1, "not a line of hexdump -C"},
        // xxd -e: the text column shows other bytes than the groups read in order.
        {"xxd_little_endian.txt", DumpFormat::Auto, 1, "the text column does not show"},
    };
    for (const Case& c : cases) {
        const DumpReading reading = ReadDump(ReadFile(c.file), c.from);
        ASSERT_TRUE(reading.error) << c.file;
        EXPECT_EQ(reading.error->line, c.line) << c.file;
        EXPECT_NE(reading.error->message.find(c.message), std::string::npos)
            << c.file << ": " << reading.error->message;
        EXPECT_TRUE(reading.bytes.empty());
    }
}

struct TextCase {
    const char* text;
    DumpFormat from;
    const char* bytes; // spaced hex, or nullptr for an error
    int line;
    int column;
    const char* message = "";
};

std::string Spaced(const std::vector<uint8_t>& bytes) {
    std::string text;
    char pair[4];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", b);
        text += pair;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

const TextCase TextCases[] = {
    // Hex text: the specified reading, refused where it would skip or lose a character.
    {"eb fe o9 90", DumpFormat::Auto, nullptr, 1, 7, "'o' is not a hex digit"},
    {"31c0 50 \\x68", DumpFormat::Auto, nullptr, 1, 1, "'3' is not a hex digit"},
    {"90 90\n0x90", DumpFormat::Hex, nullptr, 2, 2, "'x' is not a hex digit"},
    {"90 9", DumpFormat::Hex, nullptr, 1, 4, "ends inside a byte"},
    {"9\xc3\xa9", DumpFormat::Hex, nullptr, 1, 2, "'\xc3\xa9' is not a hex digit"},
    {"90,90;cc", DumpFormat::Auto, "90 90 CC", 0, 0},
    {"\"\\x90\\xCC\",\r\n'\\x90'", DumpFormat::Auto, "90 CC 90", 0, 0},
    {"<bh:90>,<BH:cc>", DumpFormat::Auto, "90 CC", 0, 0},
    {"1 2 3 ", DumpFormat::Hex, "01 02 03", 0, 0},
    {"", DumpFormat::Auto, "", 0, 0},
    // A line of plain pairs is hex text; pairs behind an address are not.
    {"31 c0 50 68", DumpFormat::Auto, "31 C0 50 68", 0, 0},
    {"31c05068 2f2f7368", DumpFormat::Auto, "31 C0 50 68 2F 2F 73 68", 0, 0},
    // Two blanks after the address: hexdump -C without its text column.
    {"00401000  31 c0 50", DumpFormat::Auto, "31 C0 50", 0, 0},
    {"00401000 31 c0 50", DumpFormat::Auto, nullptr, 1, 1, "looks like addresses"},
    {"00401000 31 c0 50", DumpFormat::Hex, "00 40 10 00 31 C0 50", 0, 0},
    // C.
    {"{ 0x31, 0xc0, 49, 0300 }", DumpFormat::C, "31 C0 31 C0", 0, 0},
    {"char c[] = \"\\x31\\xc0\" \"P\"; int n = 3;", DumpFormat::Auto, "31 C0 50", 0, 0},
    {"char c[] = { 0x31, 0x1c0 };", DumpFormat::C, nullptr, 1, 20, "a byte is 0 to 0xFF"},
    {"char c[] = { 0x31, 0xc0, x };", DumpFormat::C, nullptr, 1, 26, "'x' is not part"},
    {"char c[] = \"\\x31", DumpFormat::C, nullptr, 1, 12, "not closed"},
    // Python.
    {"b'1\\xc0' + B\"\\x50\"", DumpFormat::Auto, "31 C0 50", 0, 0},
    {"rb'\\x'", DumpFormat::Python, "5C 78", 0, 0},
    {"buf = \"\\x31\"", DumpFormat::Python, nullptr, 1, 7, "Python bytes carry a b prefix"},
    {"b'\\x3'", DumpFormat::Python, nullptr, 1, 3, "\\x without its hex digits"},
    // NASM.
    {"db 0x31, 0C0h, -1, 'P' ; push", DumpFormat::Auto, "31 C0 FF 50", 0, 0},
    {"db 0x31 0xc0", DumpFormat::Nasm, nullptr, 1, 9, "a comma between"},
    {"db 0x31\nxor eax, eax", DumpFormat::Nasm, nullptr, 2, 1, "only db lines"},
    {"db 256", DumpFormat::Nasm, nullptr, 1, 4, "a byte is 0 to 0xFF"},
    // Dumps with an address column: a lost or doubled line breaks the run of addresses.
    {" 0:\t31 c0 \txor eax,eax\n 3:\t50 \tpush eax", DumpFormat::Auto, nullptr, 2, 2,
     "does not follow on"},
    {" 0:\t31 c0 \txor eax,eax\n\t...", DumpFormat::Objdump, nullptr, 2, 5, "dump again with -z"},
    {" 0:\t31 c0 \txor eax,eax\nfoo.c:3", DumpFormat::Objdump, nullptr, 2, 1, "not a line"},
    {"00000000: 31c0 50  1.Q", DumpFormat::Xxd, nullptr, 1, 20, "the text column"},
    {"00000000: 31c0 5o  1.P", DumpFormat::Xxd, nullptr, 1, 17, "'o' where xxd has hex digits"},
    {"00000000  31 c0 5o  |1.P|", DumpFormat::Hexdump, nullptr, 1, 17, "two digits"},
    {"0x0:\t0x31\t0x1c0", DumpFormat::Gdb, nullptr, 1, 11, "a byte is 0 to 0xFF"},
    {"0x0:\t0x31\n0x2:\t0x50", DumpFormat::Gdb, nullptr, 2, 1, "does not follow on"},
};

TEST(DumpFormats, TextsAndTheirErrors) {
    for (const TextCase& c : TextCases) {
        SCOPED_TRACE(c.text);
        const DumpReading reading = ReadDump(c.text, c.from);
        if (c.bytes) {
            ASSERT_FALSE(reading.error) << reading.error->line << ":" << reading.error->column
                                        << ": " << reading.error->message;
            EXPECT_EQ(Spaced(reading.bytes), c.bytes);
            continue;
        }
        ASSERT_TRUE(reading.error) << Spaced(reading.bytes);
        EXPECT_EQ(reading.error->line, c.line);
        EXPECT_EQ(reading.error->column, c.column);
        EXPECT_NE(reading.error->message.find(c.message), std::string::npos)
            << reading.error->message;
        EXPECT_TRUE(reading.bytes.empty());
    }
}

// What the window logs: the specified reading's bytes stay, the skipped characters are counted.
TEST(DumpFormats, StrictReadingNotesWhatTheSpecifiedReadingSkips) {
    const HexReading reading = ReadHexTextStrictly("eb fe o9 90 zz");
    EXPECT_EQ(Spaced(reading.bytes), "EB FE 09 90");
    EXPECT_EQ(reading.notes.skipped, 3u);
    EXPECT_EQ(reading.notes.firstSkipped, 6u);
    EXPECT_TRUE(ReadHexTextStrictly("\"\\x90\\xcc\"\r\n").notes.Clean());
}

} // namespace
