// The engine method against components it must not trust: one in the working folder or a
// relative folder, one without the export, and ones that stand still, run backwards, crash or
// scribble on the helper's channel. None of them may end the program or change the listing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "../temp_folder.h"
#include "disasm_factory.h"
#include "engine_loader.h"

using namespace vexmora;

namespace fs = std::filesystem;

namespace {

// Build-time folder with one subfolder per test component kind, each holding a file named
// EngineComponentFile, as Offer expects.
const std::string Components = VEXMORA_TEST_COMPONENTS;
// The marker component leaves a file of this name in the working folder when it loads, as the end
// of the first test shows, so its absence means the component never loaded.
constexpr char Marker[] = "vexmora-engine-marker";

class EngineFolder : public TempFolder {
public:
    EngineFolder() : TempFolder("vexmora-engine") {}
    // Puts a copy of the test component `kind` into `sub` under this folder.
    void Offer(const std::string& kind, const std::string& sub = ".") const {
        // With the default sub of "." nothing new is created; copy_file without options throws if
        // the target exists, so each sub can receive only one component.
        fs::create_directories(fs::path(path) / sub);
        fs::copy_file(Components + "/" + kind + "/" + EngineComponentFile,
                      fs::path(path) / sub / EngineComponentFile);
    }
    bool Has(const std::string& name) const { return fs::exists(fs::path(path) / name); }
};

// Sets LD_LIBRARY_PATH (nullopt: unset) and the working folder for one test.
class Surroundings {
public:
    // Changes the whole process: the platform loader and any child the test starts see the new
    // LD_LIBRARY_PATH and working folder until the destructor puts the saved ones back. The
    // optional tells an unset variable from an empty one, since an empty value is one of the cases
    // tested.
    Surroundings(const std::optional<std::string>& libraryPath, const std::string& folder)
        : oldFolder(fs::current_path()) {
        // getenv gives null when the variable is unset; oldPath then stays empty and the
        // destructor unsets the variable instead of setting it to an empty string.
        if (const char* old = std::getenv("LD_LIBRARY_PATH")) {
            oldPath = old;
        }
        if (libraryPath) {
            setenv("LD_LIBRARY_PATH", libraryPath->c_str(), 1);
        } else {
            unsetenv("LD_LIBRARY_PATH");
        }
        fs::current_path(folder);
    }
    ~Surroundings() {
        fs::current_path(oldFolder);
        if (oldPath) {
            setenv("LD_LIBRARY_PATH", oldPath->c_str(), 1);
        } else {
            unsetenv("LD_LIBRARY_PATH");
        }
    }

private:
    fs::path oldFolder;
    std::optional<std::string> oldPath;
};

class ComponentFolder {
public:
    // Sets the folder searched before any other for this object's lifetime; the destructor sets it
    // to an empty string so later tests do not inherit it.
    explicit ComponentFolder(const std::string& folder) { SetEngineComponentFolder(folder); }
    ~ComponentFolder() { SetEngineComponentFolder(""); }
};

// Values of LD_LIBRARY_PATH that name the working folder or a relative one to the platform's
// loader; `lib` and `./lib` hold a component too.
const char* const UnsafeLibraryPaths[] = {
    "",      ":",         ".", ":/nonexistent", "/a::/b", "/usr/local/lib:", "lib",
    "./lib", "lib:.:sub", ";", "/nonexistent;",
};

// The working folder offers the marker component directly and in lib and sub, while the program
// folder offers none; for every unsafe LD_LIBRARY_PATH the search must find nothing, leave the
// listing as it was and never load the marker.
TEST(EngineComponentSearch, NeverLoadsFromTheWorkingOrARelativeFolder) {
    EngineFolder work;
    EngineFolder program; // a program folder without a component
    work.Offer("marker");
    work.Offer("marker", "lib");
    work.Offer("marker", "sub");
    ComponentFolder first(program.path);
    CDisasmFactory f;
    for (const char* libraryPath : UnsafeLibraryPaths) {
        SCOPED_TRACE(std::string("LD_LIBRARY_PATH=") + libraryPath);
        Surroundings surroundings(std::string(libraryPath), work.path);
        // Each folder the search would try must be absolute, whatever the variable holds.
        for (const std::string& folder : EngineComponentFolders(program.path)) {
            EXPECT_EQ(folder.front(), '/') << folder;
        }
        std::string listing = "previous";
        std::string why;
        EXPECT_EQ(f.DisassembleText("90", listing, MethodEngine, false, 0, &why), -1);
        EXPECT_EQ(why, "the engine component was not found");
        EXPECT_EQ(listing, "previous");
        EXPECT_FALSE(work.Has(Marker));
    }

    // An absolute entry is searched: the marker shows that the same component then loads.
    Surroundings surroundings(":" + work.path, work.path);
    std::string listing;
    // ":" plus the work folder adds an empty entry, which is skipped, and an absolute one, which
    // is searched: the marker now appears, so the failures above came from the search and not from
    // the component.
    EXPECT_EQ(f.DisassembleText("90", listing, MethodEngine, false, 0), 1);
    EXPECT_TRUE(work.Has(Marker));
}

// The program folder offers a component without the Disassemble export and LD_LIBRARY_PATH a
// working idle one; the run fails naming the program folder's file, so the search stops at the
// first file that loads rather than falling through to the idle one.
TEST(EngineComponentSearch, ProgramFolderComesFirstAndAMissingExportIsSaidSo) {
    EngineFolder program;
    program.Offer("no_export");
    EngineFolder elsewhere;
    elsewhere.Offer("idle");
    ComponentFolder first(program.path);
    Surroundings surroundings(elsewhere.path, elsewhere.path);
    CDisasmFactory f;
    std::string listing = "previous";
    std::string why;
    EXPECT_EQ(f.DisassembleText("90", listing, MethodEngine, false, 0, &why), -1);
    EXPECT_EQ(why, "the engine component " + program.path + "/" + EngineComponentFile +
                       " lacks the export \"Disassemble\"");
    EXPECT_EQ(listing, "previous");
}

TEST(EngineComponentSearch, AFileThatDoesNotLoadIsPassedOverAndNamedWhenNothingLoads) {
    EngineFolder program;
    // A plain text file under the component's name, which the platform loader refuses.
    program.MakeFile(EngineComponentFile, "not a library\n");
    EngineFolder elsewhere;
    ComponentFolder first(program.path);
    CDisasmFactory f;
    std::string listing = "previous";
    std::string why;
    {
        // The scope keeps LD_LIBRARY_PATH unset for this first call only.
        Surroundings surroundings(std::nullopt, elsewhere.path);
        EXPECT_EQ(f.DisassembleText("90", listing, MethodEngine, true, 0, &why), -1);
        // The reason starts with the path that failed and goes on with the loader's own text after
        // the colon, which the test leaves open.
        EXPECT_EQ(why.find("the engine component could not be loaded (" + program.path + "/" +
                           EngineComponentFile + ": "),
                  0u)
            << why;
        EXPECT_EQ(listing, "previous");
    }
    elsewhere.Offer("lower_case");
    Surroundings surroundings(elsewhere.path, elsewhere.path);
    // The same factory now finds the component in elsewhere, so the file that failed is passed
    // over rather than remembered; the true flag leaves address and hex out of the line.
    EXPECT_EQ(f.DisassembleText("00", listing, MethodEngine, true, 0, &why), 1);
    EXPECT_EQ(listing, "MOV AL, 0X00        \r\n");
}

// vexmora-cli as installed: copied with the helper into a folder of its own, run in a working
// folder that offers a component.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

std::string ReadWhole(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the cli through the shell in `folder`, feeding "90" on standard input and setting
// LD_LIBRARY_PATH for that command only, with its output and errors captured in files of a
// temporary folder.
CliRun RunCli(const std::string& program, const std::string& folder, const char* libraryPath) {
    TempFolder io("vexmora-engine");
    const std::string out = io.path + "/out";
    const std::string err = io.path + "/err";
    const std::string command = "cd '" + folder + "' && printf 90 | LD_LIBRARY_PATH='" +
                                libraryPath + "' '" + program + "/vexmora-cli' disasm -m 1 >'" +
                                out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // A run ended by a signal has no exit status and is reported as -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(out), ReadWhole(err)};
}

// Three stages: the cli alone fails because the helper beside it is missing; with the helper, no
// unsafe LD_LIBRARY_PATH lets it load the marker from the working folder; with the idle component
// beside it the run succeeds, still without the marker.
TEST(EngineComponentSearch, CliFindsItBesideItselfButNeverInTheWorkingFolder) {
    EngineFolder program;
    EngineFolder work;
    work.Offer("marker");
    const fs::path built = ExecutableFolder();
    fs::copy_file(built / "vexmora-cli", fs::path(program.path) / "vexmora-cli");

    CliRun run = RunCli(program.path, work.path, ":");
    EXPECT_EQ(run.status, 1);
    // The helper is looked for beside the cli, and the message ends with the system's error text.
    EXPECT_EQ(run.err.find("vexmora-cli: disassembly method 1 failed: the engine host "), 0u);
    EXPECT_NE(run.err.find("/vexmora-engine-host failed: No such file or directory"),
              std::string::npos)
        << run.err;

    fs::copy_file(built / "vexmora-engine-host", fs::path(program.path) / "vexmora-engine-host");
    for (const char* libraryPath : UnsafeLibraryPaths) {
        run = RunCli(program.path, work.path, libraryPath);
        EXPECT_EQ(run.status, 1) << libraryPath;
        EXPECT_EQ(run.err,
                  "vexmora-cli: disassembly method 1 failed: the engine component was not found\n")
            << libraryPath;
        EXPECT_FALSE(work.Has(Marker)) << libraryPath;
    }

    program.Offer("idle");
    run = RunCli(program.path, work.path, ":");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(work.Has(Marker));
}

// As installed: vexmora-cli in PREFIX/bin, the helper and the component in the private library
// folder under the same prefix, where they are found; a component beside the program still comes
// first.
TEST(EngineComponentSearch, InstalledCliFindsTheHelperAndComponentInItsPrivateFolder) {
    EngineFolder prefix;
    EngineFolder work;
    work.Offer("marker");
    const fs::path bin = fs::path(prefix.path) / "bin";
    const fs::path lib = PrivateFolder(bin.string());
    // rfind with position 0 is a prefix test: the private folder must lie under the prefix.
    ASSERT_EQ(lib.string().rfind(prefix.path + "/", 0), 0u) << lib;
    ASSERT_NE(lib, bin);
    fs::create_directories(bin);
    fs::create_directories(lib);
    const fs::path built = ExecutableFolder();
    fs::copy_file(built / "vexmora-cli", bin / "vexmora-cli");

    // With nothing in the private folder the error names the exact helper path there.
    CliRun run = RunCli(bin, work.path, ":");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vexmora-cli: disassembly method 1 failed: the engine host " +
                           (lib / "vexmora-engine-host").string() +
                           " failed: No such file or directory\n");

    fs::copy_file(built / "vexmora-engine-host", lib / "vexmora-engine-host");
    fs::copy_file(Components + "/idle/" + EngineComponentFile, lib / EngineComponentFile);
    run = RunCli(bin, work.path, ":");
    EXPECT_EQ(run.status, 0) << run.err;
    // The idle component's answer holds no MOV AL, which tells its output from the other
    // component's.
    EXPECT_EQ(run.out.find("MOV AL"), std::string::npos) << run.out;

    // A component in bin beside the cli wins over the one in the private folder, as its MOV AL
    // output shows.
    fs::copy_file(Components + "/lower_case/" + EngineComponentFile, bin / EngineComponentFile);
    run = RunCli(bin, work.path, ":");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("MOV AL, 0X90"), std::string::npos) << run.out;
    EXPECT_FALSE(work.Has(Marker));
}

