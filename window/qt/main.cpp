/*
 * Entry point of the window program: answers --version and --help on stdout before any Qt object
 * exists, else creates the application and runs it through InitInstance.
 */
#include <cstdio>
#include <cstring>

#include "vexmora_app.h"

using namespace vexmora;

namespace {

constexpr const char* Help =
    "usage: vexmora [--help | --version] [Qt options]\n"
    "\n"
    "Opens the Vexmora window: machine code as hex text in the Opcode box, assembly text in\n"
    "the Disassemble box, converted both ways. vexmora-cli gives the same conversions to\n"
    "scripts; man vexmora tells the rest.\n"
    "\n"
    "  -h, --help    this help\n"
    "  --version     the program's name and version\n";

} // namespace

int main(int argc, char** argv) {
    // Answered before the application exists, so that they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("vexmora " VEXMORA_VERSION "\n", stdout);
            // The exit status follows the flush, so output that cannot be written gives 1.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Help, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    CVexmoraApp app(argc, argv);
    app.InitInstance();
    // The status is 0 once InitInstance returns.
    return 0;
}
