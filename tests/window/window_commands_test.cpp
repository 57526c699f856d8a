// Disassemble, Open and Reload against a fake host: the events in order with their texts, the
// title, and what every failure leaves behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "../temp_folder.h"
#include "engine_loader.h"
#include "event_texts.h"
#include "fake_host.h"
#include "hex_text.h"
#include "window_model.h"

using namespace vexmora;

namespace {

using Events = std::vector<std::string>;

// One line of the diStorm listing with its address and bytes.
std::string Line(const char* address, const char* bytes, const char* text) {
    std::string line = std::string(address) + " " + bytes;
    // The address and its space take 9 columns and the bytes 22 more, so "00000000 90" (11
    // characters) gets 20 spaces before the tab; longer byte text would be cut at column 31.
    line.resize(9 + 22, ' ');
    return line + "\t" + text + "\r\n";
}

// Each test gets a fresh temporary folder, fake host and model. The host is declared before the
// model because the model is built around it, and temp before dir because dir copies its path.
class WindowCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        // Clearing the recorded calls after OnInitDialog leaves each test only the calls its own
        // commands make, which the calls and Count checks rely on.
        model.OnInitDialog();
        host.calls.clear();
    }

    // Returns count bytes of 0x90, which diStorm lists as NOP, so Bytes(100) yields 100 one-byte
    // lines.
    static std::string Bytes(int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i)
            bytes += static_cast<char>(0x90);
        return bytes;
    }
    // Runs a load and returns what it wrote to the standard output. A load that throws ends
    // the capture too, or the next test could not start one.
    std::string Load(const std::string& path) {
        testing::internal::CaptureStdout();
        try {
            model.LoadFileAndDisassemble(path);
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        return testing::internal::GetCapturedStdout();
    }
    // A shown window that has already disassembled something.
    void ShowPreviousResult() {
        // Reading the boxes back with UpdateData(true) makes "cc" and "previous listing" the
        // model's state, so finding these texts later shows a command left the boxes and the
        // model's opcode alone.
        host.Type(IdcOpcode, "cc");
        host.Type(IdcDisassemble, "previous listing");
        model.UpdateData(true);
        // Cleared so counts such as Count("set 1001") see only what the test's own command sends.
        host.calls.clear();
    }

    TempFolder temp{"vexmora-window"};
    const std::string dir = temp.path;
    FakeHost host;
    WindowModel model{host};
};

TEST_F(WindowCommandsTest, DisassembleLogsBeforeTheExchangeAndShowsTheListing) {
    host.Type(IdcOpcode, "90 90 cc");
    // The surrounding spaces and lower-case digits come back trimmed and in upper case, as the
    // check on the Initial Offset box shows.
    host.Type(IdcInitialOffset, " 401abc ");
    model.OnMethodRadio(MethodDistorm);

    model.OnDisassemble();

    // The start row is the very first host call, made before any box is read or written.
    EXPECT_EQ(host.calls.front(), "row Disassembling is started");
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started", "Total 3bytes are disassembled"}));
    // Addresses start at 00000000 even though 401ABC was typed as the initial offset.
    EXPECT_EQ(host.texts[IdcDisassemble], Line("00000000", "90", "NOP") +
                                              Line("00000001", "90", "NOP") +
                                              Line("00000002", "cc", "INT 3"));
    EXPECT_EQ(host.texts[IdcInitialOffset], "401ABC");
    EXPECT_EQ(host.title, "Vexmora- No file opened");
}