// ---- components that misbehave -----------------------------------------------------------------

struct HostileCase {
    const char* name;
    // Hex text handed to DisassembleText; each case calls the hostile component on a different
    // byte.
    const char* opcode;
    const char* why; // nullptr: any failure (a sanitizer may take over a crash)
};

class HostileComponent : public testing::TestWithParam<HostileCase> {};

// A failed run must return -1, leave the listing untouched and give a reason; the same factory
// must then disassemble 01 normally, so the failure neither ended the program nor spoiled the next
// run.
TEST_P(HostileComponent, FailsTheRunAndLeavesTheListing) {
    const HostileCase& c = GetParam();
    ComponentFolder hostile(Components + "/hostile");
    CDisasmFactory f;
    std::string listing = "previous";
    std::string why;
    EXPECT_EQ(f.DisassembleText(c.opcode, listing, MethodEngine, false, 0x1000, &why), -1);
    EXPECT_EQ(listing, "previous");
    if (c.why != nullptr) {
        EXPECT_EQ(why, c.why);
    } else {
        EXPECT_FALSE(why.empty());
    }
    // The program goes on, and so does the next run.
    EXPECT_EQ(f.DisassembleText("01", listing, MethodEngine, true, 0, &why), 1);
    EXPECT_EQ(listing, "OP 01               \r\n");
}

