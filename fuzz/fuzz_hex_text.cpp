// Hex text reader on arbitrary text, and the writer's round trip on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "disasm_factory.h"

using namespace vexmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDisasmFactory factory;
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::unique_ptr<uint8_t[]> out(new uint8_t[size / 2 + 1]);
    try {
        const int count = factory.ParseHexText(text, out.get());
        if (count < 0 || static_cast<size_t>(count) > size / 2)
            std::abort();
    } catch (const HexDigitError&) {
    }

    std::string digits = text.substr(0, 64);
    try {
        factory.HexToLong(digits);
    } catch (const HexDigitError&) {
    }

    // Every style and line length must read back to the same bytes.
    if (size > 0) {
        const int style = data[0] % 3 + 1;
        const int perLine = size > 1 ? data[1] % 40 + 1 : 16;
        const bool upper = size > 2 && (data[2] & 1);
        const std::string hex =
            factory.FormatHexBytes(data, static_cast<int>(size), perLine, style, upper);
        std::unique_ptr<uint8_t[]> back(new uint8_t[hex.size() / 2 + 1]);
        const int count = factory.ParseHexText(hex, back.get());
        if (static_cast<size_t>(count) != size || std::memcmp(back.get(), data, size) != 0)
            std::abort();
    }
    return 0;
}
