// The main window without its toolkit: the window state with its defaults, the exchange with
// the controls, the radio buttons, the event log's one operation and the commands. Everything it
// shows or asks goes through a WindowHost.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "box_text.h"
#include "data_exchange.h"
#include "disasm_factory.h"
#include "encoding_choice.h"
#include "executable.h"
#include "paste_formats.h"
#include "window_host.h"

namespace vexmora {

// The time column of an event row: " %H:%M:%S" in local time, empty if that cannot be had.
std::string EventTimeText(std::time_t when);

// The encoding choice as the window logs it after "Encodings: ": "first fit", "shortest",
// "avoid 00,0A" or "shortest, avoid 00,0A" (avoiding bytes takes the shortest clean encoding).
// Shown beside the assembly controls, with "; programs shortest" or "; programs first fit" after
// it where programs are assembled otherwise.
std::string EncodingChoiceText(const EncodingChoice& choice);

class WindowModel {
public:
    explicit WindowModel(WindowHost& host) : m_host(host) {}
    // Cancels the run going on, quietly.
    ~WindowModel();
    WindowModel(const WindowModel&) = delete;
    WindowModel& operator=(const WindowModel&) = delete;

    // The opening steps that are not the toolkit's: shows the state, checks the first button of
    // each radio group, sets the title. Returns true: the focus goes to the first control with a
    // tab stop.
    bool OnInitDialog();

    // true: controls to state, stopping at the first failed check; false: state to controls.
    bool UpdateData(bool saveAndValidate);
    bool DoDataExchange(DataExchange& dx);

    void OnMethodRadio(int method) { m_nMethod = method; }
    void OnHexStyleRadio(int style) { m_nHexStyle = style; }

    // Appends a row with the time of day, then lets the host handle waiting events, so the row
    // shows before the caller goes on. Other commands may run inside this call.
    void AddEvent(std::string_view text);
    // Appends a row of a run of rows that one command logs at once; the host handles waiting
    // events only after every RowsPerPump rows, and at the next AddEvent. A handler run per row
    // would cost far more than the row.
    void AddEventInRun(std::string_view text);
    static constexpr int RowsPerPump = 256;

    // Disassemble, Open and Reload of an input of m_backgroundFrom bytes or more (the Opcode
    // text, the file) run off the interface thread: the events come as the run gets to them,
    // the listing streams into its box from its first lines on, and the run can be cancelled.
    // A smaller input runs within the command, as before, and other commands may run inside its
    // event pumps. While a run in the background is going on, these three commands do nothing.
    void OnDisassemble();
    void OnOpen();
    void OnReload();
    void LoadFileAndDisassemble(std::string path);
    // Ends the run going on: its boxes and the title stay as they were before it, and the log
    // says so. Nothing without a run.
    void OnCancelRun();
    bool RunInProgress() const;
    // Ends the run going on without an event, as the window closes.
    void CancelQuietly();
    size_t m_backgroundFrom = 256 * 1024;
    static constexpr const char* RunCancelledEvent = "Disassembling is cancelled";

    void OnAssemble();
    void OnSaveAs();
    void OnStripGenius();

    // The boxes' extended menus. Assemble as Program takes its origin from "Initial Offset";
    // the encoding choice applies to it and to Assemble, but for shortest or first fit, which
    // programs have of their own (shortest unless the user asks for table order).
    void OnAssembleProgram();
    void OnShortestEncodings(bool on);
    void OnShortestInPrograms(bool on);
    void OnBytesToAvoid();
    // The choice remembered from an earlier run; shown like one the user makes.
    void SetEncodingChoice(const EncodingChoice& choice);
    void OnCopyOpcodeAs(PasteFormat format);
    void OnEngineTimeLimit();
    // "64-bit Mode": the mode of the code Disassemble, Open and Reload list, Assemble and
    // Assemble as Program write (and the title shows). Also how the binding restores the mode
    // remembered from an earlier run.
    void OnBits64(bool on);
    // Reads the clipboard as any dump the service knows and inserts its bytes into the Opcode
    // box as hex text in the chosen style.
    void OnPasteAsBytes();
    // On the opened file as an executable. Go to asks for a section, symbol[+offset] or virtual
    // address, sets "Start from" and "Initial Offset" to it and reloads; Patch into File writes
    // the Opcode box's bytes over whole instructions at the shown place (the section address of
    // "Start from"), NOPs after them, once the user has seen the listings before and after.
    void OnGoTo();
    void OnPatchIntoFile();
    // Decodes the Opcode box's bytes with the three methods from "Initial Offset" and shows
    // where they disagree in a window of its own.
    void OnCompareMethods();