// In 64-bit mode Disassemble and Open list 64-bit code and the title says so; the assembler,
// 32-bit only, refuses with an event and leaves both boxes as they are.
TEST_F(WindowCommandsTest, SixtyFourBitModeListsSixtyFourBitCode) {
    // Switching the mode alone changes the title, before any file or bytes are given.
    model.OnBits64(true);
    EXPECT_EQ(host.title, "Vexmora [64-bit]- No file opened");
    host.Type(IdcOpcode, "41 54 0f 05");
    model.OnMethodRadio(MethodDistorm);
    model.OnDisassemble();
    // The REX prefix 41 makes 54 push R12, and both bytes share one byte column as "4154".
    EXPECT_EQ(host.texts[IdcDisassemble],
              Line("00000000", "4154", "PUSH R12") + Line("00000002", "0f05", "SYSCALL"));

    const std::string path = dir + "/code.bin";
    // 48 98 is CDQE only in 64-bit mode; at the end the same bytes are decoded again as 32-bit
    // code.
    std::ofstream(path, std::ios::binary) << "\x48\x98";
    // A successful load prints nothing to standard output.
    EXPECT_EQ(Load(path), "");
    EXPECT_EQ(host.texts[IdcDisassemble], Line("00000000", "4898", "CDQE"));
    EXPECT_EQ(host.title, "Vexmora [64-bit]- " + path);

    // Both assemblers write 64-bit code in the mode; a program's jump reaches its label.
    host.rows.clear();
    host.Type(IdcDisassemble, "push r12\r\nsyscall\r\ncdqe");
    // Packed style writes the assembled bytes without spaces, so the six bytes read 41540f054898.
    model.OnHexStyleRadio(HexStylePacked);
    model.OnAssemble();
    EXPECT_EQ(host.texts[IdcOpcode], "41540f054898");
    EXPECT_EQ(host.Events(), (Events{"Total 6bytes are assembled"}));
    host.Type(IdcDisassemble, "top: cdqe\r\njmp top");
    model.OnAssembleProgram();
    // jmp top is EB FC: top is at 0, the jump ends at 4, and 0 - 4 = -4 is FC as a signed byte.
    EXPECT_EQ(host.texts[IdcOpcode], "4898ebfc");

    model.OnBits64(false);
    EXPECT_EQ(host.title, "Vexmora- " + path);
    // The Opcode box still holds 4898ebfc from the program assembly; as 32-bit code 48 becomes DEC
    // EAX and the short jump is listed as JMP 0x0.
    model.OnDisassemble();
    EXPECT_EQ(host.texts[IdcDisassemble], Line("00000000", "48", "DEC EAX") +
                                              Line("00000001", "98", "CWDE") +
                                              Line("00000002", "ebfc", "JMP 0x0"));
}

TEST_F(WindowCommandsTest, DisassembleWithoutBytesOrWithAFailingMethodKeepsTheListing) {
    ShowPreviousResult();
    // Zero bytes still log both events, but the empty result does not replace the listing.
    host.Type(IdcOpcode, "");
    model.OnMethodRadio(MethodDistorm);
    model.OnDisassemble();
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started", "Total 0bytes are disassembled"}));
    EXPECT_EQ(host.texts[IdcDisassemble], "previous listing");

    host.rows.clear();
    host.Type(IdcOpcode, "90");
    // Set directly, not through OnMethodRadio; the test expects this method number to fail the
    // disassembly.
    model.m_nMethod = 4;
    model.OnDisassemble();
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started", "Disassembling is failed"}));
    EXPECT_EQ(host.texts[IdcDisassemble], "previous listing");
    // A listing that did not change is not shown again: for a large one that takes seconds.
    EXPECT_EQ(host.Count("set 1001"), 0);
}

// Method 1 with a component in the working folder only, and with components that crash, stand
// still or never return: the window stays, logs the failure and keeps its listing; standard error
// says why.
TEST_F(WindowCommandsTest, EngineComponentThatCannotRunFailsTheMethodOnly) {
    // The component folder comes from the build; the marker subfolder's component is copied into
    // dir, which becomes the working folder below, and each case checks that the marker file named
    // next never appears.
    const std::string components = VEXMORA_TEST_COMPONENTS;
    const std::string marker = dir + "/vexmora-engine-marker";
    std::filesystem::copy_file(components + "/marker/" + EngineComponentFile,
                               dir + "/" + EngineComponentFile);
    // A program folder without a component.
    const std::string program = dir + "/program";
    std::filesystem::create_directory(program);
    const std::filesystem::path oldFolder = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // A path of ":" holds only empty entries, which the dynamic loader takes as the current
    // folder, so its search reaches the component copied into dir; the first case still expects
    // "not found".
    setenv("LD_LIBRARY_PATH", ":", 1);
    ShowPreviousResult();
    model.OnMethodRadio(MethodEngine);
    model.m_engineTimeLimit = 0.3; // the window's setting, for the component that never returns

    struct Case {
        const char* folder;
        const char* opcode;
        const char* why;
    };
    for (const Case& c : {Case{"", "90", "the engine component was not found"},
                          Case{"/hostile", "00 F4", "crashed (signal 4, Illegal instruction)"},
                          Case{"/hostile", "00 F9", "did not move forward"},
                          Case{"/rogue", "E0", "did not finish within the time limit of 0.3"}}) {
        // An empty folder stands for the program folder with no component; the others are
        // subfolders of the build's components.
        SetEngineComponentFolder(c.folder[0] == 0 ? program : components + c.folder);
        host.rows.clear();
        host.Type(IdcOpcode, c.opcode);
        // Standard error is captured around the command alone, since the reason is written there
        // and not to the event log.
        testing::internal::CaptureStderr();
        model.OnDisassemble();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(host.Events(), (Events{"Disassembling is started", "Disassembling is failed"}));
        EXPECT_EQ(host.texts[IdcDisassemble], "previous listing");
        // MethodEngine appears as method number 1 in the message.
        EXPECT_NE(err.find(std::string("vexmora: disassembly method 1 failed: ")),
                  std::string::npos);
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(marker));
    }
    // Reset only after the loop so the changed environment and working folder hold for every case;
    // later tests in the process would otherwise run in dir.
    SetEngineComponentFolder("");
    unsetenv("LD_LIBRARY_PATH");
    std::filesystem::current_path(oldFolder);
}

