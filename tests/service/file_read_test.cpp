// Whole-file reading: the window's ReadFileWhole with the step that failed, and the reading
// loops over short reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "../temp_folder.h"
#include "file_io.h"

namespace {

class FileReadTest : public testing::Test {
protected:
    TempFolder temp{"vexmora-read"};
    const std::string dir = temp.path;
};

TEST_F(FileReadTest, ReadsTheWholeFileIntoABufferOfItsSize) {
    std::string bytes(300000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    FileContents contents;
    ReadStep step = ReadStep::Open;
    ASSERT_EQ(ReadFileWhole(temp.MakeFile("code.bin", bytes), 1 << 20, contents, &step), 0);
    EXPECT_EQ(step, ReadStep::None);
    ASSERT_EQ(contents.size, bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(contents.data.get()), contents.size),
              bytes);
}

// Each step that can fail, with its error: the window words one message per step.
TEST_F(FileReadTest, NamesTheStepThatFailed) {
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        size_t limit;
        int error;
        ReadStep step;
    };
    const Case cases[] = {
        {"missing file", dir + "/none", 100, ENOENT, ReadStep::Open},
        {"folder", dir, 100, EISDIR, ReadStep::Open},
        {"beyond the limit", temp.MakeFile("big.bin", std::string(101, 'x')), 100, EFBIG,
         ReadStep::Read},
        {"at the limit", temp.MakeFile("fits.bin", std::string(100, 'x')), 100, 0, ReadStep::None},
        {"named pipe without writer: empty, at once", fifo, 100, 0, ReadStep::None},
    };
    for (const Case& c : cases) {
        FileContents contents;
        ReadStep step = ReadStep::None;
        EXPECT_EQ(ReadFileWhole(c.path, c.limit, contents, &step), c.error) << c.name;
        EXPECT_EQ(step, c.step) << c.name;
    }
}

// A file that holds fewer bytes than its size says ends the read short. Kernel attribute files
// are such files: their size is a page, their text a line.
TEST_F(FileReadTest, FileShorterThanItsSizeIsAShortRead) {
    const std::string path = "/sys/kernel/mm/transparent_hugepage/enabled";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || st.st_size == 0)
        GTEST_SKIP() << "no kernel attribute file to read";
    FileContents contents;
    ReadStep step = ReadStep::None;
    EXPECT_EQ(ReadFileWhole(path, 1 << 20, contents, &step), EIO);
    EXPECT_EQ(step, ReadStep::Short);
    EXPECT_GT(contents.size, 0u);
    EXPECT_LT(contents.size, static_cast<size_t>(st.st_size));
}

// Reads that return a piece at a time, as from a named pipe whose writer is slow, add up to the
// whole, in order.
TEST_F(FileReadTest, ReadingAPipeAddsUpThePiecesOfEachRead) {
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string expected;
    for (int i = 0; i < 2000; ++i)
        expected += "piece " + std::to_string(i) + " of a slow writer\n";
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        for (size_t at = 0; fd >= 0 && at < expected.size(); at += 37) {
            const size_t n = std::min<size_t>(37, expected.size() - at);
            if (write(fd, expected.data() + at, n) != static_cast<ssize_t>(n))
                break;
            if (at % 4096 < 37)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd >= 0)
            close(fd);
    });
    std::string data;
    EXPECT_EQ(ReadWholeFile(fifo, data), 0);
    writer.join();
    EXPECT_EQ(data, expected);
}

} // namespace
