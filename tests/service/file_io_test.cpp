// Replacing writes: which file is written, how (through a temporary file or in place), what the
// replaced file keeps, and what is left when a save fails or is interrupted.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../temp_folder.h"
#include "file_io.h"

using namespace vexmora;

namespace {

using Names = std::vector<std::string>;

constexpr uid_t Nobody = 65534;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct stat Status(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs `save` in a child process, as the unprivileged user "nobody" when `unprivileged` and this
// process is root (a non-root test runs as itself). Returns the child's wait status; its exit
// code is what `save` returned.
int InChild(const std::function<int()>& save, bool unprivileged = false) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(255);
        _exit(save());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FileIoTest : public testing::Test {
protected:
    void SetUp() override { chmod(dir.c_str(), 0755); } // so that "nobody" may enter it

    static int Save(const std::string& path, const std::string& bytes, WriteStep* step = nullptr,
                    TempFileKind kind = TempFileKind::Unnamed) {
        return WriteFileReplacing(path, bytes.data(), bytes.size(), step, kind);
    }

    TempFolder temp{"vexmora-save"};
    const std::string dir = temp.path;
};

constexpr TempFileKind BothKinds[] = {TempFileKind::Unnamed, TempFileKind::Named};

std::string KindName(TempFileKind kind) {
    return kind == TempFileKind::Unnamed ? "unnamed temporary" : "named temporary";
}

// ---- Ordinary files: through a temporary file ----

TEST_F(FileIoTest, NewFileGetsTheBytesAndTheUsualModeAndNothingElseIsLeft) {
    const mode_t mask = umask(0);
    umask(mask);
    for (const TempFileKind kind : BothKinds) {
        SCOPED_TRACE(KindName(kind));
        const std::string path = dir + "/new.bin";
        unlink(path.c_str());
        WriteStep step = WriteStep::Write;
        EXPECT_EQ(Save(path, std::string("\x90\xcc\0\x01", 4), &step, kind), 0);
        EXPECT_EQ(step, WriteStep::None);
        EXPECT_EQ(ReadFile(path), std::string("\x90\xcc\0\x01", 4));
        EXPECT_EQ(Status(path).st_mode & 07777, 0666 & ~mask);
        EXPECT_EQ(temp.Names(), Names{"new.bin"});
    }
}

TEST_F(FileIoTest, ReplacedFileIsANewFileWithTheOldModeOwnerAndGroup) {
    for (const TempFileKind kind : BothKinds) {
        SCOPED_TRACE(KindName(kind));
        const std::string path = temp.MakeFile("old.bin", "a longer old content", 0640);
        // Only root may give a file away; the owner is the test's own otherwise.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(path.c_str(), Nobody, Nobody), 0);
        }
        const struct stat before = Status(path);
        EXPECT_EQ(Save(path, "new", nullptr, kind), 0);
        EXPECT_EQ(ReadFile(path), "new");
        const struct stat after = Status(path);
        EXPECT_NE(after.st_ino, before.st_ino) << "the old file was written in place";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(temp.Names(), Names{"old.bin"});
    }
}

TEST_F(FileIoTest, NameOf250CharactersSavesThroughAShorterTemporaryName) {
    const std::string name(250, 'n');
    const std::string path = dir + "/" + name;
    for (const TempFileKind kind : BothKinds) {
        SCOPED_TRACE(KindName(kind));
        unlink(path.c_str());
        EXPECT_EQ(Save(path, "first", nullptr, kind), 0);
        EXPECT_EQ(ReadFile(path), "first");
        const ino_t first = Status(path).st_ino;
        EXPECT_EQ(Save(path, "second", nullptr, kind), 0);
        EXPECT_EQ(ReadFile(path), "second");
        EXPECT_NE(Status(path).st_ino, first) << "not replaced atomically";
        EXPECT_EQ(temp.Names(), Names{name});
    }
}

// ---- Links and special files ----

TEST_F(FileIoTest, SymbolicLinksAreFollowedToTheFileTheyName) {
    ASSERT_EQ(mkdir((dir + "/real").c_str(), 0755), 0);
    const std::string real = temp.MakeFile("real/code.bin", "old", 0600);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // name in the folder, target
        std::string saved;                                      // the name Save is given
    };
    const Case cases[] = {
        {"absolute link", {{"abs", real}}, "abs"},
        {"relative link", {{"rel", "real/code.bin"}}, "rel"},
        {"chain of links", {{"first", "second"}, {"second", "real/../real/code.bin"}}, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(real, std::ios::binary) << "old";
        for (const auto& [name, target] : c.links)
            ASSERT_EQ(symlink(target.c_str(), (dir + "/" + name).c_str()), 0);
        EXPECT_EQ(Save(dir + "/" + c.saved, "new bytes"), 0);
        EXPECT_EQ(ReadFile(real), "new bytes");
        EXPECT_EQ(Status(real).st_mode & 0777, 0600u);
        for (const auto& [name, target] : c.links)
            EXPECT_TRUE(S_ISLNK(Status(dir + "/" + name).st_mode)) << name;
        EXPECT_EQ(temp.Names("real"), Names{"code.bin"});
        for (const auto& [name, target] : c.links)
            unlink((dir + "/" + name).c_str());
    }
}

TEST_F(FileIoTest, DanglingLinkCreatesTheFileItNames) {
    ASSERT_EQ(symlink("made.bin", (dir + "/link").c_str()), 0);
    EXPECT_EQ(Save(dir + "/link", "\x90"), 0);
    EXPECT_TRUE(S_ISLNK(Status(dir + "/link").st_mode));
    EXPECT_EQ(ReadFile(dir + "/made.bin"), "\x90");
    EXPECT_EQ(temp.Names(), (Names{"link", "made.bin"}));
}

TEST_F(FileIoTest, LoopOfLinksIsReportedAtCreation) {
    ASSERT_EQ(symlink("b", (dir + "/a").c_str()), 0);
    ASSERT_EQ(symlink("a", (dir + "/b").c_str()), 0);
    WriteStep step = WriteStep::None;
    EXPECT_EQ(Save(dir + "/a", "x", &step), ELOOP);
    EXPECT_EQ(step, WriteStep::Create);
    EXPECT_EQ(temp.Names(), (Names{"a", "b"}));
}

// Device nodes of the test's own in its temporary folder, so that no save ever touches one of the
// machine's (as root, a replacing write once turned /dev/null into a file). Empty when nodes
// cannot be made or used here.
std::string MakeDevice(const std::string& path, unsigned minor) {
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
        return "cannot make device nodes: " + std::string(std::strerror(errno));
    const int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0)
        return "cannot open a device node here: " + std::string(std::strerror(errno));
    close(fd);
    return {};
}