TEST_F(WindowCommandsTest, BadInitialOffsetStopsDisassembleAfterTheFirstEvent) {
    ShowPreviousResult();
    host.Type(IdcOpcode, "90");
    // The letter o in place of a zero makes the hex parse throw.
    host.Type(IdcInitialOffset, "4o1000");
    model.OnMethodRadio(MethodDistorm);
    try {
        model.OnDisassemble();
        // Reached only if no exception escapes OnDisassemble.
        FAIL() << "no exception";
    } catch (const HexDigitError& error) {
        EXPECT_STREQ(error.what(), "Bad digit in Hex value string\nHexToLong()");
    }
    // The start event is logged before the offset is read, and nothing follows it.
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started"}));
    // Nothing was shown again: the fields keep what the user typed.
    EXPECT_EQ(host.texts[IdcInitialOffset], "4o1000");
    EXPECT_EQ(host.texts[IdcDisassemble], "previous listing");
    EXPECT_EQ(host.Count("set 1001") + host.Count("set 1024"), 0);
}

TEST_F(WindowCommandsTest, OpenLoadsTheFileFromItsStartOffset) {
    // 100 NOPs at 16 bytes per line give 6 full lines and a last one of 4 bytes.
    const std::string path = temp.MakeFile("code.bin", Bytes(100));
    host.openAnswer = path;
    host.Type(IdcBytesPerLine, "16");
    // The spaces are dropped when the box is shown again as "0".
    host.Type(IdcStartFrom, " 0 ");
    model.OnMethodRadio(MethodDistorm);
    model.OnHexStyleRadio(HexStyleSpaced);

    model.OnOpen();

    EXPECT_EQ(host.Events(), (Events{"Disassembling is started",
                                     "Total 100 bytes of " + path + " file are disassembled"}));
    const std::string& opcode = host.texts[IdcOpcode];
    std::string firstLine;
    for (int i = 0; i < 16; ++i)
        firstLine += "90 ";
    // Spaced style puts a space after every byte, the last one on the line too, before the CRLF.
    EXPECT_EQ(opcode.substr(0, firstLine.size() + 2), firstLine + "\r\n");
    // The final line ends with its fourth byte's space and has no CRLF.
    EXPECT_EQ(opcode.substr(opcode.size() - 12), "90 90 90 90 ");
    size_t lines = 1;
    for (size_t at = 0; (at = opcode.find("\r\n", at)) != std::string::npos; at += 2)
        ++lines;
    // One line plus one per CRLF: 6 breaks make 7 lines.
    EXPECT_EQ(lines, 7u);
    const std::string first = Line("00000000", "90", "NOP");
    EXPECT_EQ(host.texts[IdcDisassemble].substr(0, first.size()), first);
    // 0x63 is 99, the address of the hundredth byte.
    EXPECT_NE(host.texts[IdcDisassemble].find(Line("00000063", "90", "NOP")), std::string::npos);
    EXPECT_EQ(host.texts[IdcStartFrom], "0");
    EXPECT_EQ(host.title, "Vexmora- " + path);
    EXPECT_EQ(model.m_strFilePath, path);
}

TEST_F(WindowCommandsTest, OffsetAtTheEndIsOutOfBoundAndTheLastByteIsNot) {
    ShowPreviousResult();
    // Sixteen bytes, the last of them CC, so offsets 0 to F lie inside the file.
    const std::string path = temp.MakeFile("sixteen.bin", Bytes(15) + "\xcc");
    model.OnMethodRadio(MethodDistorm);

    // Start from is hex: 10 is 16, equal to the file size, and so out of bound.
    host.Type(IdcStartFrom, "10");
    EXPECT_EQ(Load(path), "");
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started",
                                     "Out of bound: offset 0x10 >= the file size 0x10"}));
    // An out-of-bound offset changes neither box, the title nor the file path.
    EXPECT_EQ(host.texts[IdcOpcode], "cc");
    EXPECT_EQ(host.texts[IdcDisassemble], "previous listing");
    EXPECT_EQ(host.title, "Vexmora- No file opened");
    EXPECT_EQ(model.m_strFilePath, "");

    host.rows.clear();
    // F is 15, the last byte, so exactly one byte is read.
    host.Type(IdcStartFrom, "f");
    Load(path);
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started",
                                     "Total 1 bytes of " + path + " file are disassembled"}));
    // No hex style is chosen in this test, and the byte is shown as the quoted C-string escape
    // "\xcc".
    EXPECT_EQ(host.texts[IdcOpcode], "\"\\xcc\"");
    EXPECT_EQ(host.texts[IdcDisassemble], Line("00000000", "cc", "INT 3"));
    EXPECT_EQ(host.texts[IdcStartFrom], "F");
}

