// Patching an executable in memory: new code replaces whole instructions at a virtual address,
// the rest of the last replaced instruction becomes NOPs, and nothing leaves the section's
// file content. The command-line tool, Python and the window plan and apply patches here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "executable.h"
#include "program.h"

namespace vexmora {

enum class NopFill {
    Single, // 90 for every byte
    Multi,  // the recommended multi-byte NOPs: 66 90, 0F 1F 00, 0F 1F 40 00, ...
};

// "90" or "multi"; nothing for any other name.
std::optional<NopFill> NopFillByName(std::string_view name);

// Appends `count` bytes of NOPs in `fill`.
void AppendNops(size_t count, NopFill fill, std::vector<uint8_t>& out);

struct PatchPlan {
    uint64_t address = 0; // of the first byte written
    uint64_t offset = 0;  // in the file
    std::string sectionName;
    size_t codeLength = 0;       // of the new code; `after` is NOPs past it
    std::vector<uint8_t> before; // the whole instructions replaced
    std::vector<uint8_t> after;  // the new code and its fill, as long as `before`
};

// Plans writing `code` at `address`: the instructions there are decoded (in the file's mode)
// until they cover the code. Refused, with the reason in `why`, for a raw file, a machine other
// than x86, an address outside the sections or not file content (such as .bss), and a patch
// whose replaced instructions would run past the section's file content.
bool PlanPatch(const Executable& executable, uint64_t address, std::span<const uint8_t> code,
               NopFill fill, PatchPlan& plan, std::string& why);

// Assembles `source` as a program placed at `address` (labels, `$` and jumps to absolute
// addresses work), as 64-bit code in a 64-bit file, and plans its code. Lines the assembler rejects
// go to `errors`, with `why` saying so.
bool PlanSourcePatch(const Executable& executable, uint64_t address, std::string_view source,
                     NopFill fill, PatchPlan& plan, std::vector<ProgramError>& errors,
                     std::string& why);

// Writes the planned bytes into the executable's bytes.
void ApplyPatch(Executable& executable, const PatchPlan& plan);

} // namespace vexmora
