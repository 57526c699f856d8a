// All three disassembly methods on arbitrary bytes: every byte is listed, nothing is read
// outside the buffers (the sanitizers watch), and the result is the byte count.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "disasm_factory.h"
#include "engine_runner.h"

using namespace vexmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Our own component, called in this process: a helper started per input would slow the
    // other two methods' fuzzing tenfold. fuzz_engine covers the helper with hostile components.
    static const bool inProcess = [] {
        SetEngineInProcess(true);
        return true;
    }();
    (void)inProcess;
    if (size < 2)
        return 0;
    CDisasmFactory factory;
    const int method = data[0] % 3 + 1;
    const bool codeOnly = data[1] & 1;
    const std::string hex =
        factory.FormatHexBytes(data + 2, static_cast<int>(size - 2), 16, HexStyleSpaced, false);
    std::string listing = "unchanged";
    const int result = factory.DisassembleText(hex, listing, method, codeOnly, 0x401000);
    const int expected = static_cast<int>(size - 2);
    if (result == -1) {
        // Only the engine component may be missing; the listing then stays as it was.
        if (method != MethodEngine || listing != "unchanged")
            std::abort();
    } else if (result != expected || (expected == 0 && listing != "unchanged")) {
        std::abort();
    }
    return 0;
}
