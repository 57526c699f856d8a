// Method 1 against a component that misbehaves as the bytes tell it (tests/engine's hostile
// component: index moved back or left short or wrapped, huge steps, texts without an end, a
// crash, an exit, nonsense on the helper's channel). Whatever it does, the run either lists
// every byte or fails with a reason and the listing as it was; the program itself goes on.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "disasm_factory.h"
#include "engine_loader.h"

using namespace vexmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SetEngineComponentFolder(VEXMORA_TEST_COMPONENTS "/hostile");
        // The helper inherits this: a crash the component means ends it by its signal, without
        // a sanitizer report for every such input.
        const char* old = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(old ? old : "") +
                                    ":handle_segv=0:handle_sigbus=0:handle_abort=0:symbolize=0";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
        return true;
    }();
    (void)ready;
    if (size < 2 || size > 4096)
        return 0;
    CDisasmFactory factory;
    const bool codeOnly = data[0] & 1;
    const std::string hex =
        factory.FormatHexBytes(data + 1, static_cast<int>(size - 1), 16, HexStyleSpaced, false);
    std::string listing = "unchanged";
    std::string why;
    const int result =
        factory.DisassembleText(hex, listing, MethodEngine, codeOnly, 0x401000, &why);
    if (result == -1) {
        if (listing != "unchanged" || why.empty())
            std::abort();
        return 0;
    }
    if (result != static_cast<int>(size - 1) || listing.size() < 22)
        std::abort();
    size_t lines = 0;
    for (size_t at = listing.find("\r\n"); at != std::string::npos;
         at = listing.find("\r\n", at + 2))
        ++lines;
    if (lines == 0 || lines > size - 1 || listing.compare(listing.size() - 2, 2, "\r\n") != 0)
        std::abort();
    return 0;
}