TEST_F(WindowCommandsTest, EmptyFileIsOutOfBoundAtZero) {
    ShowPreviousResult();
    // The event reports offset 0, and 0 >= 0 makes even an empty file out of bound.
    Load(temp.MakeFile("empty.bin", ""));
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started",
                                     "Out of bound: offset 0x0 >= the file size 0x0"}));
    EXPECT_EQ(host.texts[IdcOpcode], "cc");
    EXPECT_EQ(host.title, "Vexmora- No file opened");
}

TEST_F(WindowCommandsTest, UnreadableFilesAreReportedAndChangeNothingElse) {
    ShowPreviousResult();
    const std::string missing = dir + "/missing.bin";
    // Error 2 and 21 are the Linux errno values for a missing file and for a folder.
    const std::string missingText = "Could not open file " + missing + " (error 2)\n";
    const std::string folderText = "Could not open file " + dir + " (error 21)\n";
    // The same text, newline included, goes to standard output and to the event log, with no start
    // event before it.
    EXPECT_EQ(Load(missing), missingText);
    EXPECT_EQ(Load(dir), folderText);
    EXPECT_EQ(host.Events(), (Events{missingText, folderText}));
    EXPECT_EQ(host.texts[IdcOpcode], "cc");
    EXPECT_EQ(host.texts[IdcDisassemble], "previous listing");
    EXPECT_EQ(host.title, "Vexmora- No file opened");
    EXPECT_EQ(model.m_strFilePath, "");
    // No set call reached the Opcode or Disassemble box.
    EXPECT_EQ(host.Count("set 1000") + host.Count("set 1001"), 0);
}

TEST_F(WindowCommandsTest, ReloadOfAFileGoneSinceItsLoadSaysSoInTheLog) {
    const std::string path = temp.MakeFile("code.bin", Bytes(2));
    Load(path);
    ASSERT_EQ(model.m_strFilePath, path);
    // The file is removed after its load, so the reload's open fails.
    std::remove(path.c_str());
    host.rows.clear();
    testing::internal::CaptureStdout();
    model.OnReload();
    const std::string text = "Could not open file " + path + " (error 2)\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), text);
    EXPECT_EQ(host.Events(), (Events{text}));
    // A failed reload keeps the file as the last one and leaves the title as it was.
    EXPECT_EQ(model.m_strFilePath, path);
    EXPECT_EQ(host.title, "Vexmora- " + path);
}

TEST_F(WindowCommandsTest, BadStartFromChangesNothingButTheLog) {
    ShowPreviousResult();
    host.Type(IdcStartFrom, "1g");
    // The bad digit in Start from throws after the start event and before the file's bytes reach
    // the model, whose opcode text stays "cc".
    EXPECT_THROW(Load(temp.MakeFile("code.bin", Bytes(4))), HexDigitError);
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started"}));
    EXPECT_EQ(model.m_strOpcode.Text(), "cc");
    EXPECT_EQ(host.texts[IdcStartFrom], "1g");
    EXPECT_EQ(host.title, "Vexmora- No file opened");
    EXPECT_EQ(model.m_strFilePath, "");
}

TEST_F(WindowCommandsTest, BadInitialOffsetStopsTheLoadBeforeItIsShown) {
    ShowPreviousResult();
    host.Type(IdcInitialOffset, "x");
    model.OnHexStyleRadio(HexStylePacked);
    EXPECT_THROW(Load(temp.MakeFile("code.bin", Bytes(2))), HexDigitError);
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started"}));
    // Here the bytes already reached the model as 9090 before the Initial Offset threw, yet the
    // box still shows "cc": the failure comes before the result is shown.
    EXPECT_EQ(model.m_strOpcode.Text(), "9090");
    EXPECT_EQ(host.texts[IdcOpcode], "cc");
    EXPECT_EQ(host.texts[IdcDisassemble], "previous listing");
    EXPECT_EQ(host.title, "Vexmora- No file opened");
    EXPECT_EQ(model.m_strFilePath, "");
}

