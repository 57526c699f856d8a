// The texts the window's commands log or show, worded once for every command that uses them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexmora {

// `format` filled as printf fills it.
[[gnu::format(printf, 1, 2)]] std::string Printed(const char* format, ...);

// The event of a source line that was not assembled.
std::string LineErrorText(int line, int column, std::string_view message);

constexpr const char* AssembledTotalFormat = "Total %dbytes are assembled";
constexpr const char* SkippedHexFormat =
    "Skipped %d characters that are not hex digits, first at line %d, column %d";

// The place in a box that an event names, so that the user can go there from the log: a line
// the assembler rejected, in the Disassemble box, or the first character of the Opcode box that
// reading it as hex text passed over. Lines and columns count from 1.
struct EventPlace {
    int box;
    int line;
    int column;
};
std::optional<EventPlace> PlaceOfEvent(std::string_view text);

} // namespace vexmora