TEST_F(FileIoTest, DeviceIsWrittenAndStaysADevice) {
    const std::string null = dir + "/null";
    const std::string full = dir + "/full";
    for (const auto& [path, minor] : {std::pair{null, 3u}, std::pair{full, 7u}})
        if (const std::string why = MakeDevice(path, minor); !why.empty())
            GTEST_SKIP() << why;
    // Directly and through a link.
    ASSERT_EQ(symlink(null.c_str(), (dir + "/link").c_str()), 0);
    for (const std::string& path : {null, dir + "/link"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Save(path, "bytes"), 0);
        EXPECT_TRUE(S_ISCHR(Status(null).st_mode));
    }
    // A full device reports the write, not the creation.
    WriteStep step = WriteStep::None;
    EXPECT_EQ(Save(full, "bytes", &step), ENOSPC);
    EXPECT_EQ(step, WriteStep::Write);
    EXPECT_TRUE(S_ISCHR(Status(full).st_mode));
    EXPECT_EQ(temp.Names(), (Names{"full", "link", "null"}));
}

TEST_F(FileIoTest, FifoIsWrittenToItsReaderAndStaysAFifo) {
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadFile(fifo); });
    EXPECT_EQ(Save(fifo, "through the pipe"), 0);
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(S_ISFIFO(Status(fifo).st_mode));
    EXPECT_EQ(temp.Names(), Names{"pipe"});
}

TEST_F(FileIoTest, FifoWhoseReaderLeftFailsTheWriteAndTheProcessGoesOn) {
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader opens and closes at once, so a write larger than the pipe holds meets no
    // reader: EPIPE, not SIGPIPE.
    std::thread reader([&] { close(open(fifo.c_str(), O_RDONLY)); });
    const int status = InChild([&] { return Save(fifo, std::string(1 << 20, 'x')); });
    reader.join();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(ExitCode(status), EPIPE);
}

