#include "file_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "large_memory.h"

namespace vexmora {

namespace {

bool WriteAll(int fd, const char* p, size_t size) {
    // A write to a regular file ends only for a signal that kills; in pieces, a signal with a
    // handler (the removal of an interrupted save's temporary file) is not kept waiting long.
    constexpr size_t Piece = size_t{4} << 20;
    while (size > 0) {
        const ssize_t put = write(fd, p, std::min(size, Piece));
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

// ---- Reading ----

namespace {

// A file opened for reading, with what opening it learnt.
class ReadSource {
public:
    ReadSource(const std::string& path, const ReadOptions& options) : options_(options) {
        if (path == "-" && options.until == ReadUntil::EndOfData) {
            fd_ = options.standardInput;
        } else {
            const int flags = options.until == ReadUntil::SizeWhenOpened ? O_NONBLOCK : 0;
            fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
            if (fd_ < 0)
                Fail(ReadStep::Open, errno);
            owned_ = fd_ >= 0;
        }
        struct stat st {};
        if (error_ != 0)
            return;
        if (fstat(fd_, &st) != 0) {
            Fail(ReadStep::Read, errno);
        } else if (S_ISDIR(st.st_mode)) {
            // A folder opens for reading but is no file to read: it cannot be opened as one.
            Fail(ReadStep::Open, EISDIR);
        } else if (st.st_size > 0 && static_cast<uintmax_t>(st.st_size) > options.limit) {
            Fail(ReadStep::Read, EFBIG);
        } else if (S_ISREG(st.st_mode) || options.until == ReadUntil::SizeWhenOpened) {
            sized_ = true;
            size_ = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
        }
    }
    ~ReadSource() {
        if (owned_)
            close(fd_);
    }
    ReadSource(const ReadSource&) = delete;
    ReadSource& operator=(const ReadSource&) = delete;

    // The size when opened, where there is one.
    bool Sized() const { return sized_; }
    size_t Size() const { return size_; }

    // Fills `out` with up to `count` bytes, fewer only at the end of what is to be read.
    // Returns the number of bytes read; Failed() tells whether a read failed.
    size_t Fill(char* out, size_t count) {
        if (options_.until == ReadUntil::SizeWhenOpened)
            count = std::min(count, size_ - done_);
        size_t got = 0;
        // One read may return less than asked for; the loop ends at the end of the file.
        while (got < count && error_ == 0) {
            const ssize_t n = read(fd_, out + got, count - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                Fail(ReadStep::Read, errno);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        done_ += got;
        if (error_ == 0 && done_ > options_.limit)
            Fail(ReadStep::Read, EFBIG);
        return got;
    }

    // Ends the read: a file that ended before its size is a short read.
    int Finish(ReadStep* failedStep) {
        if (error_ == 0 && options_.until == ReadUntil::SizeWhenOpened && done_ != size_)
            Fail(ReadStep::Short, EIO);
        if (failedStep)
            *failedStep = step_;
        return error_;
    }

    bool Failed() const { return error_ != 0; }

private:
    void Fail(ReadStep step, int error) {
        step_ = step;
        error_ = error;
    }

    const ReadOptions& options_;
    int fd_ = -1;
    bool owned_ = false;
    bool sized_ = false;
    size_t size_ = 0;
    size_t done_ = 0;
    ReadStep step_ = ReadStep::None;
    int error_ = 0;
};

} // namespace

int ReadWholeFile(const std::string& path, std::string& data, const ReadOptions& options,
                  ReadStep* failedStep) {
    data.clear();
    ReadSource source(path, options);
    size_t used = 0;
    // One byte beyond a file's size lets the read that finds its end need no growth.
    if (!source.Failed() && source.Sized() && source.Size() > 0) {
        ReserveLarge(data, source.Size() + 1);
        data.resize(source.Size() + 1);
    }
    while (!source.Failed()) {
        if (used == data.size())
            data.resize(data.size() < 65536 ? 65536 : data.size() * 2);
        const size_t room = data.size() - used;
        const size_t got = source.Fill(data.data() + used, room);
        used += got;
        if (got < room)
            break;
    }
    data.resize(used);
    return source.Finish(failedStep);
}

int ReadFileInPieces(const std::string& path, size_t pieceSize,
                     const std::function<void(const uint8_t* bytes, size_t count)>& piece,
                     const ReadOptions& options, ReadStep* failedStep) {
    ReadSource source(path, options);
    if (!source.Failed()) {
        std::unique_ptr<char[]> buffer(new char[pieceSize]);
        for (;;) {
            const size_t got = source.Fill(buffer.get(), pieceSize);
            if (got > 0)
                piece(reinterpret_cast<const uint8_t*>(buffer.get()), got);
            if (got < pieceSize || source.Failed())
                break;
        }
    }
    return source.Finish(failedStep);
}

// ---- Interrupted saves ----

namespace {

constexpr int CleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int CleanupSignalCount = sizeof CleanupSignals / sizeof CleanupSignals[0];

// Read by the signal handler: only plain data, written before `armed` turns on.
struct sigaction previousActions[CleanupSignalCount];
bool installed[CleanupSignalCount];
int armedFolder = -1;
char armedName[NAME_MAX + 1];
volatile sig_atomic_t armed = 0;

void RemoveArmedFileAndResignal(int signal) {
    if (armed)
        unlinkat(armedFolder, armedName, 0);
    armed = 0;
    // The signal is blocked while this runs; with the old action back it takes effect as soon
    // as this returns, so the process ends (or carries on) the way it would have without us.
    for (int i = 0; i < CleanupSignalCount; ++i)
        if (CleanupSignals[i] == signal)
            sigaction(signal, &previousActions[i], nullptr);
    raise(signal);
}

} // namespace

RemoveOnInterrupt::RemoveOnInterrupt() {
    for (int i = 0; i < CleanupSignalCount; ++i) {
        installed[i] = false;
        struct sigaction previous {};
        if (sigaction(CleanupSignals[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        previousActions[i] = previous;
        struct sigaction action {};
        action.sa_handler = RemoveArmedFileAndResignal;
        sigemptyset(&action.sa_mask);
        installed[i] = sigaction(CleanupSignals[i], &action, nullptr) == 0;
    }
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
    Disarm();
    for (int i = 0; i < CleanupSignalCount; ++i)
        if (installed[i])
            sigaction(CleanupSignals[i], &previousActions[i], nullptr);
}

void RemoveOnInterrupt::Arm(int folderFd, const std::string& name) {
    armed = 0;
    if (name.size() >= sizeof armedName)
        return;
    armedFolder = folderFd;
    name.copy(armedName, name.size());
    armedName[name.size()] = '\0';
    armed = 1;
}

void RemoveOnInterrupt::Disarm() {
    armed = 0;
}

// ---- Replacing writes ----

namespace {

// Sets a signal to be ignored for as long as it lives.
class IgnoreSignal {
public:
    explicit IgnoreSignal(int signal) : signal_(signal) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore_ = sigaction(signal_, &ignore, &previous_) == 0;
    }
    ~IgnoreSignal() {
        if (restore_)
            sigaction(signal_, &previous_, nullptr);
    }
    IgnoreSignal(const IgnoreSignal&) = delete;
    IgnoreSignal& operator=(const IgnoreSignal&) = delete;

private:
    int signal_;
    bool restore_;
    struct sigaction previous_ {};
};

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd = -1) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }
    // Closes the descriptor and returns 0 or the errno value of a failed close, which on some
    // file systems is where a failed write shows.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd >= 0 && close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

struct Outcome {
    int error = 0;
    WriteStep step = WriteStep::None;
    // The folder would not take a new file or the rename; the file itself may still be written.
    bool folderRefused = false;
};

Outcome Failed(WriteStep step, int error = errno) {
    return Outcome{error, step, false};
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from `path` to the name of the file they finally lead to, which need
// not exist (a dangling link creates the file it names). `st` receives that file's status when
// it exists. Returns 0 or an errno value.
int FollowLinks(const std::string& path, std::string& target, struct stat& st, bool& exists) {
    target = path;
    exists = false;
    for (int hops = 0;; ++hops) {
        if (lstat(target.c_str(), &st) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return 0;
        }
        if (hops == 40)
            return ELOOP;
        char link[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), link, sizeof link);
        if (length < 0)
            return errno;
        if (static_cast<size_t>(length) == sizeof link)
            return ENAMETOOLONG;
        const std::string next(link, static_cast<size_t>(length));
        target = next[0] == '/' ? next : FolderOf(target) + "/" + next;
    }
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives a file written in place of `old` the old file's owner, group and mode. Only root may
// give a file away; anyone may give it one of their own groups. Ownership is set first because
// a change of owner clears the set-user-ID and set-group-ID bits.
int TakeOver(int fd, const struct stat* old) {
    if (!old)
        return fchmod(fd, NewFileMode()) == 0 ? 0 : errno;
    if (fchown(fd, old->st_uid, old->st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
        // Not permitted: the file keeps its saver's owner and group.
    }
    return fchmod(fd, old->st_mode & 07777) == 0 ? 0 : errno;
}

// A random name for a temporary file beside `name`, cut so that it fits the folder's limit.
std::string TempNameFor(const std::string& name, long nameMax) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[6];
    if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
        const uint64_t seed =
            static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15u ^ static_cast<uint64_t>(clock());
        for (size_t i = 0; i < sizeof noise; ++i)
            noise[i] = static_cast<unsigned char>(seed >> (8 * i));
    }
    std::string temp = name.substr(0, static_cast<size_t>(std::max(1L, nameMax - 7)));
    temp += '.';
    for (unsigned char c : noise)
        temp += Letters[c % (sizeof Letters - 1)];
    return temp;
}

// Holds SIGTERM, SIGINT and SIGHUP back while a temporary file gets a name and is armed for
// removal, so that an interrupt finds it either unnamed or armed.
class HoldCleanupSignals {
public:
    HoldCleanupSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : CleanupSignals)
            sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~HoldCleanupSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    HoldCleanupSignals(const HoldCleanupSignals&) = delete;
    HoldCleanupSignals& operator=(const HoldCleanupSignals&) = delete;

private:
    sigset_t previous_;
};

// Gives the unnamed file `fd` the name `name` in `folder`. Returns 0 or the errno value.
int LinkUnnamed(int fd, int folder, const std::string& name) {
    if (linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    // Linking by descriptor takes a capability; through the descriptor's /proc entry it does not.
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, proc.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Gives a temporary file a fresh random name beside `name` with `makeName(temp)`, which returns
// 0 or an errno value, and arms `cleanup` with it. Returns the name, or an empty one with
// `error` set.
template <typename MakeName>
std::string NameTemporary(const std::string& name, long nameMax, int folder,
                          RemoveOnInterrupt& cleanup, MakeName makeName, int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = TempNameFor(name, nameMax);
        const HoldCleanupSignals hold;
        error = makeName(temp);
        if (error == 0) {
            cleanup.Arm(folder, temp);
            return temp;
        }
        if (error != EEXIST)
            break;
    }
    return {};
}

// Writes the bytes to a temporary file in the target's folder and puts it in the target's place.
// `old` is the target's status when it exists. `relink` is set when an unnamed file was written
// but could not be named, which calls for a second try with a named one.
Outcome WriteAtomically(const std::string& target, const struct stat* old, const char* data,
                        size_t size, TempFileKind kind, bool& relink) {
    relink = false;
    const std::string name = NameOf(target);
    const Fd folder(open(FolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return Failed(WriteStep::Create);
    long nameMax = fpathconf(folder.Get(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;

    RemoveOnInterrupt cleanup;
    Fd file;
    std::string temp; // the temporary file's name, once it has one
    int error = 0;
    if (kind == TempFileKind::Unnamed) {
        file.Reset(openat(folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (file.Get() < 0)
            kind = TempFileKind::Named; // not on this file system
    }
    if (kind == TempFileKind::Named) {
        temp = NameTemporary(
            name, nameMax, folder.Get(), cleanup,
            [&](const std::string& t) {
                file.Reset(
                    openat(folder.Get(), t.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
                return file.Get() < 0 ? errno : 0;
            },
            error);
        if (temp.empty())
            return Outcome{error, WriteStep::Create, true};
    }
    auto removeTemporary = [&] {
        cleanup.Disarm();
        if (!temp.empty())
            unlinkat(folder.Get(), temp.c_str(), 0);
    };

    if (!WriteAll(file.Get(), data, size))
        error = errno;
    if (error == 0)
        error = TakeOver(file.Get(), old);
    if (error == 0 && fsync(file.Get()) != 0)
        error = errno;
    if (error != 0) {
        removeTemporary();
        return Failed(WriteStep::Write, error);
    }

    if (kind == TempFileKind::Unnamed) {
        // A new target is named in one step, with nothing left over at any moment; an existing
        // one is replaced through a temporary name.
        if (!old && (error = LinkUnnamed(file.Get(), folder.Get(), name)) == 0) {
            if ((error = file.Close()) != 0)
                return Failed(WriteStep::Write, error);
            return Outcome{};
        }
        temp = NameTemporary(
            name, nameMax, folder.Get(), cleanup,
            [&](const std::string& t) { return LinkUnnamed(file.Get(), folder.Get(), t); }, error);
        if (temp.empty()) {
            relink = true;
            return Failed(WriteStep::Create, error);
        }
    }
    if ((error = file.Close()) != 0) {
        removeTemporary();
        return Failed(WriteStep::Write, error);
    }
    if (renameat(folder.Get(), temp.c_str(), folder.Get(), name.c_str()) != 0) {
        error = errno;
        removeTemporary();
        return Outcome{error, WriteStep::Create,
                       error == EACCES || error == EPERM || error == EBUSY};
    }
    cleanup.Disarm();
    return Outcome{};
}

// Writes the bytes over a device or FIFO.
Outcome WriteToDevice(const std::string& target, const char* data, size_t size) {
    Fd file(open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0)
        return Failed(WriteStep::Create);
    if (!WriteAll(file.Get(), data, size))
        return Failed(WriteStep::Write);
    if (const int error = file.Close())
        return Failed(WriteStep::Write, error);
    return Outcome{};
}

// A write clears the set-user-ID and set-group-ID bits unless root makes it; the file's owner
// may set them again. Anyone else leaves them cleared.
void RestoreMode(int fd, const struct stat& old) {
    struct stat now {};
    if (fstat(fd, &now) == 0 && (now.st_mode & 07777) != (old.st_mode & 07777))
        fchmod(fd, old.st_mode & 07777);
}

bool ReadAllAt(int fd, char* p, size_t size) {
    for (off_t at = 0; size > 0;) {
        const ssize_t got = pread(fd, p, size, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Writes the bytes over a regular file itself, one whose folder takes no new file or whose
// other hard links must keep seeing it. Whatever fails, the old file is left as it was:
// - the space the new bytes need is reserved before the first old byte changes (beyond the
//   file's end without changing its size, and in any hole of a sparse file), so a full disk
//   fails the save at the start;
// - the old bytes are kept in memory and put back when a later step fails anyway (a file-size
//   limit, a copy-on-write file system, an input/output error). Where the file system cannot
//   reserve, they are what the old file depends on; where they cannot even be read or held,
//   the save is refused.
Outcome WriteInPlace(const std::string& target, const char* data, size_t size) {
    Fd file(open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    const bool readable = file.Get() >= 0;
    if (!readable)
        file.Reset(open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    struct stat old {};
    if (file.Get() < 0 || fstat(file.Get(), &old) != 0)
        return Failed(WriteStep::Create);
    const int fd = file.Get();
    const size_t oldSize = static_cast<size_t>(old.st_size);

    const bool reserved =
        size == 0 || fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0;
    // Gives back what a reservation took beyond the old end; the old bytes are not touched.
    auto release = [&] {
        if (size > oldSize)
            fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(oldSize),
                      static_cast<off_t>(size - oldSize));
    };
    if (!reserved && errno != EOPNOTSUPP && errno != ENOSYS) {
        const int error = errno;
        release(); // a partial reservation
        return Failed(WriteStep::Write, error);
    }
    std::string kept;
    bool isKept = false;
    if (readable) {
        try {
            ReserveLarge(kept, oldSize);
            kept.resize(oldSize);
            isKept = ReadAllAt(fd, kept.data(), oldSize);
        } catch (const std::bad_alloc&) {
        }
    }
    if (!isKept && !reserved) {
        // Neither reserved nor kept: a failure could leave the file half new.
        return Failed(WriteStep::Write, EOPNOTSUPP);
    }

    // Over the old bytes first and cut the rest after.
    int error = 0;
    if (!WriteAll(fd, data, size) || ftruncate(fd, static_cast<off_t>(size)) != 0)
        error = errno;
    RestoreMode(fd, old);
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        if (isKept && lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, kept.data(), kept.size()) &&
            ftruncate(fd, static_cast<off_t>(oldSize)) == 0) {
            RestoreMode(fd, old);
            fsync(fd);
        }
        release();
        return Failed(WriteStep::Write, error);
    }
    if ((error = file.Close()) != 0)
        return Failed(WriteStep::Write, error);
    return Outcome{};
}

Outcome Save(const std::string& path, const char* data, size_t size, TempFileKind kind) {
    std::string target;
    struct stat st {};
    bool exists = false;
    if (const int error = FollowLinks(path, target, st, exists))
        return Failed(WriteStep::Create, error);
    if (exists && !S_ISREG(st.st_mode))
        return WriteToDevice(target, data, size);
    if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return Failed(WriteStep::Create);
    if (exists && st.st_nlink > 1)
        return WriteInPlace(target, data, size);
    bool relink = false;
    Outcome outcome = WriteAtomically(target, exists ? &st : nullptr, data, size, kind, relink);
    if (relink)
        outcome = WriteAtomically(target, exists ? &st : nullptr, data, size, TempFileKind::Named,
                                  relink);
    if (outcome.folderRefused && exists)
        return WriteInPlace(target, data, size);
    return outcome;
}

} // namespace

int WriteFileReplacing(const std::string& path, const void* data, size_t size,
                       WriteStep* failedStep, TempFileKind tempKind) {
    const IgnoreSignal fileTooLarge(SIGXFSZ);
    const IgnoreSignal noReader(SIGPIPE);
    const Outcome outcome = Save(path, static_cast<const char*>(data), size, tempKind);
    if (failedStep)
        *failedStep = outcome.step;
    return outcome.error;
}

} // namespace vexmora
