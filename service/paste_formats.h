// Bytes written out for pasting into source code and tools: a C array, a Python bytes literal,
// NASM data lines, the raw bytes, and a search pattern with "?" for open nibbles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexmora {

enum class PasteFormat { C, Python, Nasm, Raw, Pattern };

// "c", "python", "nasm", "raw", "pattern"; nothing for another name.
std::optional<PasteFormat> PasteFormatByName(std::string_view name);

// Appends the bytes to `out` in `format`, bytesPerLine to a line (not for Raw), lines ended by
// `lineBreak`; `upper` makes the hexadecimal digits upper case. `mask` (per byte, 1 bits
// determined) is read by Pattern only and may be null, meaning every bit determined.
void AppendPasteText(const uint8_t* data, const uint8_t* mask, size_t count, size_t bytesPerLine,
                     PasteFormat format, bool upper, std::string_view lineBreak, std::string& out);

} // namespace vexmora