TEST_F(FileIoTest, FileWithSeveralHardLinksIsWrittenInPlace) {
    const std::string path = temp.MakeFile("one.bin", "a longer old content", 0640);
    ASSERT_EQ(link(path.c_str(), (dir + "/two.bin").c_str()), 0);
    const ino_t inode = Status(path).st_ino;
    EXPECT_EQ(Save(path, "short"), 0);
    EXPECT_EQ(ReadFile(dir + "/two.bin"), "short");
    EXPECT_EQ(Status(path).st_ino, inode);
    EXPECT_EQ(Status(path).st_nlink, 2u);
    EXPECT_EQ(temp.Names(), (Names{"one.bin", "two.bin"}));
}

TEST_F(FileIoTest, FolderIsReportedAsNotCreatable) {
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {dir + "/folder", EISDIR},
        {dir + "/missing/code.bin", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WriteStep step = WriteStep::None;
        EXPECT_EQ(Save(c.path, "x", &step), c.error);
        EXPECT_EQ(step, WriteStep::Create);
    }
    EXPECT_EQ(temp.Names(), Names{"folder"});
    EXPECT_EQ(temp.Names("folder"), Names{});
}

// ---- Access: as a user without privileges ----

TEST_F(FileIoTest, WritableFileInAFolderWithoutWriteAccessIsWrittenInPlace) {
    const std::string path = temp.MakeFile("code.bin", "a longer old content", 0666);
    const ino_t inode = Status(path).st_ino;
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    const int status = InChild([&] { return Save(path, "new"); }, true);
    EXPECT_EQ(ExitCode(status), 0);
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(Status(path).st_ino, inode);
    EXPECT_EQ(temp.Names(), Names{"code.bin"});
}

TEST_F(FileIoTest, WithoutWriteAccessNothingIsCreatedOrReplaced) {
    ASSERT_EQ(mkdir((dir + "/closed").c_str(), 0555), 0);
    const std::string readOnly = temp.MakeFile("read-only.bin", "old", 0444);
    for (const std::string& path : {dir + "/closed/new.bin", readOnly}) {
        SCOPED_TRACE(path);
        const int status = InChild(
            [&] {
                WriteStep step = WriteStep::None;
                const int error = Save(path, "new", &step);
                return step == WriteStep::Create ? error : 254;
            },
            true);
        EXPECT_EQ(ExitCode(status), EACCES);
    }
    EXPECT_EQ(ReadFile(readOnly), "old");
    EXPECT_EQ(temp.Names("closed"), Names{});
    EXPECT_EQ(temp.Names(), (Names{"closed", "read-only.bin"}));
}

TEST_F(FileIoTest, AnotherUsersWritableFileIsReplacedOrWrittenInPlaceAsTheFolderAllows) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user";
    const struct {
        const char* name;
        mode_t folderMode;
        bool inPlace; // else replaced by a file of the saver's, which only keeps the mode
    } cases[] = {
        {"folder open to all", 0777, false},
        // Only a file's owner may rename over it in a sticky folder such as /tmp.
        {"sticky folder", 01777, true},
        {"folder without write access", 0755, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(chmod(dir.c_str(), c.folderMode), 0);
        const std::string path = temp.MakeFile("theirs.bin", "old content", 0666);
        const ino_t inode = Status(path).st_ino;
        const int status = InChild([&] { return Save(path, "new"); }, true);
        EXPECT_EQ(ExitCode(status), 0);
        EXPECT_EQ(ReadFile(path), "new");
        EXPECT_EQ(Status(path).st_ino == inode, c.inPlace);
        EXPECT_EQ(Status(path).st_uid, c.inPlace ? 0 : Nobody);
        EXPECT_EQ(Status(path).st_mode & 07777, 0666u);
        EXPECT_EQ(temp.Names(), Names{"theirs.bin"});
        unlink(path.c_str());
    }
}

// ---- Failed and interrupted saves ----

