/*
 * Reads corpus files by name from the folder VEXMORA_CORPUS names, or the built-in default, and
 * keeps each for the life of the process; the libc helpers build on that cache.
 */
#include "corpus.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "disasm_factory.h"
#include "file_io.h"

using namespace vexmora;

const std::string& CorpusFile(const std::string& name) {
    // Map nodes never move, so references already returned stay valid as more files are loaded.
    static std::map<std::string, std::string> loaded;
    auto it = loaded.find(name);
    if (it != loaded.end())
        return it->second;
    const char* dir = std::getenv("VEXMORA_CORPUS");
    const std::string path = std::string(dir ? dir : VEXMORA_CORPUS_DIR) + "/" + name;
    std::string data;
    // An empty file counts as missing, and the program then ends with status 2.
    if (ReadWholeFile(path, data) != 0 || data.empty()) {
        std::fprintf(stderr, "missing %s: run bench/make-corpus.sh first\n", path.c_str());
        std::exit(2);
    }
    return loaded.emplace(name, std::move(data)).first->second;
}

const std::string& LibcCode() {
    return CorpusFile("libc.text");
}

const std::string& LibcHexText() {
    static const std::string text = CDisasmFactory().FormatHexBytes(
        reinterpret_cast<const uint8_t*>(LibcCode().data()), static_cast<int>(LibcCode().size()),
        16, HexStyleSpaced, false);
    return text;
}
