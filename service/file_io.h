// Whole-file reading and replacing writes, shared by the window and the command-line tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vexmora {

// Which bytes a read of a file takes.
enum class ReadUntil {
    // As many as the file's size when it was opened: what the window shows. The file is opened
    // non-blocking, so that a named pipe cannot hang the caller: a pipe or a device has size 0
    // and reads as empty. A file that ends sooner is a Short read.
    SizeWhenOpened,
    // Everything up to the end of the data, from a file of any kind, and from standard input
    // for the path "-": what a tool reads.
    EndOfData,
};

// The step at which a read failed.
enum class ReadStep {
    None,
    Open,  // the file could not be opened, or is a folder (EISDIR)
    Read,  // its size could not be learnt, exceeds the limit (EFBIG), or a read failed
    Short, // it ended before the size it had when opened (EIO)
};

struct ReadOptions {
    ReadUntil until = ReadUntil::EndOfData;
    size_t limit = SIZE_MAX; // more bytes than this are not read (EFBIG)
    int standardInput = 0;   // the descriptor "-" reads, for EndOfData
};

// Reads the file `path` names whole into `data`, as `options` ask.
// Returns 0 or the errno value of the failing step, which `failedStep` names when it is given.
int ReadWholeFile(const std::string& path, std::string& data, const ReadOptions& options = {},
                  ReadStep* failedStep = nullptr);

// Reads the same bytes as ReadWholeFile, handed to `piece` in pieces of `pieceSize` bytes (the
// last may be shorter), so that a large file never sits in memory whole. Same result.
int ReadFileInPieces(const std::string& path, size_t pieceSize,
                     const std::function<void(const uint8_t* bytes, size_t count)>& piece,
                     const ReadOptions& options = {}, ReadStep* failedStep = nullptr);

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

} // namespace vexmora
