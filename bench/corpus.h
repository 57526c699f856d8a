// Access to the benchmark corpus made by make-corpus.sh.
#pragma once

#include <string>

// The contents of a corpus file; ends the program with a hint when the corpus is missing.
const std::string& CorpusFile(const std::string& name);