// In a child: lets files grow to 4096 bytes, with SIGXFSZ at its default (ending the process),
// and saves 12 KiB to `path`. Returns the save's result.
int SaveBeyondFileSizeLimit(const std::string& path, TempFileKind kind) {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{4096, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 255;
    const std::string bytes(3 * 4096, '\xcc');
    return WriteFileReplacing(path, bytes.data(), bytes.size(), nullptr, kind);
}

TEST_F(FileIoTest, WriteBeyondTheFileSizeLimitFailsAndLeavesTheOldFileIntact) {
    // Replaced through both kinds of temporary file, and written in place (a second hard link):
    // there the first 4096 bytes are written before the limit is met.
    for (const TempFileKind kind : BothKinds) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(KindName(kind) + (inPlace ? ", in place" : ""));
            const std::string old = "the file as it was" + std::string(5000, '.');
            const std::string path = temp.MakeFile("old.bin", old);
            if (inPlace) {
                ASSERT_EQ(link(path.c_str(), (dir + "/link.bin").c_str()), 0);
            }
            const int status = InChild([&] { return SaveBeyondFileSizeLimit(path, kind); });
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(ExitCode(status), EFBIG);
            EXPECT_TRUE(ReadFile(path) == old) << "the old file changed";
            EXPECT_EQ(temp.Names(), inPlace ? (Names{"link.bin", "old.bin"}) : Names{"old.bin"});
            unlink((dir + "/link.bin").c_str());
        }
    }
}

