// The commands on the opened file as an executable: Go to (a section, symbol or address becomes
// "Start from" and "Initial Offset") and Patch into File (the Opcode box's bytes over whole
// instructions at the shown place, as vexmora-cli patch writes them).
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <new>

#include "disassembly.h"
#include "event_texts.h"
#include "patch.h"
#include "source_lines.h"
#include "window_model.h"

namespace vexmora {

namespace {

constexpr const char* GoToCaption = "Go to";
constexpr const char* GoToLabel = "Section, symbol (NAME or NAME+OFF) or virtual address:";
constexpr const char* PatchCaption = "Patch into File";
constexpr const char* NoFileEvent = "%s needs a file opened first";
constexpr const char* NotExecutableEvent = "%s: not an executable (%s)";
constexpr const char* GoneToEvent = "Go to %s: file offset 0x%llx, address 0x%llx, section %s";
constexpr const char* BeyondEvent =
    "Go to %s: offset 0x%llx or address 0x%llx needs more than 32 bits";
constexpr const char* RefusedEvent = "Patch refused: %s";
constexpr const char* CancelledEvent = "Patch into File is cancelled";
constexpr const char* PatchedEvent =
    "Patched %zu bytes at address 0x%llx (file offset 0x%llx, %s) of %s";
constexpr const char* ReadFailedEvent = "Cannot read %s: %s";
constexpr const char* WriteFailedEvent = "Cannot write %s: %s";

unsigned long long Wide(uint64_t value) {
    return static_cast<unsigned long long>(value);
}

// What a typed place names: a section by its name, a symbol (NAME or NAME+OFF) by its name,
// else a hexadecimal number is an address; a name that is none of these is looked up as a symbol
// so that the error says so.
PlaceKind KindOfPlace(const Executable& executable, std::string_view text) {
    if (executable.FindSection(text))
        return PlaceKind::Section;
    uint64_t value = 0;
    if (!executable.FindSymbol(text.substr(0, text.find('+'))) && ParseHexNumber(text, value))
        return PlaceKind::Address;
    return PlaceKind::Symbol;
}

} // namespace

bool WindowModel::LoadOpenedExecutable(const char* command, LoadPart part, Executable& executable) {
    if (m_strFilePath.empty()) {
        AddEvent(Printed(NoFileEvent, command));
        return false;
    }
    if (const int error = executable.Load(m_strFilePath, part)) {
        AddEvent(Printed(ReadFailedEvent, m_strFilePath.c_str(), std::strerror(error)));
        return false;
    }
    if (executable.IsRaw()) {
        AddEvent(Printed(NotExecutableEvent, m_strFilePath.c_str(), executable.WhyRaw().c_str()));
        return false;
    }
    return true;
}

void WindowModel::OnGoTo() {
    Executable executable;
    if (!LoadOpenedExecutable(GoToCaption, LoadPart::Headers, executable))
        return;
    const std::optional<std::string> answer = m_host.AskText(GoToCaption, GoToLabel, m_lastGoTo);
    if (!answer)
        return;
    const std::string text(TrimSource(*answer));
    m_lastGoTo = text;
    CodePlace place;
    std::string why;
    if (!FindCodePlace(executable, KindOfPlace(executable, text), text, place, why)) {
        AddEvent(Printed("Go to %s: %s", text.c_str(), why.c_str()));
        return;
    }
    // The window's offsets and addresses are 32-bit numbers.
    if (place.offset > UINT32_MAX || place.address > UINT32_MAX) {
        AddEvent(Printed(BeyondEvent, text.c_str(), Wide(place.offset), Wide(place.address)));
        return;
    }
    UpdateData(true);
    m_strStartFrom = Printed("%08llX", Wide(place.offset));
    m_strInitialOffset = Printed("%08llX", Wide(place.address));
    UpdateData(false);
    AddEvent(Printed(GoneToEvent, text.c_str(), Wide(place.offset), Wide(place.address),
                     place.sectionName.c_str()));
    LoadFileAndDisassemble(m_strFilePath);
}

std::string WindowModel::PatchListing(const std::vector<uint8_t>& bytes, uint64_t address) {
    std::string listing;
    std::string why;
    const ListingRequest request{m_nMethod,
                                 false,
                                 static_cast<uint32_t>(address),
                                 LineBreaks::Lf,
                                 m_engineTimeLimit,
                                 AddressScope::AllMethods};
    if (!ListBytes(
            bytes.data(), bytes.size(), request,
            [&listing](std::string_view lines) { listing.append(lines); }, &why))
        listing += "(" + why + ")\n";
    return listing;
}

void WindowModel::OnPatchIntoFile() {
    UpdateData(true);
    if (m_nBytesPerLine < 1)
        return;
    Executable executable;
    if (!LoadOpenedExecutable(PatchCaption, LoadPart::Whole, executable))
        return;
    const auto [bytes, count] = ReadOpcodeBytes();
    if (!bytes)
        return;
    // The shown place: the file offset the box starts from, at its section's address.
    const uint64_t offset = m_factory.HexToLong(m_strStartFrom);
    const ExecutableSection* section = executable.SectionAtOffset(offset);
    PatchPlan plan;
    std::string why = "file offset " + HexText(offset) + " is in no mapped section";
    if (section == nullptr ||
        !PlanPatch(executable, section->address + (offset - section->offset),
                   {bytes.get(), static_cast<size_t>(count)}, NopFill::Single, plan, why)) {
        AddEvent(Printed(RefusedEvent, why.c_str()));
        return;
    }
    const std::string details = "before:\n" + PatchListing(plan.before, plan.address) + "after:\n" +
                                PatchListing(plan.after, plan.address);
    const std::string question = Printed(
        "Write %zu bytes at address 0x%llx (file offset 0x%llx, %s) of %s?", plan.after.size(),
        Wide(plan.address), Wide(plan.offset), plan.sectionName.c_str(), m_strFilePath.c_str());
    if (!m_host.Confirm(PatchCaption, question, details)) {
        AddEvent(CancelledEvent);
        return;
    }
    struct stat st {};
    ::stat(m_strFilePath.c_str(), &st);
    ApplyPatch(executable, plan);
    if (const int error = executable.Save(m_strFilePath, st.st_mode)) {
        AddEvent(Printed(WriteFailedEvent, m_strFilePath.c_str(), std::strerror(error)));
        return;
    }
    AddEvent(Printed(PatchedEvent, plan.after.size(), Wide(plan.address), Wide(plan.offset),
                     plan.sectionName.c_str(), m_strFilePath.c_str()));
    LoadFileAndDisassemble(m_strFilePath);
}

} // namespace vexmora
