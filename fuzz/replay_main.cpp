// Replays every file of the folders (or files) given on the command line through the fuzz
// target, so that the seed corpus runs as an ordinary test without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "file_io.h"

using namespace vexmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        const std::filesystem::path root(argv[i]);
        auto replay = [&](const std::filesystem::path& file) {
            std::string data;
            if (ReadWholeFile(file.string(), data) != 0) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                std::exit(1);
            }
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
            ++inputs;
        };
        if (std::filesystem::is_directory(root, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec))
                if (entry.is_regular_file())
                    replay(entry.path());
        } else {
            replay(root);
        }
    }
    std::printf("replayed %d inputs\n", inputs);
    return inputs > 0 ? 0 : 1;
}
