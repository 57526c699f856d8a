/*
 * Runs the command-line tool on its arguments, with standard output fully buffered in one
 * mebibyte.
 */
#include "cli.h"

using namespace vexmora;

int main(int argc, char** argv) {
    static char outBuffer[1 << 20];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    return RunCli(std::vector<std::string>(argv + 1, argv + argc), stdin, stdout, stderr);
}
