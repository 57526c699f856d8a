// What the window model needs from the toolkit that shows it. The Qt binding implements it; the
// tests implement it with a fake that records every call.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_notes.h"
#include "text_lines.h"

namespace vexmora {

// Control identifiers of the main window (template 102) and the About box (template 100).
enum ControlId : int {
    IdcStatic = -1, // labels, group boxes, the About icon: not addressed by the code
    IdcOk = 1,
    IdcAbout = 16,
    IdcOpcode = 1000,
    IdcDisassemble = 1001,
    IdcOpen = 1006,
    IdcSaveAs = 1007,
    IdcDisassembleButton = 1008,
    IdcReload = 1009,
    IdcAssemble = 1010,
    IdcCodeOnly = 1011,
    IdcMakeUpper = 1012,
    IdcMethodEngine = 1013,  // "Libdasm"
    IdcMethodDistorm = 1014, // "Distdasm"
    IdcMethodLibdasm = 1015, // "DisasmEngine"
    IdcHexEscaped = 1016,
    IdcHexPacked = 1017,
    IdcHexSpaced = 1018,
    IdcBytesPerLine = 1019,
    IdcEventLog = 1021,
    IdcStripGenius = 1022,
    IdcStripColumns = 1023,
    IdcInitialOffset = 1024,
    IdcStartFrom = 1025,
};

class WindowHost {
public:
    virtual ~WindowHost() = default;

    // Texts cross this interface as the model holds them: lines separated by "\r\n". A host
    // whose boxes use another line break converts in both directions.
    virtual std::string GetControlText(int id) = 0;
    virtual void SetControlText(int id, std::string_view text) = 0;
    // True when the user has changed the box since the host last read or showed its text, so
    // the exchange can skip copying a large text that both sides already agree on.
    virtual bool ControlTextChanged(int id) = 0;
    // A host may take a large box text over instead of copying it, and then holds it alone: it
    // moves `text` out and returns true, and gives the text back through GetControlText.
    virtual bool AdoptControlText(int id, std::string& text) {
        (void)id;
        (void)text;
        return false;
    }
    // True while the box holds the text it last agreed on with the state, so that the state can
    // let go of its own copy.
    virtual bool HoldsControlText(int id) {
        (void)id;
        return false;
    }

    virtual bool IsChecked(int id) = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    // Moves the keyboard focus; `selectText` selects the whole text of an edit box as well.
    virtual void SetFocusTo(int id, bool selectText) = 0;

    virtual std::string GetTitle() = 0;
    virtual void SetTitle(std::string_view title) = 0;

    // A modal message box with an OK button.
    virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
    // The modal file dialogs. Both offer "EXE Files (*.exe)", "BIN File (*.bin)" and
    // "All Files (*)", the last selected, and start in the folder of the file last opened or
    // saved. The open dialog accepts only an existing file, by the name as given; the save dialog
    // adds ".exe" to a name without an extension while the user has "EXE Files" selected, and
    // asks before replacing a file. Empty when cancelled.
    virtual std::optional<std::string> AskOpenPath() = 0;
    virtual std::optional<std::string> AskSavePath() = 0;

    // Appends one event-log row with the row icon; it is in full view by the next pump.
    virtual void AppendEventRow(std::string_view time, std::string_view text) = 0;
    // Handles every waiting event, input included, without waiting for more.
    virtual void PumpMessages() = 0;

    // For the program commands (the boxes' extended menus). A one-line text asked for in a
    // small modal dialog, empty when cancelled.
    virtual std::optional<std::string> AskText(std::string_view caption, std::string_view label,
                                               std::string_view current) = 0;
    // Puts a text on the clipboard; `binary` marks bytes that are no text.
    virtual void SetClipboard(std::string_view data, bool binary) = 0;
    // Marks runs of the Opcode box's text (avoided bytes); an empty list clears the marks. The
    // runs come in text order and never touch: characters side by side are one run.
    struct TextRun {
        int line;   // 0-based, counted in the text the model last showed
        int column; // 0-based, in that line
        int length;
    };
    virtual void MarkOpcodeText(const std::vector<TextRun>& runs) = 0;
    // The clipboard's text as UTF-8, empty when it holds none.
    virtual std::string GetClipboardText() = 0;
    // Puts `text` ("\r\n" between lines) into a box at its caret, in place of its selection, as
    // a paste would.
    virtual void InsertControlText(int id, std::string_view text) = 0;
    // Shows the encoding choice in force beside the assembly controls, as one short line.
    virtual void ShowEncodingChoice(std::string_view text) = 0;
    // A modal question with OK and Cancel, and `details` ("\n" between lines) shown below it in
    // a fixed-pitch font to read before answering. True for OK.
    virtual bool Confirm(std::string_view caption, std::string_view question,
                         std::string_view details) = 0;
    // A window of its own, not modal, showing `text` ("\n" between lines) read-only in a
    // fixed-pitch font, under `caption`. The main window stays usable beside it.
    virtual void ShowTextWindow(std::string_view caption, std::string_view text) = 0;

    // For going to a line of the Opcode or the Disassemble box. Lines and columns count from 0.
    struct TextPlace {
        int line;
        int column;
    };
    // The control with the keyboard focus; 0 when it is none of the window's.
    virtual int GetFocusControl() = 0;
    virtual int GetLineCount(int id) = 0;
    virtual TextPlace GetCaret(int id) = 0;
    // Puts the caret at a place of the box, or as near as its text allows, shows that line in
    // the middle of the box and gives the box the focus.
    virtual void SetCaret(int id, TextPlace place) = 0;
    // Shows a box's line notes (lengths, rejected lines) in its gutter and marks the rejected
    // lines in its text, until the box gets another text or the next notes; edits move them
    // with their lines. Empty notes clear them.
    virtual void ShowLineNotes(int id, LineNotes notes) = 0;

    // Long runs (Open, Reload and Disassemble of a large input) work off the interface thread.
    // Starts `work` on a thread of its own. The model cancels its runs itself; the host waits
    // for every work it started to end before it goes away.
    virtual void StartWork(std::function<void()> work) = 0;
    // From any thread: runs `task` on the interface thread after the tasks posted before it. A
    // task still waiting when the host goes away is dropped.
    virtual void PostTask(std::function<void()> task) = 0;
    // Shows that a run is going on, with its progress from 0 to 1000 and a Cancel button that
    // calls OnCancelRun, and holds the other commands and the boxes' edits meanwhile; `running`
    // false takes all that away again.
    virtual void ShowRunProgress(bool running, int permille) = 0;
    // A text streamed into one of the two large boxes while a run makes it. Begin keeps the
    // box's text aside and empties the box; Append adds a piece whose lines the work has found
    // (cut at line breaks from a text with "\r\n" between lines); End with `keep` makes the
    // streamed text the box's own, as if it had been set and agreed on, and drops the one kept
    // aside; without `keep` it shows the kept text again as it was. `expectedSize` is a guess of
    // the whole text's size, to make room once.
    virtual void BeginStreamedText(int id, size_t expectedSize) = 0;
    virtual void AppendStreamedText(int id, LinePiece piece) = 0;
    virtual void EndStreamedText(int id, bool keep) = 0;
};

} // namespace vexmora
