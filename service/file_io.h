// Whole-file reading and replacing writes, shared by the window and the command-line tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// Reads the whole file (or standard input for "-") into `data`. Returns 0 or the errno value.
int ReadWholeFile(const std::string& path, std::string& data);

// Reads an already open stream to its end into `data`. Returns 0 or the errno value.
int ReadWholeStream(std::FILE* stream, std::string& data);

// The step at which ReadFileWhole failed.
enum class ReadStep {
    None,
    Open,  // the file could not be opened, or is a folder (EISDIR)
    Read,  // its size could not be learnt, exceeds the limit (EFBIG), or a read failed
    Short, // it ended before the size it had when opened (EIO)
};

// A file's bytes, read whole into a buffer of its size.
struct FileContents {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

// Reads the whole file `path` names, as many bytes as its size when opened, into `contents`.
// The file is opened non-blocking, so that a named pipe cannot hang the caller: a pipe or a
// device has size 0 and is read as empty. A file larger than `limit` bytes is not read.
// Returns 0 or the errno value of the failing step, which `failedStep` names when it is given.
int ReadFileWhole(const std::string& path, size_t limit, FileContents& contents,
                  ReadStep* failedStep = nullptr);

// The step at which WriteFileReplacing failed.
enum class WriteStep {
    None,
    Create, // the file or a temporary file could not be opened, or could not take its place
    Write,  // the bytes could not be written and kept
};

// How WriteFileReplacing makes the temporary file of an atomic replacement. Unnamed is the
// default and falls back to Named where the file system has no unnamed files; Named is there
// for tests of that fallback.
enum class TempFileKind { Unnamed, Named };

// Writes `size` bytes to the file `path` names, the way careful savers do:
// - a symbolic link is followed, and the file it finally names is written, in that file's folder;
// - a device, FIFO or other non-regular file is opened and written directly;
// - an ordinary file (or a new one) is written to a temporary file in its folder that takes the
//   target's place only after the whole write succeeded, so a failed write never leaves the old
//   file truncated. The temporary file is unnamed until complete where the file system allows;
//   a named one is removed when SIGTERM, SIGINT or SIGHUP ends the process during the save;
// - an existing file is written in place instead when it has several hard links, or when its
//   folder takes no new file (no write access) or refuses the rename;
// - a replaced file keeps its mode and, where permitted, its owner and group; a file the user
//   may not write to is not replaced (EACCES).
// SIGXFSZ and SIGPIPE are ignored during the save, so an exceeded file-size limit or a FIFO
// without reader fails the write with an error instead of ending the process.
// Returns 0 or the errno value of the failing step, which `failedStep` names when it is given.
int WriteFileReplacing(const std::string& path, const void* data, size_t size,
                       WriteStep* failedStep = nullptr,
                       TempFileKind tempKind = TempFileKind::Unnamed);

// While alive, ends the process by SIGTERM, SIGINT or SIGHUP as before but first removes the
// named file handed to Arm (the temporary file of a save). A signal the process ignores stays
// ignored. One at a time; the file's name is kept in a fixed buffer the handler can read.
class RemoveOnInterrupt {
public:
    RemoveOnInterrupt();
    ~RemoveOnInterrupt();
    RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
    RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

    // `name` in the folder open as `folderFd`; a name longer than the buffer is not armed.
    void Arm(int folderFd, const std::string& name);
    void Disarm();
};
