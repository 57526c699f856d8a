// Whole-file reading and replacing writes, shared by the window and the command-line tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Reads the whole file (or standard input for "-") into `data`. Returns 0 or the errno value.
int ReadWholeFile(const std::string& path, std::string& data);

// A whole file's contents for reading: mapped when it is a regular file (no copy, no cleared
// buffer), read into memory otherwise (pipes, standard input as "-").
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Returns 0 or the errno value.
    int Open(const std::string& path);
    // Reads an already open stream to its end.
    int OpenStream(std::FILE* stream);
    std::string_view Data() const { return map_ ? std::string_view(map_, size_) : buffer_; }

private:
    char* map_ = nullptr;
    size_t size_ = 0;
    std::string buffer_;
};

// The step at which WriteFileReplacing failed.
enum class WriteStep {
    None,
    Create, // no temporary file, or it could not take the target's place
    Write,  // the bytes could not be written to the temporary file and kept there
};

// Writes `size` bytes to `path` through a new temporary file in the same folder that is renamed
// over the target only after the whole write succeeded, so a failed write never leaves the old
// file truncated. Returns 0 or the errno value of the failing step, which `failedStep` names
// when it is given.
int WriteFileReplacing(const std::string& path, const void* data, size_t size,
                       WriteStep* failedStep = nullptr);