    // Go to Line (Ctrl+L): asks for "LINE" or "LINE:COLUMN" of the box with the focus (the
    // Disassemble box when neither has it) and puts the caret there.
    void OnGoToLine();
    void GoToLine(int box);
    // A double click on an event row: an event that names a place in a box (a rejected line,
    // passed-over hex characters) puts the caret there; any other event does nothing.
    void OnEventDoubleClicked(std::string_view text);

    // Window state.
    BoxText m_strOpcode;
    BoxText m_strDisassemble;
    int m_bCodeOnly = 0;
    int m_nBytesPerLine = 16;
    int m_bMakeUpper = 0;
    int m_nStripColumns = 32;
    std::string m_strInitialOffset = "00000000";
    std::string m_strStartFrom = "00000000";
    int m_nMethod = MethodEngine;
    int m_nHexStyle = HexStyleEscaped;
    std::string m_strFilePath;
    std::string m_strBaseTitle = "Vexmora";

    CDisasmFactory m_factory;
    EncodingChoice m_choice; // remembered between runs by the binding; set through the commands
    bool m_programShortest = true; // likewise
    double m_engineTimeLimit = 0;  // method 1's, in seconds (0: the service's default); remembered
    int m_bits = 32;               // the code's mode, 32 or 64; remembered, set through OnBits64

private:
    // The bytes of the Opcode text as the hex text reader takes them; `data` is null when there
    // is no memory for them (the reader needs half a byte per character).
    struct OpcodeBytes {
        std::unique_ptr<uint8_t[]> data;
        int count = 0;
    };
    OpcodeBytes ReadOpcodeBytes() const;
    // The title: the base, the mode when it is 64-bit, the opened file or that there is none.
    void ShowTitle();
    // False, with an event saying why, when the assembler cannot take the state's mode.
    // A run of Disassemble, Open or Reload (run_commands.cpp).
    struct Run;
    // Runs `work` with the run: off the interface thread when the run is in the background,
    // else at once.
    void StartRun(const std::shared_ptr<Run>& run, std::function<void(Run&)> work);
    // From the run's work: the interface thread takes the step, unless the run has ended.
    void Post(const std::shared_ptr<Run>& run, std::function<void()> step);
    // The work of the two kinds of run.
    void DisassembleWork(const std::shared_ptr<Run>& run);
    void LoadWork(const std::shared_ptr<Run>& run);
    // Interface-thread steps of a run.
    // A piece of the text of a box, with the run's progress in permille; `expected` is a guess
    // of the whole text's size.
    void PostPiece(const std::shared_ptr<Run>& run, int box, std::string text, size_t expected,
                   int permille);
    std::function<void(std::string, size_t, int)> PieceSender(const std::shared_ptr<Run>& run,
                                                              int box);
    void FinishRun(Run& run, int result);
    void EndRun(bool keepOpcode, bool keepListing);
    // The event of the characters of a hex text that reading it passes over; empty if none.
    static std::string SkippedHexEvent(std::string_view opcode);
    // Shows the assembled code in the Opcode box and marks its avoided bytes; keeps its mask for
    // Copy as Pattern.
    void ShowAssembled(const std::vector<uint8_t>& code, std::vector<uint8_t> mask);
    // Hands the line notes of an assembly of the Disassemble text to the host, while the box
    // still shows the text of `version`.
    void ShowLineNotes(LineNotes notes, uint64_t version);
    // Hands the marks of the last assembly to the host, once its text shows.
    void MarkAvoided();
    // Logs the characters of the Opcode text that reading it as hex text passes over, if any.
    void LogSkippedHexCharacters();
    void ShowEncodingChoice();
    // Logs the choice in force before the total of an assembly it changes.
    void LogEncodingChoice(const EncodingChoice& choice);
    // Loads the opened file for `command`; false, with an event saying why, when there is none
    // or it is no executable.
    bool LoadOpenedExecutable(const char* command, LoadPart part, Executable& executable);
    // The listing of patch bytes at their address, with the window's method.
    std::string PatchListing(const std::vector<uint8_t>& bytes, uint64_t address);

    std::string m_lastGoTo; // what Go to was last given, offered again

    std::vector<uint8_t> m_assembledMask; // of the Opcode text while its version is this one
    uint64_t m_assembledVersion = UINT64_MAX;
    std::vector<WindowHost::TextRun> m_avoidRuns;

    WindowHost& m_host;
    std::shared_ptr<Run> m_run; // the run going on, if any
    int m_rowsSincePump = 0;
    // Versions of the two box texts that the boxes last showed; none at first.
    uint64_t m_opcodeShown = UINT64_MAX;
    uint64_t m_disassembleShown = UINT64_MAX;
};

} // namespace vexmora
