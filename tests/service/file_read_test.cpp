// Whole-file reading: the window's way (the size when opened) with the step that failed, the
// tools' way (to the end of the data), and the reading loops over short reads.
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

using namespace vexmora;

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
    const std::string path = temp.MakeFile("code.bin", bytes);
    for (const ReadUntil until : {ReadUntil::SizeWhenOpened, ReadUntil::EndOfData}) {
        std::string data;
        ReadStep step = ReadStep::Open;
        ASSERT_EQ(ReadWholeFile(path, data, {.until = until, .limit = 1 << 20}, &step), 0);
        EXPECT_EQ(step, ReadStep::None);
        EXPECT_EQ(data, bytes);
    }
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
        std::string data;
        ReadStep step = ReadStep::None;
        EXPECT_EQ(ReadWholeFile(c.path, data,
                                {.until = ReadUntil::SizeWhenOpened, .limit = c.limit}, &step),
                  c.error)
            << c.name;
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
    std::string data;
    ReadStep step = ReadStep::None;
    EXPECT_EQ(ReadWholeFile(path, data, {.until = ReadUntil::SizeWhenOpened}, &step), EIO);
    EXPECT_EQ(step, ReadStep::Short);
    EXPECT_GT(data.size(), 0u);
    EXPECT_LT(data.size(), static_cast<size_t>(st.st_size));
    // Read to its end, the same file is whole.
    EXPECT_EQ(ReadWholeFile(path, data), 0);
    EXPECT_GT(data.size(), 0u);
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

// Pieces are full but the last, and add up to the whole read, whichever way the file is read.
TEST_F(FileReadTest, PiecesAddUpToTheWholeRead) {
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 13);
    const std::string path = temp.MakeFile("pieces.bin", bytes);
    for (const ReadUntil until : {ReadUntil::SizeWhenOpened, ReadUntil::EndOfData}) {
        for (const size_t pieceSize : {size_t{1000}, size_t{4096}, size_t{1} << 20}) {
            std::string joined;
            size_t shortPieces = 0;
            ASSERT_EQ(ReadFileInPieces(path, pieceSize,
                                       [&](const uint8_t* piece, size_t count) {
                                           shortPieces += count < pieceSize;
                                           joined.append(reinterpret_cast<const char*>(piece),
                                                         count);
                                       },
                                       {.until = until}),
                      0);
            EXPECT_EQ(joined, bytes) << pieceSize;
            EXPECT_LE(shortPieces, 1u) << pieceSize;
        }
    }
    EXPECT_EQ(ReadFileInPieces(dir + "/none", 10, [](const uint8_t*, size_t) {}), ENOENT);
}

} // namespace
