#include "window_model.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "event_texts.h"
#include "file_io.h"
#include "line_assembly.h"
#include "source_lines.h"

namespace vexmora {

namespace {

constexpr const char* NoFileSuffix = "- No file opened";
constexpr const char* FileSuffix = "- ";
constexpr const char* Bits64Title = " [64-bit]";
constexpr const char* StripWarningText = "Strip Genius is not perfect.\nUse it on your own risk.";
constexpr const char* StripWarningCaption = "Warning";

} // namespace

std::string EventTimeText(std::time_t when) {
    std::tm local{};
    if (when == static_cast<std::time_t>(-1) || localtime_r(&when, &local) == nullptr)
        return {};
    char buffer[128];
    const size_t length = std::strftime(buffer, sizeof buffer, " %H:%M:%S", &local);
    return std::string(buffer, length);
}

bool WindowModel::OnInitDialog() {
    UpdateData(false);
    m_host.SetChecked(IdcMethodEngine, true);
    m_nMethod = MethodEngine;
    m_host.SetChecked(IdcHexEscaped, true);
    m_nHexStyle = HexStyleEscaped;
    m_strBaseTitle = m_host.GetTitle();
    ShowTitle();
    ShowEncodingChoice();
    return true;
}

void WindowModel::ShowTitle() {
    m_host.SetTitle(m_strBaseTitle + (m_bits == 64 ? Bits64Title : "") +
                    (m_strFilePath.empty() ? NoFileSuffix : FileSuffix + m_strFilePath));
}

void WindowModel::OnBits64(bool on) {
    m_bits = on ? 64 : 32;
    ShowTitle();
}

bool WindowModel::UpdateData(bool saveAndValidate) {
    DataExchange dx{m_host, saveAndValidate};
    return DoDataExchange(dx);
}

bool WindowModel::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IdcOpcode, m_strOpcode, m_opcodeShown);
    DDX_Text(dx, IdcDisassemble, m_strDisassemble, m_disassembleShown);
    DDX_Check(dx, IdcCodeOnly, m_bCodeOnly);
    if (!DDX_Text(dx, IdcBytesPerLine, m_nBytesPerLine) ||
        !DDV_MinMaxInt(dx, IdcBytesPerLine, m_nBytesPerLine, 1, 1000))
        return false;
    DDX_Check(dx, IdcMakeUpper, m_bMakeUpper);
    // The event log is bound to its control when the host builds the window.
    if (!DDX_Text(dx, IdcStripColumns, m_nStripColumns) ||
        !DDV_MinMaxInt(dx, IdcStripColumns, m_nStripColumns, 0, 1000))
        return false;
    DDX_Text(dx, IdcInitialOffset, m_strInitialOffset);
    DDX_Text(dx, IdcStartFrom, m_strStartFrom);
    return true;
}

void WindowModel::AddEvent(std::string_view text) {
    m_host.AppendEventRow(EventTimeText(std::time(nullptr)), text);
    m_rowsSincePump = 0;
    m_host.PumpMessages();
}

void WindowModel::AddEventInRun(std::string_view text) {
    m_host.AppendEventRow(EventTimeText(std::time(nullptr)), text);
    if (++m_rowsSincePump < RowsPerPump)
        return;
    m_rowsSincePump = 0;
    m_host.PumpMessages();
}

void WindowModel::OnAssemble() {
    UpdateData(true);
    // The exchange has just told the user about the bad "Bytes per line"; the hex text cannot be
    // laid out with it.
    if (m_nBytesPerLine < 1)
        return;

    // The events wait until the lines are done: AddEvent may run other commands, which can
    // change the text the lines point into.
    std::vector<uint8_t> code;
    std::vector<uint8_t> mask;
    std::vector<std::string> rejections;
    DialectNotes notes;
    LineNotes lineNotes;
    const uint64_t source = m_strDisassemble.Version();
    AssembleSourceLines(
        SplitSourceLines(m_strDisassemble.Text(), LineBreaks::CrLf),
        {.choice = m_choice, .bits = m_bits},
        [&](const AssembledLine& line) {
            code.insert(code.end(), line.bytes.begin(), line.bytes.end());
            mask.insert(mask.end(), line.mask.begin(), line.mask.end());
            lineNotes.SetLength(line.lineNumber, line.bytes.size());
            // A rejected line adds no byte; without its own event the total would read like
            // success.
            if (line.Rejected()) {
                rejections.push_back(LineErrorText(line.lineNumber, line.column, line.message));
                lineNotes.AddError(line.lineNumber, line.column);
            }
        },
        &notes);
    const int total = static_cast<int>(code.size());
    ShowAssembled(code, std::move(mask));
    code = {};

    for (const std::string& rejection : rejections)
        AddEventInRun(rejection);
    for (const std::string& warning : notes.Warnings())
        AddEventInRun(warning);
    LogEncodingChoice(m_choice);
    AddEvent(Printed(AssembledTotalFormat, total));
    UpdateData(false);
    MarkAvoided();
    ShowLineNotes(std::move(lineNotes), source);
}

WindowModel::OpcodeBytes WindowModel::ReadOpcodeBytes() const {
    const std::string_view opcode = m_strOpcode.Text();
    OpcodeBytes bytes{
        std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[opcode.size() / 2 + 1])};
    if (bytes.data)
        bytes.count = m_factory.ParseHexText(opcode, bytes.data.get());
    return bytes;
}

void WindowModel::OnSaveAs() {
    UpdateData(true);
    // The bytes are fixed before the dialog opens.
    auto [bytes, count] = ReadOpcodeBytes();
    if (!bytes)
        return;

    const std::optional<std::string> path = m_host.AskSavePath();
    if (!path)
        return;
    UpdateData(true);

    // Through a temporary file: a write that fails leaves the file it would replace as it was.
    WriteStep failedStep = WriteStep::None;
    const int error =
        WriteFileReplacing(*path, bytes.get(), static_cast<size_t>(count), &failedStep);
    bytes.reset();
    if (error == 0) {
        LogSkippedHexCharacters();
        AddEvent(Printed("%d bytes are saved as %s file", count, path->c_str()));
    } else if (failedStep == WriteStep::Create)
        AddEvent(Printed("Could not create file %s (error %d)\n", path->c_str(), error));
    else
        AddEvent(Printed("Error creating file (error %d)\n", error));
}

void WindowModel::OnStripGenius() {
    // A warning only: however it is closed, the command goes on.
    m_host.ShowMessage(StripWarningText, StripWarningCaption);
    UpdateData(true);
    m_strDisassemble = StripColumns(m_strDisassemble.Text(), m_nStripColumns);
    UpdateData(false);
}

} // namespace vexmora