TEST_F(WindowCommandsTest, FailingMethodStillShowsTheFileAndMakesItTheLast) {
    ShowPreviousResult();
    const std::string path = temp.MakeFile("code.bin", Bytes(2));
    model.OnHexStyleRadio(HexStylePacked);
    // The method fails after the file is read, so its bytes are shown and it becomes the last
    // file, while the listing is kept.
    model.m_nMethod = 4;
    Load(path);
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started", "Disassembling is failed"}));
    EXPECT_EQ(host.texts[IdcOpcode], "9090");
    EXPECT_EQ(host.texts[IdcDisassemble], "previous listing");
    EXPECT_EQ(host.title, "Vexmora- " + path);
    EXPECT_EQ(model.m_strFilePath, path);
}

TEST_F(WindowCommandsTest, CancelledOpenAndReloadWithoutFileDoNothing) {
    ShowPreviousResult();
    // No answer stands for a cancelled Open dialog.
    host.openAnswer.reset();
    model.OnOpen();
    model.OnReload();
    // The only host call is the Open dialog: Reload with no last file makes none.
    EXPECT_EQ(host.calls, (Events{"ask open"}));
    EXPECT_TRUE(host.rows.empty());
    EXPECT_EQ(host.title, "Vexmora- No file opened");
}

TEST_F(WindowCommandsTest, ReloadReadsTheLastFileAgainFromDisk) {
    const std::string first = temp.MakeFile("first.bin", "\x90");
    model.OnMethodRadio(MethodDistorm);
    model.OnHexStyleRadio(HexStylePacked);
    Load(first);
    // Overwritten with two different bytes so the reload can only have taken them from disk.
    std::ofstream(first, std::ios::binary) << "\xcc\xcc";
    model.OnReload();
    EXPECT_EQ(host.texts[IdcOpcode], "cccc");

    // A failed Open leaves the previous file as the last one.
    Load(dir + "/missing.bin");
    host.rows.clear();
    model.OnReload();
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started",
                                     "Total 2 bytes of " + first + " file are disassembled"}));
    EXPECT_EQ(host.title, "Vexmora- " + first);
}

TEST_F(WindowCommandsTest, BytesPerLineBelowOneStopsTheLoadAfterTheMessage) {
    ShowPreviousResult();
    // 0 is below the allowed range of 1 to 1000.
    host.Type(IdcBytesPerLine, "0");
    EXPECT_EQ(Load(temp.MakeFile("code.bin", Bytes(4))), "");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Please enter an integer between 1 and 1000.");
    // The focus moves to the box that needs a new value.
    EXPECT_EQ(host.focus, IdcBytesPerLine);
    // The check comes before any event, so not even the start row is logged.
    EXPECT_TRUE(host.rows.empty());
    EXPECT_EQ(model.m_strOpcode.Text(), "cc");
    EXPECT_EQ(host.title, "Vexmora- No file opened");
}

TEST_F(WindowCommandsTest, BytesPerLineReadAsZeroInsideTheLogPumpStopsTheLoad) {
    ShowPreviousResult();
    // The pump runs while the start event is logged, so the zero is read into the model between
    // that event and the read of the file.
    host.onPump = [this] {
        host.Type(IdcBytesPerLine, "0");
        model.UpdateData(true);
    };
    Load(temp.MakeFile("code.bin", Bytes(4)));
    // The load sees the zero only after the pump and stops with no second event.
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started"}));
    EXPECT_EQ(model.m_strOpcode.Text(), "cc");
    EXPECT_EQ(host.title, "Vexmora- No file opened");
}

TEST_F(WindowCommandsTest, CommandRunInsideTheLogPumpLogsBetweenTheLoadsRows) {
    const std::string path = temp.MakeFile("code.bin", Bytes(2));
    model.OnMethodRadio(MethodDistorm);
    host.Type(IdcOpcode, "cc");
    // The nested Disassemble works on the one byte "cc" typed in the Opcode box, as its "Total
    // 1bytes" event shows.
    host.onPump = [this] { model.OnDisassemble(); };
    Load(path);
    EXPECT_EQ(host.Events(), (Events{"Disassembling is started", "Disassembling is started",
                                     "Total 1bytes are disassembled",
                                     "Total 2 bytes of " + path + " file are disassembled"}));
    // The load's listing replaces the nested command's INT 3, since the load shows its result
    // after the pump.
    EXPECT_EQ(host.texts[IdcDisassemble],
              Line("00000000", "90", "NOP") + Line("00000001", "90", "NOP"));
}

} // namespace