// Each message pairs the index the component was called at with the next index it left; a next
// index not above the starting one fails the run, so a wrap past the end to 0 fails just as moving
// back does.
INSTANTIATE_TEST_SUITE_P(
    Runs, HostileComponent,
    testing::Values(
        HostileCase{"IndexLeftOneShort", "90 F9",
                    "the engine component did not move forward (called at index 0x1, it left the "
                    "next at 0x1)"},
        HostileCase{"IndexMovedBack", "00 00 00 F0",
                    "the engine component did not move forward (called at index 0x3, it left the "
                    "next at 0x2)"},
        HostileCase{"IndexWrapsPastTheEnd", "00 F2",
                    "the engine component did not move forward (called at index 0x1, it left the "
                    "next at 0x0)"},
        HostileCase{"Trap", "00 F4",
                    "the engine component crashed (signal 4, Illegal instruction)"},
        HostileCase{"NullPointerWrite", "00 F3", nullptr},
        HostileCase{"ReadFarPastTheBuffer", "F7", nullptr},
        HostileCase{"EndsItsProcess", "00 F6",
                    "the engine component ended the run (exit status 3)"},
        HostileCase{"ScribblesOnTheChannel", "F8", nullptr}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(HostileComponentRuns, HugeStepsAndUnendedTextsStillMakeAListing) {
    ComponentFolder hostile(Components + "/hostile");
    CDisasmFactory f;
    std::string listing;
    // The index jumps past the end, the address by 510.
    EXPECT_EQ(f.DisassembleText("00 F1 00 00", listing, MethodEngine, false, 0x1000), 4);
    // The return counts input bytes, four here, while the listing stops at two lines once the
    // index leaves the buffer.
    EXPECT_EQ(listing, "00001000 00                    \tOP 00               \r\n"
                       "00001001 f1                    \tOP F1               \r\n");
    // Moving back from index 0 wraps the index far forward, which ends the run.
    EXPECT_EQ(f.DisassembleText("F0 00", listing, MethodEngine, true, 0), 2);
    // Only the F0 line is listed although the text holds two bytes, and the return is still 2.
    EXPECT_EQ(listing, "OP F0               \r\n");
    // Texts without their zero byte are read to the end of their fields only.
    EXPECT_EQ(f.DisassembleText("F5", listing, MethodEngine, false, 0), 1);
    // Each unended text fills its field whole: 32 hex characters, 256 of instruction text and 256
    // of comment, joined by the tab and semicolon of an addressed line.
    EXPECT_EQ(listing, "00000000 " + std::string(32, 'h') + "\t" + std::string(256, 'X') + ";" +
                           std::string(256, 'c') + "\r\n");
}

// ---- components that never return, print, fork or forge an answer -----------------------------

TEST(RogueComponentRuns, AComponentThatNeverReturnsIsEndedAtTheTimeLimit) {
    ComponentFolder rogue(Components + "/rogue");
    CDisasmFactory f;
    std::string listing = "previous";
    std::string why;
    // The last argument is the time limit in seconds; E0 never returns, and the message prints the
    // limit as given.
    EXPECT_EQ(f.DisassembleText("00 E0", listing, MethodEngine, true, 0, &why, 0.25), -1);
    EXPECT_EQ(why, "the engine component did not finish within the time limit of 0.25 seconds");
    EXPECT_EQ(listing, "previous");
    // Without a limit of the caller's, ten seconds for a byte.
    EXPECT_EQ(f.DisassembleText("E0", listing, MethodEngine, true, 0, &why), -1);
    EXPECT_EQ(why, "the engine component did not finish within the time limit of 10 seconds");
    EXPECT_EQ(listing, "previous");
    // With the stuck run ended, the same factory works again within the short limit.
    EXPECT_EQ(f.DisassembleText("01", listing, MethodEngine, true, 0, &why, 0.25), 1);
    EXPECT_EQ(listing, "OP 01               \r\n");
}

TEST(RogueComponentRuns, AForkedProcessAddsNothingToTheListing) {
    ComponentFolder rogue(Components + "/rogue");
    CDisasmFactory f;
    std::string listing;
    std::string why;
    // After the fork both processes call on; only the helper's answer counts.
    EXPECT_EQ(f.DisassembleText("00 E2 00 00 01 00", listing, MethodEngine, true, 0, &why), 6)
        << why;
    // Six input bytes give three lines; whatever the forked copy sends does not appear.
    EXPECT_EQ(listing, "OP 00               \r\n"
                       "OP E2               \r\n"
                       "OP 01               \r\n");
}

TEST(RogueComponentRuns, AForgedResultOnTheChannelFailsTheRun) {
    ComponentFolder rogue(Components + "/rogue");
    CDisasmFactory f;
    std::string listing = "previous";
    std::string why;
    // The component writes a forged result on the channel at E3; the reply cannot be parsed, so
    // the run fails with the listing kept.
    EXPECT_EQ(f.DisassembleText("E3 00 00 00", listing, MethodEngine, true, 0, &why), -1);
    EXPECT_NE(why.find("failed: its answer was not understood"), std::string::npos) << why;
    EXPECT_EQ(listing, "previous");
}

// vexmora-cli beside the helper and the rogue component, run over `input` with `arguments`.
struct CliOutput {
    int status;
    std::string out;
    std::string err;
};

// Copies the cli and the helper beside the rogue component in a fresh folder and runs the cli on
// input given to printf, collecting exit status, standard output and standard error.
CliOutput RunRogueCli(const std::string& input, const std::string& arguments) {
    EngineFolder program;
    program.Offer("rogue");
    const fs::path built = ExecutableFolder();
    for (const char* file : {"vexmora-cli", "vexmora-engine-host"}) {
        fs::copy_file(built / file, fs::path(program.path) / file);
    }
    const std::string out = program.path + "/out";
    const std::string err = program.path + "/err";
    const std::string command = "printf '" + input + "' | '" + program.path + "/vexmora-cli' " +
                                arguments + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    std::ifstream outFile(out);
    std::ifstream errFile(err);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(outFile), {}),
            std::string(std::istreambuf_iterator<char>(errFile), {})};
}

TEST(RogueComponentRuns, WhatTheComponentPrintsStaysOutOfTheCliListing) {
    const CliOutput run = RunRogueCli("00 E1 00 01", "disasm -m 1 -c");
    // Whatever the component prints on standard output stays out of the listing: only the three OP
    // lines appear, each ending in a bare newline here.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "OP 00               \nOP E1               \nOP 01               \n");
    // Its standard error is the program's: the component's messages reach the user.
    EXPECT_EQ(run.err, "a message of the component\n");
}

TEST(RogueComponentRuns, CliTimeoutNamesTheLimit) {
    const CliOutput run = RunRogueCli("E0", "disasm -m 1 --timeout 0.2");
    // --timeout sets the limit the message names; the run fails with exit status 1 and nothing on
    // standard output.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vexmora-cli: disassembly method 1 failed: the engine component did not "
                       "finish within the time limit of 0.2 seconds\n");
}

} // namespace
