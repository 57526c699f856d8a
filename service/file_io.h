// Whole-file reading and replacing writes, shared by the window and the command-line tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Reads the whole file (or standard input for "-") into `data`. Returns 0 or the errno value.
int ReadWholeFile(const std::string& path, std::string& data);

// Reads an already open stream to its end into `data`. Returns 0 or the errno value.
int ReadWholeStream(std::FILE* stream, std::string& data);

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
