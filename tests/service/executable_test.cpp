// Reading and patching executables, on the small programs the build makes (tests/programs):
// a 32-bit and a 64-bit ELF file and a PE32 file, each with a function `answer` that returns 42,
// an array `scratch` in .bss and `counter` in .data.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "executable.h"
#include "patch.h"

using namespace vexmora;

namespace {

// One built test program, with the format, machine name and bit width that Executable must report
// for it.
struct Program {
    const char* file;
    ExecutableFormat format;
    const char* machine;
    int bits;
};

// Serves both as the parameters of ExecutableFiles and directly in the loop tests below;
// Programs[0] is the 32-bit ELF file that the raw tests cut and alter.
constexpr Program Programs[] = {
    {"patchme32", ExecutableFormat::Elf32, "i386", 32},
    {"patchme64", ExecutableFormat::Elf64, "x86-64", 64},
    {"patchme.exe", ExecutableFormat::Pe32, "i386", 32},
};

// Path of the program under the folder that VEXMORA_TEST_PROGRAMS names.
std::string ProgramPath(const Program& program) {
    return std::string(VEXMORA_TEST_PROGRAMS) + "/" + program.file;
}

// Loads the program, or skips the test when the build could not make it.
#define LOAD_OR_SKIP(program, executable)                                                          \
    if (::access(ProgramPath(program).c_str(), R_OK) != 0)                                         \
        GTEST_SKIP() << program.file << " was not built (a compiler is missing)";                  \
    ASSERT_EQ((executable).Load(ProgramPath(program)), 0);                                         \
    ASSERT_FALSE((executable).IsRaw()) << (executable).WhyRaw()

// What `answer` compiles to with -O1 in both modes: mov eax, 42; ret.
const std::vector<uint8_t> AnswerCode = {0xB8, 0x2A, 0x00, 0x00, 0x00, 0xC3};

// Each TEST_P below runs once for each entry of Programs.
class ExecutableFiles : public testing::TestWithParam<Program> {};

TEST_P(ExecutableFiles, HeadersSectionsAndSymbols) {
    const Program& program = GetParam();
    Executable executable;
    LOAD_OR_SKIP(program, executable);
    EXPECT_EQ(executable.Format(), program.format);
    EXPECT_EQ(executable.Machine(), program.machine);
    EXPECT_EQ(executable.Bits(), program.bits);
    EXPECT_TRUE(executable.IsX86());

    const ExecutableSection* text = executable.FindSection(".text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Permissions(), "r-x");
    EXPECT_GT(text->fileSize, 0u);
    // The entry point must fall in .text, which SectionAt finds by address rather than by name.
    EXPECT_EQ(executable.SectionAt(executable.EntryPoint()), text);
    const ExecutableSection* bss = executable.FindSection(".bss");
    ASSERT_NE(bss, nullptr);
    EXPECT_EQ(bss->fileSize, 0u);
    EXPECT_EQ(bss->Permissions(), "rw-");

    // The ASSERT inside the loop ends the test before any dereference below could meet a null
    // pointer.
    for (const char* name : {"answer", "scratch", "counter"})
        ASSERT_NE(executable.FindSymbol(name), nullptr) << name;
    const ExecutableSymbol& answer = *executable.FindSymbol("answer");
    EXPECT_EQ(answer.kind, SymbolKind::Function);
    EXPECT_EQ(executable.SectionAt(answer.address), text);
    const auto offset = executable.VaToOffset(answer.address);
    ASSERT_TRUE(offset.has_value());
    // A file offset is the section's offset plus the distance of the address from the section's
    // start.
    EXPECT_EQ(*offset, text->offset + (answer.address - text->address));
    // The six bytes at that offset must be answer's known code, which confirms the offset.
    const std::vector<uint8_t> code(executable.Bytes().begin() + *offset,
                                    executable.Bytes().begin() + *offset + AnswerCode.size());
    EXPECT_EQ(code, AnswerCode);

    // .bss has addresses but no file content; .text's last byte is the end of its content.
    const uint64_t scratch = executable.FindSymbol("scratch")->address;
    EXPECT_EQ(executable.SectionAt(scratch), bss);
    EXPECT_FALSE(executable.VaToOffset(scratch).has_value());
    // An address in .bss has no offset and no file range, even though SectionAt finds a section
    // for it.
    EXPECT_FALSE(executable.IsMappedFileRange(scratch, 1));
    EXPECT_TRUE(executable.IsMappedFileRange(text->address, text->fileSize));
    // One byte past .text's content fails, so the range check is exact at the end.
    EXPECT_FALSE(executable.IsMappedFileRange(text->address, text->fileSize + 1));
    EXPECT_EQ(executable.FindSymbol("no_such_symbol"), nullptr);
}

TEST_P(ExecutableFiles, PlacesBySectionSymbolAddressAndOffset) {
    const Program& program = GetParam();
    Executable executable;
    LOAD_OR_SKIP(program, executable);
    const ExecutableSymbol& answer = *executable.FindSymbol("answer");
    const ExecutableSection& text = *executable.FindSection(".text");
    char hex[32];
    struct Case {
        PlaceKind kind;
        std::string text;
        uint64_t address;
    };
    // The address case uses answer+1, inside the first instruction, written with a 0x prefix; the
    // offset case below is bare hex.
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(answer.address + 1));
    const std::string addressText = hex;
    std::snprintf(hex, sizeof hex, "%llx",
                  static_cast<unsigned long long>(*executable.VaToOffset(answer.address)));
    const std::string offsetText = hex;
    // Symbol text may carry +n. Every place here lies in .text, so each offset must match
    // VaToOffset for the expected address.
    const Case cases[] = {
        {PlaceKind::Section, ".text", text.address},
        {PlaceKind::Symbol, "answer", answer.address},
        {PlaceKind::Symbol, "answer+5", answer.address + 5},
        {PlaceKind::Address, addressText, answer.address + 1},
        {PlaceKind::Offset, offsetText, answer.address},
    };
    for (const Case& c : cases) {
        CodePlace place;
        std::string why;
        ASSERT_TRUE(FindCodePlace(executable, c.kind, c.text, place, why)) << c.text << ": " << why;
        EXPECT_EQ(place.address, c.address) << c.text;
        EXPECT_EQ(place.offset, *executable.VaToOffset(c.address)) << c.text;
        EXPECT_EQ(place.sectionName, ".text");
        // available counts the bytes from the place to the end of .text's file content, whatever
        // the kind of place.
        EXPECT_EQ(place.address + place.available, text.address + text.fileSize) << c.text;
    }

    // Refused places, each with its reason.
    const std::pair<PlaceKind, std::string> refused[] = {
        {PlaceKind::Section, ".nothere"},    {PlaceKind::Section, ".bss"},
        {PlaceKind::Symbol, "no_such_name"}, {PlaceKind::Symbol, "answer+xy"},
        {PlaceKind::Symbol, "scratch"},      {PlaceKind::Address, "1"},
        {PlaceKind::Address, "zz"},          {PlaceKind::Offset, "7fffffff"},
    };
    // Each refusal must come with a non-empty reason, including for a malformed +xy, a section or
    // symbol without file content, and an address in no section.
    for (const auto& [kind, name] : refused) {
        CodePlace place;
        std::string why;
        EXPECT_FALSE(FindCodePlace(executable, kind, name, place, why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
}

// The patch plan: whole instructions replaced, the rest filled, nothing else touched.
TEST_P(ExecutableFiles, PatchesReplaceWholeInstructionsAndFillTheRest) {
    const Program& program = GetParam();
    Executable original;
    LOAD_OR_SKIP(program, original);
    const uint64_t answer = original.FindSymbol("answer")->address;
    struct Case {
        const char* source;
        NopFill fill;
        std::vector<uint8_t> after;
    };
    const Case cases[] = {
        // As long as the instructions replaced: no fill.
        {"mov eax, 7\nret", NopFill::Single, {0xB8, 0x07, 0x00, 0x00, 0x00, 0xC3}},
        // Three bytes in the five of `mov eax, 42`.
        {"xor eax, eax", NopFill::Single, {0x33, 0xC0, 0x90, 0x90, 0x90}},
        {"xor eax, eax", NopFill::Multi, {0x33, 0xC0, 0x0F, 0x1F, 0x00}},
        // Six bytes reach into the `ret`: it goes whole.
        {"mov eax, 1\nnop", NopFill::Multi, {0xB8, 0x01, 0x00, 0x00, 0x00, 0x90}},
        // A label, and a jump to an absolute address: the one after `answer`'s `ret`.
        {"jmp again\nagain: ret", NopFill::Multi, {0xEB, 0x00, 0xC3, 0x66, 0x90}},
        {"jmp $+6", NopFill::Single, {0xEB, 0x04, 0x90, 0x90, 0x90}},
    };
    for (const Case& c : cases) {
        PatchPlan plan;
        std::vector<ProgramError> errors;
        std::string why;
        ASSERT_TRUE(PlanSourcePatch(original, answer, c.source, c.fill, plan, errors, why))
            << c.source << ": " << why;
        EXPECT_EQ(plan.after, c.after) << c.source;
        // before holds the original bytes being replaced, exactly as many as after, taken from
        // answer's start and so from AnswerCode.
        EXPECT_EQ(plan.before,
                  std::vector<uint8_t>(AnswerCode.begin(), AnswerCode.begin() + c.after.size()));
        // The Executable is copied so that the original stays as the baseline; the patched bytes
        // must equal the original with only after written at plan.offset.
        Executable patched = original;
        ApplyPatch(patched, plan);
        std::vector<uint8_t> expected = original.Bytes();
        std::copy(c.after.begin(), c.after.end(), expected.begin() + plan.offset);
        EXPECT_EQ(patched.Bytes(), expected) << c.source;
    }
    // The source is code of the file's mode: RAX is a register only in 64-bit code.
    PatchPlan plan;
    std::vector<ProgramError> errors;
    std::string why;
    // The test requires that this source is planned only for the 64-bit file.
    const bool planned =
        PlanSourcePatch(original, answer, "xor rax, rax", NopFill::Single, plan, errors, why);
    EXPECT_EQ(planned, program.bits == 64) << why;
    if (planned) {
        // Three bytes in the five of `mov eax, 42`.
        EXPECT_EQ(plan.after, (std::vector<uint8_t>{0x48, 0x33, 0xC0, 0x90, 0x90}));
    }
}

TEST_P(ExecutableFiles, RefusedPatchesSayWhy) {
    const Program& program = GetParam();
    Executable executable;
    LOAD_OR_SKIP(program, executable);
    const ExecutableSection& text = *executable.FindSection(".text");
    // Address of the last byte of .text that has file content; a five-byte mov placed there would
    // run past it.
    const uint64_t lastByte = text.address + text.fileSize - 1;
    struct Case {
        uint64_t address;
        const char* source;
        const char* reason;
    };
    // Reasons are matched by substring; the last case fails in the assembler rather than in
    // finding a place.
    const Case cases[] = {
        {lastByte, "mov eax, 1", "would leave .text"},
        {executable.FindSymbol("scratch")->address, "nop", "is not file content"},
        {1, "nop", "is in no section"},
        {executable.FindSymbol("answer")->address, "mov eax, [", "rejected"},
    };
    for (const Case& c : cases) {
        PatchPlan plan;
        std::vector<ProgramError> errors;
        std::string why;
        EXPECT_FALSE(
            PlanSourcePatch(executable, c.address, c.source, NopFill::Single, plan, errors, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    PatchPlan plan;
    std::string why;
    // PlanPatch also refuses an empty list of new bytes.
    EXPECT_FALSE(PlanPatch(executable, text.address, {}, NopFill::Single, plan, why));
}

// Test names come from format and width because parameter names may hold only letters, digits and
// underscores, and patchme.exe contains a dot.
INSTANTIATE_TEST_SUITE_P(Programs, ExecutableFiles, testing::ValuesIn(Programs),
                         [](const testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.format == ExecutableFormat::Pe32 ? "Pe32"
                                                : info.param.bits == 64 ? "Elf64"
                                                                        : "Elf32");
                         });

// Whether this machine runs the program as it was built (32-bit programs need the kernel's
// 32-bit support), and with which exit status.
int RunStatus(const std::string& path) {
    // std::system runs the path through the shell, single-quoted against blanks, with stderr
    // discarded. Its result is a wait status, so a run ended by a signal gives -1 and any other
    // gives the exit code.
    const int status = std::system(("'" + path + "' 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExecutablePatch, PatchedProgramsStillRun) {
    for (const Program& program : Programs) {
        // PE files are never run, and an ELF file is skipped unless its unpatched program exits
        // with 42 here.
        if (program.format == ExecutableFormat::Pe32 ||
            RunStatus(ProgramPath(program)) != 42) // missing, or cannot run here
            continue;
        Executable executable;
        ASSERT_EQ(executable.Load(ProgramPath(program)), 0);
        for (const NopFill fill : {NopFill::Single, NopFill::Multi}) {
            PatchPlan plan;
            std::vector<ProgramError> errors;
            std::string why;
            // The new code leaves 5 in eax in place of 42, tried with both fills.
            ASSERT_TRUE(PlanSourcePatch(executable, executable.FindSymbol("answer")->address,
                                        "mov al, 5\nmovzx eax, al", fill, plan, errors, why))
                << why;
            Executable patched = executable;
            ApplyPatch(patched, plan);
            TempFolder folder("vexmora-patch");
            const std::string path = folder.path + "/patched";
            // Mode 0755 makes the saved file executable so that RunStatus can start it.
            ASSERT_EQ(patched.Save(path, 0755), 0);
            EXPECT_EQ(RunStatus(path), 5) << program.file;
        }
    }
}

// Damaged and foreign files stay raw bytes, with the reason.
TEST(ExecutableRaw, DamagedOrForeignFilesAreRawWithTheReason) {
    // Borrows the bytes of the first program when it loads cleanly, for the two ELF cases built
    // from them.
    std::vector<uint8_t> elf;
    Executable good;
    if (good.Load(ProgramPath(Programs[0])) == 0 && !good.IsRaw())
        elf = good.Bytes();
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases = {
        {{0x90, 0xC3}, "neither an ELF nor a PE file"},
        {{}, "neither an ELF nor a PE file"},
        {{0x7F, 'E', 'L', 'F', 1, 1, 1}, "damaged ELF file"},
        {{'M', 'Z', 0, 0}, "damaged PE file"},
    };
    if (!elf.empty()) {
        // Cut inside the section headers' table, and with the class byte made unknown.
        cases.push_back({std::vector<uint8_t>(elf.begin(), elf.begin() + 40), "damaged ELF"});
        std::vector<uint8_t> badClass = elf;
        // Byte 4 of an ELF header is its class, and 7 is not a valid class.
        badClass[4] = 7;
        cases.push_back({badClass, "damaged ELF"});
    }
    for (const Case& c : cases) {
        Executable executable;
        // Parse takes bytes directly. A raw result keeps them unchanged, has no sections and
        // refuses every code place.
        executable.Parse(c.bytes);
        EXPECT_TRUE(executable.IsRaw());
        EXPECT_EQ(executable.Bytes(), c.bytes);
        EXPECT_NE(executable.WhyRaw().find(c.reason), std::string::npos) << executable.WhyRaw();
        EXPECT_TRUE(executable.Sections().empty());
        CodePlace place;
        std::string why;
        EXPECT_FALSE(FindCodePlace(executable, PlaceKind::Address, "0", place, why));
        EXPECT_NE(why.find("not an executable"), std::string::npos) << why;
    }
}

// Every byte of the headers changed in turn never crashes or hangs the readers.
TEST(ExecutableRaw, ChangedHeaderBytesAreReadOrRefused) {
    for (const Program& program : Programs) {
        Executable good;
        if (good.Load(ProgramPath(program)) != 0 || good.IsRaw())
            continue;
        // Each of the first 512 bytes, or fewer for a shorter file, is inverted in turn on a fresh
        // copy, so exactly one byte differs in each parse.
        for (size_t at = 0; at < 512 && at < good.Bytes().size(); ++at) {
            std::vector<uint8_t> bytes = good.Bytes();
            bytes[at] ^= 0xFF;
            Executable executable;
            executable.Parse(bytes);
            // Parse may accept or refuse the altered file; either way, no section it keeps may
            // claim content past the end.
            for (const ExecutableSection& s : executable.Sections()) {
                // What a section claims past the end of the file is no content of it.
                EXPECT_TRUE(s.fileSize == 0 || s.offset + s.fileSize <= bytes.size())
                    << program.file << " " << at;
            }
        }
    }
}

// Index n of the table is the expected multi-byte fill of length n, from none up to ten bytes; the
// ten-byte entry is the nine-byte one followed by 0x90.
TEST(Nops, EachFillOfEachLength) {
    const std::vector<std::vector<uint8_t>> multi = {
        {},
        {0x90},
        {0x66, 0x90},
        {0x0F, 0x1F, 0x00},
        {0x0F, 0x1F, 0x40, 0x00},
        {0x0F, 0x1F, 0x44, 0x00, 0x00},
        {0x66, 0x0F, 0x1F, 0x44, 0x00, 0x00},
        {0x0F, 0x1F, 0x80, 0x00, 0x00, 0x00, 0x00},
        {0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x66, 0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x66, 0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90},
    };
    for (size_t n = 0; n < multi.size(); ++n) {
        std::vector<uint8_t> got;
        AppendNops(n, NopFill::Multi, got);
        EXPECT_EQ(got, multi[n]) << n;
        got.clear();
        AppendNops(n, NopFill::Single, got);
        // A single fill is always n bytes of 0x90.
        EXPECT_EQ(got, std::vector<uint8_t>(n, 0x90)) << n;
    }
    EXPECT_EQ(NopFillByName("90"), NopFill::Single);
    EXPECT_EQ(NopFillByName("multi"), NopFill::Multi);
    // Names are matched as given: "90" and "multi" are known, and "0x90" is not.
    EXPECT_FALSE(NopFillByName("0x90").has_value());
}

} // namespace
