// Assembles each line of a listing on its own, at the line's address, through the service's line
// assembly, and compares the code with the line's old bytes: both are decoded with diStorm and
// Zydis at the line's address, and a line differs when either decoder reads another instruction
// (mnemonic and operands) from the new bytes than from the old. Another encoding of the same
// instruction does not count. The listing's own bytes are never taken for a line here, as
// `asm --from-listing` takes them for an unedited one: what is measured is the line assembler.
//
// Usage: listing_check [--bits 32|64] LISTING [EXAMPLES]
// Prints "lines N refused R differing D unchecked U vex V" (U: lines whose old bytes the listing
// does not show whole; V: VEX and EVEX lines, left aside) and, on standard error, up to EXAMPLES
// (default 10) of each kind, and the refused lines counted by mnemonic.
#include <Zydis/Zydis.h>
#include <distorm.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ascii.h"
#include "line_assembly.h"

using namespace vexmora;

namespace {

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int HexValue(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The width of the first operand where the text tells it: 8, 16 or 64 bits, else 32.
int OperandWidth(const std::string& text) {
    if (text.find(" byte ") != std::string::npos)
        return 8;
    if (text.find(" word ") != std::string::npos)
        return 16;
    if (text.find(" qword ") != std::string::npos)
        return 64;
    const size_t space = text.find(' ');
    if (space == std::string::npos)
        return 32;
    const std::string name = text.substr(space + 1, text.find(',', space) - space - 1);
    for (const char* r :
         {"al", "bl", "cl", "dl", "ah", "bh", "ch", "dh", "spl", "bpl", "sil", "dil"})
        if (name == r)
            return 8;
    for (const char* r : {"ax", "bx", "cx", "dx", "sp", "bp", "si", "di"})
        if (name == r)
            return 16;
    if (name.size() >= 2 && name[0] == 'r' && std::isalnum(static_cast<unsigned char>(name[1]))) {
        const char last = name.back();
        return last == 'b' ? 8 : last == 'w' ? 16 : last == 'd' ? 32 : 64;
    }
    return 32;
}

// One spelling for what both decoders may print in more than one way for one instruction:
// lower case, numbers in hexadecimal without leading zeros, no "+0x0" displacement.
std::string Normalize(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const bool start = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
        if (start && std::isdigit(static_cast<unsigned char>(text[i]))) {
            size_t j = i;
            unsigned long long value = 0;
            if (text.compare(i, 2, "0x") == 0) {
                j += 2;
                while (j < text.size() && std::isxdigit(static_cast<unsigned char>(text[j])))
                    value = value * 16 + static_cast<unsigned>(HexValue(text[j++]));
            } else {
                while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                    value = value * 10 + static_cast<unsigned>(text[j++] - '0');
            }
            char item[24];
            std::snprintf(item, sizeof item, "0x%llx", value);
            out += item;
            i = j;
        } else {
            out += text[i++];
        }
    }
    for (size_t at; (at = out.find("+0x0]")) != std::string::npos;)
        out.erase(at, 4);
    // A factor of 1 says nothing ('[ebx*1-0x28]' is '[ebx-0x28]').
    for (size_t at = out.find("*0x1"); at != std::string::npos; at = out.find("*0x1", at)) {
        if (at + 4 < out.size() && std::isxdigit(static_cast<unsigned char>(out[at + 4])))
            at += 4;
        else
            out.erase(at, 4);
    }
    // Two unscaled registers in an address name the same place in either order: the assembler
    // takes the lower-numbered one as the base. (With EBP or ESP this also changes the default
    // segment from SS to DS or back, which in a flat 32-bit program is the same memory.)
    for (size_t open = out.find('['); open != std::string::npos; open = out.find('[', open + 1)) {
        size_t at = open + 1;
        if (out.size() > at + 3 && out[at + 2] == ':')
            at += 3;
        auto isRegister = [&](size_t i) {
            return out.size() >= i + 3 && std::isalpha(static_cast<unsigned char>(out[i])) &&
                   std::isalpha(static_cast<unsigned char>(out[i + 1])) &&
                   std::isalpha(static_cast<unsigned char>(out[i + 2]));
        };
        if (!isRegister(at) || out.size() < at + 7 || out[at + 3] != '+' || !isRegister(at + 4))
            continue;
        const size_t end = at + 7;
        if (end < out.size() && out.compare(end, 4, "*0x1") == 0 &&
            (end + 4 == out.size() || !std::isxdigit(static_cast<unsigned char>(out[end + 4]))))
            out.erase(end, 4);
        if (end < out.size() &&
            (std::isalnum(static_cast<unsigned char>(out[end])) || out[end] == '*'))
            continue;
        std::string first = out.substr(at, 3), second = out.substr(at + 4, 3);
        if (second < first)
            out.replace(at, 7, second + "+" + first);
    }
    // An immediate written negative is its 32-bit two's complement: diStorm writes the
    // sign-extended 8-bit forms so, and the full-size forms unsigned.
    const int width = OperandWidth(out);
    for (size_t at = out.find(" -0x"); at != std::string::npos; at = out.find(" -0x", at + 1)) {
        if (out.find('[') < at && out.find(']', at) != std::string::npos)
            continue;
        size_t end = at + 4;
        unsigned long long value = 0;
        while (end < out.size() && std::isxdigit(static_cast<unsigned char>(out[end])))
            value = value * 16 + static_cast<unsigned>(HexValue(out[end++]));
        const unsigned long long mask = width == 64 ? ~0ull : (1ull << width) - 1;
        char item[24];
        std::snprintf(item, sizeof item, " 0x%llx", (0ull - value) & mask);
        out.replace(at, end - at, item);
    }
    // diStorm writes the size of PUSH 68's immediate, not that of 6A's: both push 32 bits.
    if (out.starts_with("push dword 0x"))
        out.erase(5, 6);
    return out;
}

int bits = 32;

std::string DistormText(const std::vector<uint8_t>& code, uint64_t address) {
    _DecodedInst inst[1];
    unsigned int count = 0;
    distorm_decode(address, code.data(), static_cast<int>(code.size()),
                   bits == 64 ? Decode64Bits : Decode32Bits, inst, 1, &count);
    if (count == 0)
        return "?";
    std::string text(reinterpret_cast<const char*>(inst[0].mnemonic.p), inst[0].mnemonic.length);
    text += ' ';
    text.append(reinterpret_cast<const char*>(inst[0].operands.p), inst[0].operands.length);
    return Normalize(text);
}

std::string ZydisText(const std::vector<uint8_t>& code, uint64_t address) {
    static const ZydisDecoder decoder = [] {
        ZydisDecoder d;
        if (bits == 64)
            ZydisDecoderInit(&d, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64);
        else
            ZydisDecoderInit(&d, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
        return d;
    }();
    static const ZydisFormatter formatter = [] {
        ZydisFormatter f;
        ZydisFormatterInit(&f, ZYDIS_FORMATTER_STYLE_INTEL);
        // [rip+0x10] as written and as the methods list it: the displacement, which a line
        // means, not the address it comes to, which moves with the instruction's length.
        ZydisFormatterSetProperty(&f, ZYDIS_FORMATTER_PROP_FORCE_RELATIVE_RIPREL, ZYAN_TRUE);
        return f;
    }();
    ZydisDecodedInstruction insn;
    ZydisDecodedOperand ops[ZYDIS_MAX_OPERAND_COUNT];
    if (!ZYAN_SUCCESS(ZydisDecoderDecodeFull(&decoder, code.data(), code.size(), &insn, ops)))
        return "?";
    char buffer[256];
    if (!ZYAN_SUCCESS(ZydisFormatterFormatInstruction(&formatter, &insn, ops,
                                                      insn.operand_count_visible, buffer,
                                                      sizeof buffer, address, nullptr)))
        return "?";
    return Normalize(buffer);
}

// Whether the code is a VEX or EVEX instruction (behind legacy prefixes). In 32-bit code C4, C5
// and 62 are that only with a ModRM byte whose mod is 3.
bool VexOrEvex(const std::vector<uint8_t>& code) {
    size_t i = 0;
    while (i < code.size() &&
           (code[i] == 0x66 || code[i] == 0x67 || code[i] == 0xF0 || code[i] == 0xF2 ||
            code[i] == 0xF3 || code[i] == 0x26 || code[i] == 0x2E || code[i] == 0x36 ||
            code[i] == 0x3E || code[i] == 0x64 || code[i] == 0x65))
        ++i;
    if (i >= code.size() || (code[i] != 0xC4 && code[i] != 0xC5 && code[i] != 0x62))
        return false;
    return bits == 64 || (i + 1 < code.size() && code[i + 1] >= 0xC0);
}

} // namespace

int main(int argc, char** argv) {
    int arg = 1;
    if (argc > 2 && std::string_view(argv[1]) == "--bits") {
        bits = std::atoi(argv[2]);
        arg = 3;
    }
    if (argc <= arg || (bits != 32 && bits != 64)) {
        std::fprintf(stderr, "usage: listing_check [--bits 32|64] LISTING [EXAMPLES]\n");
        return 2;
    }
    const int examples = argc > arg + 1 ? std::atoi(argv[arg + 1]) : 10;
    const std::string listing = ReadAll(argv[arg]);
    const std::vector<ListingLine> lines = SplitListingLines(listing, LineBreaks::Lf, bits);

    long total = 0, refused = 0, differing = 0, unchecked = 0, vex = 0;
    std::map<std::string, long> refusedBy;
    int shownRefused = 0, shownDiffering = 0;
    for (const ListingLine& line : lines) {
        // Data lines ("DB 0xf") are bytes a method could not decode, not instructions.
        const std::string_view source = line.source.text;
        if (line.oldLength < 0 || source.empty() ||
            (source.size() > 3 && EqualsUpper(source.substr(0, 3), "DB ")))
            continue;
        ++total;
        const std::string text(line.source.text);
        const std::vector<uint8_t> before(line.oldBytes.begin(),
                                          line.oldBytes.begin() + line.oldLength);
        if (VexOrEvex(before)) {
            ++vex;
            continue;
        }
        std::vector<uint8_t> after;
        std::string message;
        AssembleSourceLines(std::span(&line.source, 1),
                            LineAssemblyOptions{.address = line.address, .bits = bits},
                            [&](const AssembledLine& result) {
                                after.assign(result.bytes.begin(), result.bytes.end());
                                message = result.message;
                            });
        if (!message.empty()) {
            ++refused;
            std::string mnemonic = text.substr(0, text.find(' '));
            for (char& c : mnemonic)
                c = UpperAscii(c);
            ++refusedBy[mnemonic];
            if (shownRefused++ < examples)
                std::fprintf(stderr, "refused   %08llx %s: %s\n",
                             static_cast<unsigned long long>(line.address), text.c_str(),
                             message.c_str());
            continue;
        }
        const std::string d0 = DistormText(before, line.address);
        const std::string d1 = DistormText(after, line.address);
        const std::string z0 = ZydisText(before, line.address);
        const std::string z1 = ZydisText(after, line.address);
        if (d0 == "?" && z0 == "?") {
            ++unchecked; // the listing cut the byte column short (method 3 shows 11 bytes)
            continue;
        }
        // diStorm writes a sign-extended 32-bit immediate of a 64-bit operation unsigned
        // (0xffffffff for -1), so in 64-bit code its text cannot tell the two apart: Zydis judges.
        if ((bits == 32 && d0 != d1) || z0 != z1) {
            ++differing;
            if (shownDiffering++ < examples)
                std::fprintf(stderr, "differing %08llx %s: %s | %s / %s | %s\n",
                             static_cast<unsigned long long>(line.address), text.c_str(),
                             d0.c_str(), d1.c_str(), z0.c_str(), z1.c_str());
        }
    }
    for (const auto& [mnemonic, count] : refusedBy)
        std::fprintf(stderr, "refused %ld %s\n", count, mnemonic.c_str());
    std::printf("lines %ld refused %ld differing %ld unchecked %ld vex %ld\n", total, refused,
                differing, unchecked, vex);
    return 0;
}
