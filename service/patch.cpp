/*
 * Plans and applies in-place x86 patches. PlanPatch checks the file, finds where the address lies,
 * and decodes whole instructions there until they cover the new code. It pads the difference with
 * NOPs, so a plan's before and after always have equal length. PlanSourcePatch assembles source at
 * the patch address and hands its bytes to PlanPatch. ApplyPatch writes a finished plan's bytes at
 * its file offset.
 */
#include "patch.h"

#include <Zydis/Zydis.h>

#include <algorithm>

namespace vexmora {

namespace {

// The recommended NOPs of one to nine bytes.
constexpr uint8_t Nops[9][9] = {
    {0x90},
    {0x66, 0x90},
    {0x0F, 0x1F, 0x00},
    {0x0F, 0x1F, 0x40, 0x00},
    {0x0F, 0x1F, 0x44, 0x00, 0x00},
    {0x66, 0x0F, 0x1F, 0x44, 0x00, 0x00},
    {0x0F, 0x1F, 0x80, 0x00, 0x00, 0x00, 0x00},
    {0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x66, 0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00},
};

// Whether the file's code can be read at all: `why` says what stops it.
bool CheckPatchable(const Executable& executable, std::string& why) {
    // A raw file is refused first, since it has no machine to check.
    if (executable.IsRaw()) {
        why = "not an executable (" + executable.WhyRaw() + ")";
        return false;
    }
    if (!executable.IsX86()) {
        why = "the file's code is for " + executable.Machine() + ", not x86";
        return false;
    }
    return true;
}

} // namespace

std::optional<NopFill> NopFillByName(std::string_view name) {
    if (name == "90")
        return NopFill::Single;
    if (name == "multi")
        return NopFill::Multi;
    return std::nullopt;
}

void AppendNops(size_t count, NopFill fill, std::vector<uint8_t>& out) {
    while (count > 0) {
        // Multi takes the longest NOP that still fits, up to nine bytes: 12 bytes become a 9-byte
        // NOP and then a 3-byte one, while Single writes 90 twelve times.
        const size_t n = fill == NopFill::Single ? 1 : std::min<size_t>(count, 9);
        out.insert(out.end(), Nops[n - 1], Nops[n - 1] + n);
        count -= n;
    }
}

bool PlanPatch(const Executable& executable, uint64_t address, std::span<const uint8_t> code,
               NopFill fill, PatchPlan& plan, std::string& why) {
    CodePlace place;
    if (!CheckPatchable(executable, why) || !FindCodePlace(executable, address, place, why))
        return false;
    if (code.empty()) {
        why = "there is no code to write";
        return false;
    }
    const uint64_t available = place.available;
    const uint8_t* bytes = executable.Bytes().data() + place.offset;

    // Whole instructions, decoded in the file's own mode, until they cover the new code.
    ZydisDecoder decoder;
    if (executable.Bits() == 64)
        ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64);
    else
        ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
    uint64_t covered = 0;
    // Stopping at `available` keeps the decoder inside the section's file content. For example, 5
    // bytes of code over instructions of 3 and 4 bytes give covered = 7, and 2 NOP bytes follow
    // the code.
    while (covered < code.size() && covered < available) {
        ZydisDecodedInstruction instruction;
        // The decoder gets only the bytes left in the section, so an instruction cut off by the
        // section's end fails to decode and counts as one byte.
        const bool decoded = ZYAN_SUCCESS(ZydisDecoderDecodeInstruction(
            &decoder, nullptr, bytes + covered, available - covered, &instruction));
        // A byte that starts no instruction is data: it is replaced on its own.
        covered += decoded ? instruction.length : 1;
    }
    // Fewer covered bytes than code means the section content ended first.
    if (covered < code.size()) {
        why = "the patch of " + std::to_string(code.size()) + " bytes at " + HexText(address) +
              " would leave " + place.sectionName + ", whose content ends at " +
              HexText(address + available);
        return false;
    }
    plan.address = address;
    plan.offset = place.offset;
    plan.sectionName = place.sectionName;
    plan.codeLength = code.size();
    // Taken from the file before writing, so `before` holds exactly the `covered` bytes that
    // `after` replaces.
    plan.before.assign(bytes, bytes + covered);
    plan.after.assign(code.begin(), code.end());
    AppendNops(covered - code.size(), fill, plan.after);
    return true;
}

bool PlanSourcePatch(const Executable& executable, uint64_t address, std::string_view source,
                     NopFill fill, PatchPlan& plan, std::vector<ProgramError>& errors,
                     std::string& why) {
    if (!CheckPatchable(executable, why))
        return false;
    // The assembler's origin is 32 bits wide, so a larger address could not be passed on.
    if (address > UINT32_MAX) {
        why = "address " + HexText(address) + " is past 4 GiB, where programs cannot be placed";
        return false;
    }
    ProgramOptions options;
    options.origin = static_cast<uint32_t>(address);
    // The code of the file's own mode.
    options.bits = executable.Bits() == 64 ? 64 : 32;
    // A patch has the room of the instructions it replaces: the short forms fit best.
    options.choice.shortest = true;
    ProgramResult result;
    if (!AssembleProgram(source, options, result)) {
        errors = std::move(result.errors);
        why = "the source was rejected";
        return false;
    }
    // The bytes were assembled for this very address, so relative jumps and `$` are right only
    // when written here.
    return PlanPatch(executable, address, result.bytes, fill, plan, why);
}

void ApplyPatch(Executable& executable, const PatchPlan& plan) {
    // The offset and length were checked against this executable's bytes when the plan was made.
    executable.WriteBytes(plan.offset, plan.after.data(), plan.after.size());
}

} // namespace vexmora
