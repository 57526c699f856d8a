// vexmora-cli: the conversions of the window for scripts and headless machines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vexmora {

// Exit statuses.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1; // a conversion failed or a file could not be read or written
constexpr int ExitUsage = 2;

// args excludes the program name. Standard input, output and error are passed in so that tests
// can run commands in-process.
int RunCli(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

} // namespace vexmora
