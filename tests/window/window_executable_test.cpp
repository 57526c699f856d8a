// Go to and Patch into File against a fake host, on the ELF file the tests build: where they set
// "Start from" and "Initial Offset", what a patch writes and leaves, and how they refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "executable.h"
#include "fake_host.h"
#include "window_model.h"

using namespace vexmora;

namespace {

using Events = std::vector<std::string>;

// Reads the whole file as raw bytes for an exact comparison.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Hex(uint64_t value) {
    // 24 characters hold "0x", up to 16 hex digits and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

class WindowExecutableTest : public testing::Test {
protected:
    void SetUp() override {
        // VEXMORA_TEST_PROGRAMS is the build's folder of test programs; without the 32-bit one
        // every test here is skipped.
        const std::string program = std::string(VEXMORA_TEST_PROGRAMS) + "/patchme32";
        if (!std::filesystem::exists(program))
            GTEST_SKIP() << "no 32-bit test program: " << program;
        // Patches go to a copy in the temporary folder, not to the built program.
        std::filesystem::copy_file(program, path);
        ASSERT_EQ(executable.Load(path), 0);
        // The symbol's address and its file offset are what Go to and Patch are expected to
        // report.
        const ExecutableSymbol& answer = *executable.FindSymbol("answer");
        address = answer.address;
        offset = *executable.VaToOffset(address);
        model.OnInitDialog();
        model.OnMethodRadio(MethodDistorm);
        // The model has the copy loaded with diStorm before each test, and the rows and calls of
        // that load are cleared.
        model.LoadFileAndDisassemble(path);
        host.rows.clear();
        host.calls.clear();
    }

    TempFolder temp{"vexmora-window-executable"};
    const std::string path = temp.path + "/patchme32";
    Executable executable;
    uint64_t address = 0;
    uint64_t offset = 0;
    FakeHost host;
    WindowModel model{host};
};

TEST_F(WindowExecutableTest, GoToSetsStartFromAndInitialOffsetAndReloads) {
    char start[16], initial[16];
    // Start from gets the file offset and Initial Offset the address, each as eight upper-case hex
    // digits.
    std::snprintf(start, sizeof start, "%08llX", static_cast<unsigned long long>(offset));
    std::snprintf(initial, sizeof initial, "%08llX", static_cast<unsigned long long>(address));
    // A name typed with spaces is trimmed in the event; an address typed as hex is echoed as
    // typed.
    const std::pair<std::string, std::string> names[] = {{" answer ", "answer"},
                                                         {Hex(address), Hex(address)}};
    for (const auto& [typed, name] : names) {
        SCOPED_TRACE(typed);
        host.rows.clear();
        host.textAnswer = typed;
        model.OnGoTo();
        EXPECT_EQ(host.texts[IdcStartFrom], start);
        EXPECT_EQ(host.texts[IdcInitialOffset], initial);
        const Events events = host.Events();
        // Go to logs its own event, then the reload's start event and at least one more.
        ASSERT_GE(events.size(), 3u);
        EXPECT_EQ(events[0], "Go to " + name + ": file offset " + Hex(offset) + ", address " +
                                 Hex(address) + ", section .text");
        EXPECT_EQ(events[1], "Disassembling is started");
        // The listing starts at the function: its first instruction is mov eax, 42.
        EXPECT_EQ(host.texts[IdcDisassemble].substr(0, 8), "00000000");
        EXPECT_NE(host.texts[IdcDisassemble].find("MOV EAX, 0x2a"), std::string::npos);
    }
    // What was given is offered again.
    EXPECT_EQ(host.calls[0], "ask text Go to []");
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "ask text Go to [answer]"),
              host.calls.end());
}

TEST_F(WindowExecutableTest, GoToAndPatchRefuseWithAnEventAndChangeNothing) {
    const std::string startBefore = host.texts[IdcStartFrom];
    host.textAnswer = "no_such_symbol";
    model.OnGoTo();
    host.textAnswer = ".bss";
    model.OnGoTo();
    host.textAnswer = std::nullopt; // cancelled
    model.OnGoTo();
    const Events events = host.Events();
    // The cancelled Go to logs nothing, so two refusals give two events.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("Go to no_such_symbol: ", 0), 0u) << events[0];
    EXPECT_EQ(events[1].rfind("Go to .bss: ", 0), 0u) << events[1];
    EXPECT_EQ(host.texts[IdcStartFrom], startBefore);

    host.rows.clear();
    host.textAnswer = "answer";
    model.OnGoTo();
    host.rows.clear();
    // Past its section: more bytes than .text holds from `answer` on.
    host.Type(IdcOpcode, std::string(0x20000, '9'));
    model.OnPatchIntoFile();
    ASSERT_EQ(host.Events().size(), 1u);
    EXPECT_EQ(host.Events()[0].rfind("Patch refused: ", 0), 0u) << host.Events()[0];
    // executable.Bytes() holds what was loaded in SetUp, so equality means the file is unchanged.
    EXPECT_EQ(FileBytes(path), executable.Bytes());

    // A file that is no executable.
    const std::string raw = temp.path + "/raw.bin";
    std::ofstream(raw) << "\x90\x90\xc3";
    host.Type(IdcStartFrom, "0");
    model.LoadFileAndDisassemble(raw);
    host.rows.clear();
    // Both commands refuse a file that is not an executable, each with one event naming it.
    model.OnGoTo();
    model.OnPatchIntoFile();
    EXPECT_EQ(host.Events().size(), 2u);
    for (const std::string& event : host.Events())
        EXPECT_EQ(event.rfind(raw + ": not an executable (", 0), 0u) << event;
}

TEST_F(WindowExecutableTest, PatchIntoFileWritesOnceConfirmedAndReloads) {
    host.textAnswer = "answer";
    model.OnGoTo();
    const std::vector<uint8_t> original = FileBytes(path);

    // mov eax, 1; ret over mov eax, 42; ret: the same length, no fill.
    host.Type(IdcOpcode, "b8 01 00 00 00 c3");
    // Declining the confirmation logs the cancel and writes nothing, though the details already
    // showed both disassemblies.
    host.confirmAnswer = false;
    host.rows.clear();
    model.OnPatchIntoFile();
    EXPECT_EQ(host.Events(), Events{"Patch into File is cancelled"});
    EXPECT_EQ(FileBytes(path), original);
    EXPECT_NE(host.confirmDetails.find("before:\n"), std::string::npos);
    EXPECT_NE(host.confirmDetails.find("MOV EAX, 0x2a"), std::string::npos);
    EXPECT_NE(host.confirmDetails.find("after:\n"), std::string::npos);
    EXPECT_NE(host.confirmDetails.find("MOV EAX, 0x1"), std::string::npos);

    host.confirmAnswer = true;
    host.rows.clear();
    host.Type(IdcOpcode, "b8 01 00 00 00 c3");
    model.OnPatchIntoFile();
    const Events events = host.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "Patched 6 bytes at address " + Hex(address) + " (file offset " +
                             Hex(offset) + ", .text) of " + path);
    EXPECT_EQ(events[1], "Disassembling is started");
    std::vector<uint8_t> expected = original;
    const uint8_t code[] = {0xB8, 0x01, 0x00, 0x00, 0x00, 0xC3};
    // The patched copy should equal the original with the six bytes placed at answer's file
    // offset.
    std::copy(std::begin(code), std::end(code), expected.begin() + static_cast<long>(offset));
    EXPECT_EQ(FileBytes(path), expected);
    // The reload after the patch lists the new instruction.
    EXPECT_NE(host.texts[IdcDisassemble].find("MOV EAX, 0x1"), std::string::npos);
}

} // namespace
