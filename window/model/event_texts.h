// The texts the window's commands log or show, worded once for every command that uses them.
#pragma once

#include <string>
#include <string_view>

namespace vexmora {

// `format` filled as printf fills it.
[[gnu::format(printf, 1, 2)]] std::string Printed(const char* format, ...);

// The event of a source line that was not assembled.
std::string LineErrorText(int line, int column, std::string_view message);

constexpr const char* AssembledTotalFormat = "Total %dbytes are assembled";

} // namespace vexmora
