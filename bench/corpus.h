// Access to the benchmark corpus made by make-corpus.sh.
#pragma once

#include <string>

// The contents of a corpus file; ends the program with a hint when the corpus is missing.
const std::string& CorpusFile(const std::string& name);

// The .text section of the i386 C library, and the same bytes as hex text (style 3, 16 bytes a
// line) as the Opcode box would hold them.
const std::string& LibcCode();
const std::string& LibcHexText();
