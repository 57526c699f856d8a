// Whole-file reading and replacing writes, shared by the window and the command-line tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the whole file (or standard input for "-") into `data`. Returns 0 or the errno value.
int ReadWholeFile(const std::string& path, std::string& data);

// Writes `size` bytes to `path` through a new temporary file in the same folder that is renamed
// over the target only after the whole write succeeded, so a failed write never leaves the old
// file truncated. Returns 0 or the errno value of the failing step.
int WriteFileReplacing(const std::string& path, const void* data, size_t size);
