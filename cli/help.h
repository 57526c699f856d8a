// What vexmora-cli says about itself: --help, --version and the manual page, all written from the
// table of commands and their options, so that none of them can tell another story.
#pragma once

#include <string>

namespace vexmora {

struct Command;

// --help: every command's forms and the notes.
std::string Usage();
// COMMAND --help: that command's forms, details and options, and the notes.
std::string CommandUsage(const Command& command);
// --version: "vexmora-cli VERSION\n".
std::string VersionText();
// The manual page vexmora-cli(1), in roff.
std::string ManualPage();

} // namespace vexmora