// A tmpfs of a given size mounted on a folder of its own for one test. Mounting takes root and
// may be refused in a container: `why` then says so and the test is skipped.
class SmallDisk {
public:
    explicit SmallDisk(size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted = true;
        else
            why = "cannot mount a small file system: " + std::string(std::strerror(errno));
    }
    ~SmallDisk() {
        if (mounted)
            umount2(path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

private:
    TempFolder folder{"vexmora-disk"};
    bool mounted = false;

public:
    const std::string& path = folder.path;
    std::string why;
};

// On a 1 MiB disk, 1.2 MB over a file of 600 KB written in place does not fit. The save fails
// before the old file changes; the space it tried to take is given back.
TEST(InPlaceSaveOnAFullDisk, FailsAndLeavesTheOldFileAsItWas) {
    SmallDisk disk(1 << 20);
    if (!disk.why.empty())
        GTEST_SKIP() << disk.why;
    std::string old(600 * 1000, '\0');
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<char>(i * 7 + i / 251);
    const std::string bytes(1200 * 1000, '\x90');
    const struct {
        const char* name;
        bool hardLink; // else a file of "nobody" in a folder that takes no new file
    } cases[] = {{"second hard link", true}, {"folder without write access", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = disk.path + "/folder";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string path = folder + "/code.bin";
        std::ofstream(path, std::ios::binary) << old;
        ASSERT_EQ(chown(path.c_str(), Nobody, Nobody), 0);
        if (c.hardLink) {
            ASSERT_EQ(link(path.c_str(), (folder + "/other.bin").c_str()), 0);
        } else {
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        }
        const ino_t inode = Status(path).st_ino;
        const int status = InChild(
            [&] {
                WriteStep step = WriteStep::None;
                const int error = WriteFileReplacing(path, bytes.data(), bytes.size(), &step);
                return step == WriteStep::Write ? error : 254;
            },
            !c.hardLink);
        EXPECT_EQ(ExitCode(status), ENOSPC);
        EXPECT_EQ(Status(path).st_ino, inode);
        EXPECT_EQ(Status(path).st_size, static_cast<off_t>(old.size()));
        EXPECT_TRUE(ReadFile(path) == old) << "the old file changed";
        // What did not fit took no space: what does fit is saved.
        const std::string half(bytes.size() / 3, '\xcc');
        EXPECT_EQ(
            ExitCode(InChild([&] { return WriteFileReplacing(path, half.data(), half.size()); },
                             !c.hardLink)),
            0);
        EXPECT_TRUE(ReadFile(path) == half);
        chmod(folder.c_str(), 0755);
        unlink(path.c_str());
        unlink((folder + "/other.bin").c_str());
        EXPECT_EQ(rmdir(folder.c_str()), 0);
    }
}

// Saving over a set-user-ID, set-group-ID or sticky program keeps those bits, whether the file
// is replaced or written in place, and whether root or the file's owner saves it (a write by
// anyone but root clears the first two).
TEST_F(FileIoTest, SetIdAndStickyBitsSurviveTheSave) {
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    for (const mode_t mode : {04755, 02755, 01755, 07755}) {
        for (const bool inPlace : {false, true}) {
            for (const bool asOwner : {false, true}) {
                SCOPED_TRACE(testing::Message() << std::oct << mode << (inPlace ? " in place" : "")
                                                << (asOwner ? " by its owner" : ""));
                const std::string path = temp.MakeFile("program", "old program");
                if (geteuid() == 0) {
                    ASSERT_EQ(chown(path.c_str(), Nobody, Nobody), 0);
                }
                ASSERT_EQ(chmod(path.c_str(), mode), 0);
                if (inPlace) {
                    ASSERT_EQ(link(path.c_str(), (dir + "/link").c_str()), 0);
                }
                EXPECT_EQ(ExitCode(InChild([&] { return Save(path, "new program"); }, asOwner)), 0);
                EXPECT_EQ(ReadFile(path), "new program");
                EXPECT_EQ(Status(path).st_mode & 07777, mode);
                unlink(path.c_str());
                unlink((dir + "/link").c_str());
            }
        }
    }
}

TEST_F(FileIoTest, ArmedFileIsRemovedWhenTheProcessIsInterrupted) {
    const int folder = open(dir.c_str(), O_PATH | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        temp.MakeFile("temp", "partial");
        const int status = InChild([&] {
            RemoveOnInterrupt cleanup;
            cleanup.Arm(folder, "temp");
            raise(signal);
            return 0;
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_EQ(temp.Names(), Names{});
    }
    // A disarmed file stays, and an ignored signal stays ignored.
    temp.MakeFile("temp", "complete");
    EXPECT_TRUE(WIFSIGNALED(InChild([&] {
        RemoveOnInterrupt cleanup;
        cleanup.Arm(folder, "temp");
        cleanup.Disarm();
        raise(SIGTERM);
        return 0;
    })));
    EXPECT_EQ(ExitCode(InChild([&] {
                  signal(SIGINT, SIG_IGN);
                  RemoveOnInterrupt cleanup;
                  cleanup.Arm(folder, "temp");
                  raise(SIGINT);
                  return 7;
              })),
              7);
    EXPECT_EQ(temp.Names(), Names{"temp"});
    close(folder);
}

// Starts a child that saves `size` bytes (pages of zeros that cost no memory) to `path`.
pid_t StartLargeSave(const std::string& path, size_t size, TempFileKind kind) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        _exit(bytes == MAP_FAILED ? 255 : WriteFileReplacing(path, bytes, size, nullptr, kind));
    }
    return child;
}

// Waits until `found` holds or the child ends. Returns whether it held.
bool WaitFor(pid_t child, const std::function<bool()>& found) {
    for (;;) {
        if (found())
            return true;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

TEST_F(FileIoTest, SignalDuringANamedSaveRemovesTheTemporaryFile) {
    const std::string path = temp.MakeFile("target.bin", "old");
    // Tries again if a busy machine let the save end before the signal could be sent.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const pid_t child = StartLargeSave(path, size_t{256} << 20, TempFileKind::Named);
        if (!WaitFor(child, [&] { return temp.Names().size() == 2; }))
            continue;
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        EXPECT_EQ(ReadFile(path), "old");
        EXPECT_EQ(temp.Names(), Names{"target.bin"});
        return;
    }
    GTEST_SKIP() << "every save ended before it could be interrupted";
}

TEST_F(FileIoTest, TemporaryFileIsUnnamedWhileWrittenSoThatAKillLeavesNothing) {
    const std::string path = temp.MakeFile("target.bin", "old");
    for (int attempt = 0; attempt < 3; ++attempt) {
        const pid_t child = StartLargeSave(path, size_t{256} << 20, TempFileKind::Unnamed);
        // The child holds a deleted file of this folder open: the unnamed temporary file.
        const std::string fds = "/proc/" + std::to_string(child) + "/fd";
        const bool writing = WaitFor(child, [&] {
            bool found = false;
            if (DIR* folder = opendir(fds.c_str())) {
                while (const dirent* entry = readdir(folder)) {
                    char target[4096];
                    const ssize_t n =
                        readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
                    found |= n > 0 && std::string(target, n).rfind(dir + "/", 0) == 0 &&
                             std::string(target, n).find("(deleted)") != std::string::npos;
                }
                closedir(folder);
            }
            return found;
        });
        if (!writing)
            continue;
        kill(child, SIGSTOP);
        EXPECT_EQ(temp.Names(), Names{"target.bin"}) << "a named file appeared during the write";
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(ReadFile(path), "old");
        EXPECT_EQ(temp.Names(), Names{"target.bin"});
        return;
    }
    GTEST_SKIP() << "every save ended before it could be watched";
}

} // namespace
