#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int ReadAllFrom(int fd, std::string& data) {
    struct stat st {};
    size_t used = 0;
    // One byte beyond a regular file's size lets the read that finds its end need no growth.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        data.resize(static_cast<size_t>(st.st_size) + 1);
    for (;;) {
        if (used == data.size())
            data.resize(data.size() < 65536 ? 65536 : data.size() * 2);
        const ssize_t got = read(fd, data.data() + used, data.size() - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break;
        used += static_cast<size_t>(got);
    }
    data.resize(used);
    return 0;
}

bool WriteAll(int fd, const char* p, size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, p, size);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

} // namespace

int ReadWholeFile(const std::string& path, std::string& data) {
    data.clear();
    if (path == "-")
        return ReadAllFrom(STDIN_FILENO, data);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ReadAllFrom(fd, data);
    close(fd);
    return error;
}

int WriteFileReplacing(const std::string& path, const void* data, size_t size,
                       WriteStep* failedStep) {
    WriteStep step = WriteStep::None;
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        if (failedStep)
            *failedStep = WriteStep::Create;
        return errno;
    }
    int error = 0;
    if (!WriteAll(fd, static_cast<const char*>(data), size) || fsync(fd) != 0)
        error = errno;
    // mkstemp creates the file private; give it the permissions a new file normally gets.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    const mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~mask);
    if (error == 0 && fchmod(fd, mode) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        step = WriteStep::Write;
    if (error == 0 && rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        step = WriteStep::Create;
    }
    if (error != 0)
        unlink(temp.c_str());
    if (failedStep)
        *failedStep = step;
    return error;
}

int ReadWholeStream(std::FILE* stream, std::string& data) {
    char chunk[65536];
    size_t got;
    data.clear();
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        data.append(chunk, got);
    return std::ferror(stream) ? EIO : 0;
}
