// Assemble, Save As and Strip Genius against a fake host, and a listing of real code taken
// through Disassemble, Strip Genius, Assemble and Disassemble again.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../temp_folder.h"
#include "fake_host.h"
#include "hex_text.h"
#include "source_lines.h"
#include "window_model.h"

using namespace vexmora;

namespace {

using Events = std::vector<std::string>;

constexpr const char* StripWarning = "Strip Genius is not perfect.\nUse it on your own risk.";

// One line of the diStorm listing with its address and bytes.
std::string Line(const char* address, const char* bytes, const char* text) {
    std::string line = std::string(address) + " " + bytes;
    line.resize(9 + 22, ' ');
    return line + "\t" + text + "\r\n";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lets this process grow a file to `limit` bytes at most: a write beyond it fails with EFBIG, as
// on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{limit, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

class WindowAssemblyTest : public testing::Test {
protected:
    void SetUp() override {
        model.OnInitDialog();
        host.calls.clear();
    }
    // Save As with the given Opcode text, answering the dialog with `path`.
    void SaveAs(const std::string& opcode, const std::string& path) {
        host.Type(IdcOpcode, opcode);
        host.saveAnswer = path;
        model.OnSaveAs();
    }

    TempFolder temp{"vexmora-assembly"};
    const std::string dir = temp.path;
    FakeHost host;
    WindowModel model{host};
};

// ---- Assemble ----

struct AssembleCase {
    const char* name;
    std::string source; // the Disassemble box
    int style;
    const char* bytesPerLine;
    bool upper;
    std::string opcode; // the Opcode box afterwards
    Events events;
};

void PrintTo(const AssembleCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowAssembleTest : public WindowAssemblyTest,
                           public testing::WithParamInterface<AssembleCase> {};

TEST_P(WindowAssembleTest, ReplacesTheOpcodeBoxAndLeavesTheSourceAsItWas) {
    const AssembleCase& c = GetParam();
    host.Type(IdcOpcode, "cc");
    host.Type(IdcDisassemble, c.source);
    host.Type(IdcBytesPerLine, c.bytesPerLine);
    host.checks[IdcMakeUpper] = c.upper;
    model.OnHexStyleRadio(c.style);

    model.OnAssemble();

    EXPECT_EQ(host.texts[IdcOpcode], c.opcode);
    EXPECT_EQ(host.Events(), c.events);
    // The trimming and the cut into lines worked on a copy; the box is not even shown again.
    EXPECT_EQ(model.m_strDisassemble.Text(), c.source);
    EXPECT_EQ(host.texts[IdcDisassemble], c.source);
    EXPECT_EQ(host.Count("set 1001"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    WindowAssembly, WindowAssembleTest,
    testing::Values(
        AssembleCase{
            "TwoNopsPacked", "nop\r\nnop", 2, "16", false, "9090", {"Total 2bytes are assembled"}},
        AssembleCase{"TwoNopsSpaced",
                     "nop\r\nnop",
                     3,
                     "16",
                     false,
                     "90 90 ",
                     {"Total 2bytes are assembled"}},
        AssembleCase{"EscapedUpperTwoPerLine",
                     "int 3\r\nnop\r\nint 3",
                     1,
                     "2",
                     true,
                     "\"\\xCD\\x03\"\r\n\"\\x90\\xCD\"\r\n\"\\x03\"",
                     {"Total 5bytes are assembled"}},
        AssembleCase{"EmptyBox", "", 2, "16", false, "", {"Total 0bytes are assembled"}},
        // A byte-order mark in front of the box's text is skipped; a NUL is an error where it
        // stands, not the end of its line.
        AssembleCase{"ByteOrderMarkAndNul",
                     std::string("\xEF\xBB\xBFnop\r\n mov eax,1\0,2\r\nint3", 27),
                     2,
                     "16",
                     false,
                     "90cc",
                     {"Line 2, column 11: NUL character in line", "Total 2bytes are assembled"}},
        AssembleCase{
            "WhiteSpaceOnly", " \t\r\n \r\n\v", 2, "16", false, "", {"Total 0bytes are assembled"}},
        AssembleCase{"BlankLinesAroundAndBetween",
                     "\r\n  NOP \r\n\r\n\t\r\nint3\r\n\r\n",
                     2,
                     "16",
                     false,
                     "90cc",
                     {"Total 2bytes are assembled"}},
        // Six bytes from four characters: the code may be longer than the text.
        AssembleCase{"CodeLongerThanItsLine",
                     "je 0",
                     2,
                     "16",
                     false,
                     "0f84faffbfff",
                     {"Total 6bytes are assembled"}},
        AssembleCase{"RejectedLinesAreNamedBeforeTheTotal",
                     "nop\r\nfoo eax\r\n  mov eax,\r\nint3",
                     2,
                     "16",
                     false,
                     "90cc",
                     {"Line 2, column 1: Unrecognized command",
                      "Line 3, column 11: Too few operands", "Total 2bytes are assembled"}},
        // The whole-text trim takes two lines and two blanks ahead of "foo": the user still
        // sees it on line 3 at column 3.
        AssembleCase{"RejectedFirstLineAfterBlankLines",
                     "\r\n \r\n  foo\r\nnop",
                     2,
                     "16",
                     false,
                     "90",
                     {"Line 3, column 3: Unrecognized command", "Total 1bytes are assembled"}},
        AssembleCase{"NothingAssembles",
                     "foo\r\nbar",
                     2,
                     "16",
                     false,
                     "",
                     {"Line 1, column 1: Unrecognized command",
                      "Line 2, column 1: Unrecognized command", "Total 0bytes are assembled"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A pasted listing can reject tens of thousands of lines: each gets its row, but the events
// waiting meanwhile are handled once per run of rows, and once more after the total.
TEST_F(WindowAssemblyTest, ManyRejectedLinesEachGetARowAndPumpInRuns) {
    constexpr int Rejected = 3 * WindowModel::RowsPerPump + 5;
    std::string source;
    for (int i = 0; i < Rejected; ++i)
        source += "foo\r\n";
    host.Type(IdcDisassemble, source + "nop");
    model.OnAssemble();
    const Events events = host.Events();
    ASSERT_EQ(events.size(), static_cast<size_t>(Rejected + 1));
    EXPECT_EQ(events.front(), "Line 1, column 1: Unrecognized command");
    EXPECT_EQ(events[Rejected - 1],
              "Line " + std::to_string(Rejected) + ", column 1: Unrecognized command");
    EXPECT_EQ(events.back(), "Total 1bytes are assembled");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "pump"), 4);
    // The total's row is handled at once, as every single event is.
    const auto lastRow =
        std::find_if(host.calls.rbegin(), host.calls.rend(),
                     [](const std::string& call) { return call.starts_with("row "); });
    ASSERT_NE(lastRow, host.calls.rbegin());
    EXPECT_EQ(*std::prev(lastRow), "pump");
}

TEST_F(WindowAssemblyTest, AssembleWithBytesPerLineZeroStopsAfterTheMessage) {
    host.Type(IdcOpcode, "cc");
    host.Type(IdcDisassemble, "nop");
    host.Type(IdcBytesPerLine, "0");
    model.OnAssemble();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Please enter an integer between 1 and 1000.");
    EXPECT_TRUE(host.rows.empty());
    EXPECT_EQ(model.m_strOpcode.Text(), "cc");
}

// ---- Save As ----

TEST_F(WindowAssemblyTest, SaveAsWritesTheBytesToANewFile) {
    const std::string path = dir + "/code.exe";
    SaveAs("90 90 cc", path);
    EXPECT_EQ(ReadFile(path), "\x90\x90\xcc");
    EXPECT_EQ(host.Events(), (Events{"3 bytes are saved as " + path + " file"}));
    // A new file gets the usual permissions, not the temporary file's private ones.
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(temp.Names(), (Events{"code.exe"}));
}

TEST_F(WindowAssemblyTest, SaveAsReplacesAnExistingFileAndKeepsItsPermissions) {
    const std::string path = temp.MakeFile("old.bin", "a longer old content", 0640);
    SaveAs("\"\\x90\\xcc\"", path);
    EXPECT_EQ(ReadFile(path), "\x90\xcc");
    EXPECT_EQ(host.Events(), (Events{"2 bytes are saved as " + path + " file"}));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(temp.Names(), (Events{"old.bin"}));
}

TEST_F(WindowAssemblyTest, SaveAsThroughASymbolicLinkWritesTheFileItNames) {
    const std::string real = temp.MakeFile("real.bin", "old", 0600);
    const std::string link = dir + "/link.bin";
    ASSERT_EQ(symlink("real.bin", link.c_str()), 0);
    SaveAs("90 cc", link);
    EXPECT_EQ(host.Events(), (Events{"2 bytes are saved as " + link + " file"}));
    EXPECT_EQ(ReadFile(real), "\x90\xcc");
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(temp.Names(), (Events{"link.bin", "real.bin"}));
}

TEST_F(WindowAssemblyTest, SaveAsWithAnEmptyBoxWritesAnEmptyFile) {
    const std::string path = temp.MakeFile("old.bin", "old");
    SaveAs("", path);
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_EQ(host.Events(), (Events{"0 bytes are saved as " + path + " file"}));
}

TEST_F(WindowAssemblyTest, CancelledSaveAsWritesNothing) {
    host.Type(IdcOpcode, "90");
    host.saveAnswer.reset();
    model.OnSaveAs();
    EXPECT_EQ(host.Count("ask save"), 1);
    EXPECT_TRUE(host.rows.empty());
    EXPECT_TRUE(temp.Names().empty());
}

TEST_F(WindowAssemblyTest, BadDigitStopsSaveAsBeforeTheDialog) {
    const std::string path = temp.MakeFile("old.bin", "old");
    host.saveAnswer = path;
    host.Type(IdcOpcode, "90 9z");
    try {
        model.OnSaveAs();
        FAIL() << "no exception";
    } catch (const HexDigitError& error) {
        EXPECT_STREQ(error.what(), "Bad digit in Hex value string\nHexToLong()");
    }
    EXPECT_EQ(host.Count("ask save"), 0);
    EXPECT_TRUE(host.rows.empty());
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(temp.Names(), (Events{"old.bin"}));
}

TEST_F(WindowAssemblyTest, SaveAsWhereNoFileCanBeCreatedNamesThePath) {
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0700), 0);
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {dir + "/missing/code.exe", ENOENT},
        // A folder cannot be replaced by a file.
        {dir + "/folder", EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        host.rows.clear();
        SaveAs("90", c.path);
        EXPECT_EQ(host.Events(), (Events{"Could not create file " + c.path + " (error " +
                                         std::to_string(c.error) + ")\n"}));
    }
    EXPECT_EQ(temp.Names(), (Events{"folder"}));
}

TEST_F(WindowAssemblyTest, SaveAsIntoAFolderWithoutWriteAccessCreatesNothing) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder";
    ASSERT_EQ(chmod(dir.c_str(), 0500), 0);
    const std::string path = dir + "/code.exe";
    SaveAs("90", path);
    EXPECT_EQ(host.Events(), (Events{"Could not create file " + path + " (error " +
                                     std::to_string(EACCES) + ")\n"}));
    EXPECT_TRUE(temp.Names().empty());
}

TEST_F(WindowAssemblyTest, WriteThatFailsMidwayLeavesTheOldFileIntact) {
    const std::string old = "the file as it was";
    const std::string path = temp.MakeFile("old.bin", old);
    std::string opcode;
    for (int i = 0; i < 3 * 4096; ++i)
        opcode += "cc";
    {
        // The first 4096 bytes go to disk, the rest does not fit.
        FileSizeLimit limit(4096);
        SaveAs(opcode, path);
    }
    EXPECT_EQ(host.Events(),
              (Events{"Error creating file (error " + std::to_string(EFBIG) + ")\n"}));
    EXPECT_EQ(ReadFile(path), old);
    // The temporary file is gone.
    EXPECT_EQ(temp.Names(), (Events{"old.bin"}));
}

// ---- Strip Genius ----

struct StripCase {
    const char* name;
    std::string listing; // the Disassemble box
    const char* count;
    std::string stripped;
    size_t messages; // the warning, and a failed check after it
};

void PrintTo(const StripCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowStripTest : public WindowAssemblyTest, public testing::WithParamInterface<StripCase> {};

TEST_P(WindowStripTest, WarnsThenCutsEveryLine) {
    const StripCase& c = GetParam();
    host.Type(IdcDisassemble, c.listing);
    host.Type(IdcStripColumns, c.count);

    model.OnStripGenius();

    ASSERT_EQ(host.messages.size(), c.messages);
    EXPECT_EQ(host.messages[0].text, StripWarning);
    EXPECT_EQ(host.messages[0].caption, "Warning");
    EXPECT_EQ(host.calls.front(), std::string("message ") + StripWarning);
    EXPECT_EQ(host.texts[IdcDisassemble], c.stripped);
    EXPECT_TRUE(host.rows.empty());
}

INSTANTIATE_TEST_SUITE_P(
    WindowAssembly, WindowStripTest,
    testing::Values(
        StripCase{"FullListingCount32",
                  Line("00000000", "90", "NOP") + Line("00000001", "cc", "INT 3"), "32",
                  "NOP\r\nINT 3\r\n", 1},
        StripCase{"CodeOnlyListingCount32", "NOP\r\nINT 3\r\n", "32", "\r\n\r\n", 1},
        // Only the whole text loses its blanks at both ends; the last line gains a break.
        StripCase{"Count0", "  a b \r\n\r\n c\t\r\n", "0", "a b \r\n\r\n c\r\n", 1},
        // The whole-text trim has taken the first line's blanks before the cut.
        StripCase{"FirstLineBeginsWithBlanks", "   abcdef\r\n  abcdef", "2", "cdef\r\nabcdef\r\n",
                  1},
        StripCase{"Count1000",
                  "a\r\n" + std::string(1000, 'b') + "\r\n" + std::string(1000, 'c') + "d", "1000",
                  "\r\n\r\nd\r\n", 1},
        // A count the check refuses is still used as it was read.
        StripCase{"Count1001AfterItsMessage",
                  std::string(1001, 'a') + "\r\n" + std::string(1002, 'b'), "1001", "\r\nb\r\n", 2},
        StripCase{"EmptyBox", "", "32", "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Round trip ----

// Three functions as a compiler lays them out: frames, loads and stores with every addressing
// form, arithmetic, a locked exchange, string, x87 and SSE instructions, calls and branches.
constexpr const char* RealCode = "5589e583ec185356578b45088b4d0c31d285c0743c8d34888b7e1081ff000100"
                                 "007f0501fa41eb290fb61e0fbf46020fafc3c1e002d1fa2500ff000009c28955"
                                 "fcc745f878563412c645f741e8afffffff8b45fc5f5e5b89ec5dc35589e5ff75"
                                 "10ff750c6a00ff151030400083c40c89c1f7d919c9f7d099f7f9f7e2f7f3928d"
                                 "44f3e080380075060f95c00fb6c0f3a5fcf2aec9c2080064a1180000008b5424"
                                 "04f00fc1020fc8c1c008d3c90fa4d0040fbae0030f44c1f64204017411d94424"
                                 "08d8c9dd5c2410db0424db5c2404660f6ec0660fefc9660f6fd0660ffec16800"
                                 "000000cc9066b8341266890183e4f081ec00100000c3";

bool IsRelativeBranch(const std::string& text) {
    const std::string mnemonic = text.substr(0, text.find(' '));
    const bool branch = mnemonic[0] == 'J' || mnemonic == "CALL" || mnemonic.starts_with("LOOP");
    // An immediate target, not a register or memory operand.
    return branch && text.find(" 0x") != std::string::npos && text.find('[') == std::string::npos;
}

TEST_F(WindowAssemblyTest, RealCodeSurvivesDisassembleStripAssembleDisassemble) {
    host.Type(IdcOpcode, RealCode);
    model.OnMethodRadio(MethodDistorm);
    model.OnDisassemble();
    model.OnStripGenius();
    const std::vector<std::string> source = SplitLines(host.texts[IdcDisassemble]);
    ASSERT_EQ(source.size(), 90u);

    host.rows.clear();
    model.OnHexStyleRadio(HexStylePacked);
    model.OnAssemble();
    // Every line the disassembler printed assembles: RET with a count, 'PUSH DWORD 0x0' and the
    // SSE forms included.
    const Events rejected = {};
    Events events = host.Events();
    ASSERT_FALSE(events.empty());
    const std::string total = events.back();
    events.pop_back();
    EXPECT_EQ(events, rejected);
    std::vector<bool> skip(source.size(), false);
    for (const std::string& event : events) {
        int line = 0;
        ASSERT_EQ(std::sscanf(event.c_str(), "Line %d", &line), 1);
        skip[line - 1] = true;
    }

    host.rows.clear();
    model.OnDisassemble();
    EXPECT_EQ(host.Events()[1],
              "Total " + total.substr(6, total.find('b') - 6) + "bytes are disassembled");
    const std::vector<std::string> again = SplitLines(StripColumns(host.texts[IdcDisassemble], 32));

    // Where the source used a short form, the assembler takes the full-size one, and INT 3 is
    // the INT row: the same instruction, spelled by the disassembler as it now reads.
    const std::vector<std::pair<std::string, std::string>> respelled = {
        {"PUSH 0x0", "PUSH DWORD 0x0"},
        {"INT 3", "INT 0x3"},
        {"AND ESP, -0x10", "AND ESP, 0xfffffff0"},
    };
    std::vector<std::pair<std::string, std::string>> differences;
    size_t next = 0;
    int branches = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        if (skip[i])
            continue;
        ASSERT_LT(next, again.size());
        const std::string& before = source[i];
        const std::string& after = again[next++];
        if (IsRelativeBranch(before)) {
            // Each line was assembled at 0x400000: the target moves, the instruction stays.
            ++branches;
            EXPECT_EQ(before.substr(0, before.find(' ')), after.substr(0, after.find(' ')));
        } else if (before != after) {
            differences.emplace_back(before, after);
        }
    }
    EXPECT_EQ(next, again.size());
    EXPECT_EQ(branches, 6);
    EXPECT_EQ(differences, respelled);
}

} // namespace
