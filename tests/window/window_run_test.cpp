// Open, Reload and Disassemble as runs in the background, against a fake host that runs the
// work and delivers its steps when the test says: the events keep their texts and order, the
// texts stream into the boxes, and a cancel at any point leaves the boxes and the title as
// they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../temp_folder.h"
#include "fake_host.h"
#include "window_model.h"

using namespace vexmora;

namespace {

using Events = std::vector<std::string>;

// Bytes that list as more than one piece: 200 KiB of varied code.
std::string Code(size_t count) {
    std::string bytes(count, '\0');
    uint32_t x = 12345;
    for (char& byte : bytes) {
        x = x * 1103515245 + 12345;
        byte = static_cast<char>(x >> 16);
    }
    return bytes;
}

class WindowRunTest : public testing::Test {
protected:
    WindowRunTest() {
        path = temp.MakeFile("code.bin", Code(200 * 1024));
        for (Side* side : {&inline_, &background}) {
            side->model.OnInitDialog();
            side->model.OnMethodRadio(MethodDistorm);
            side->host.Type(IdcOpcode, "cc");
            side->host.Type(IdcDisassemble, "previous listing");
            side->model.UpdateData(true);
            side->host.calls.clear();
        }
        background.model.m_backgroundFrom = 0;
        inline_.model.m_backgroundFrom = SIZE_MAX;
    }

    struct Side {
        FakeHost host;
        WindowModel model{host};
    };
    // Runs the load within the command on one side, for what the background run must match.
    void LoadInline() {
        testing::internal::CaptureStdout();
        inline_.model.LoadFileAndDisassemble(path);
        testing::internal::GetCapturedStdout();
    }
    void ExpectUntouched(const FakeHost& host) {
        EXPECT_EQ(host.texts.at(IdcOpcode), "cc");
        EXPECT_EQ(host.texts.at(IdcDisassemble), "previous listing");
        EXPECT_EQ(host.title, "Vexmora- No file opened");
        EXPECT_FALSE(host.running);
    }

    TempFolder temp{"vexmora-run"};
    std::string path;
    Side inline_;
    Side background;
};

TEST_F(WindowRunTest, BackgroundLoadStreamsTheTextsOfALoadWithinTheCommand) {
    LoadInline();
    FakeHost& host = background.host;
    background.model.LoadFileAndDisassemble(path);
    EXPECT_TRUE(background.model.RunInProgress());
    EXPECT_TRUE(host.running);
    EXPECT_TRUE(host.rows.empty()); // nothing is logged before the file is read
    host.RunWorks();
    // The first screen of both boxes shows before the rest of the run.
    host.DeliverTasks(3);
    EXPECT_EQ(host.Events(), Events{"Disassembling is started"});
    EXPECT_GT(host.texts[IdcOpcode].size(), 0u);
    EXPECT_GT(host.texts[IdcDisassemble].size(), 0u);
    EXPECT_EQ(inline_.host.texts[IdcDisassemble].rfind(host.texts[IdcDisassemble], 0), 0u);
    // A command started meanwhile does nothing.
    background.model.OnDisassemble();
    background.model.OnReload();
    host.DeliverTasks();
    EXPECT_FALSE(background.model.RunInProgress());
    EXPECT_EQ(host.Events(), inline_.host.Events());
    EXPECT_EQ(host.texts[IdcOpcode], inline_.host.texts[IdcOpcode]);
    EXPECT_EQ(host.texts[IdcDisassemble], inline_.host.texts[IdcDisassemble]);
    EXPECT_EQ(host.title, inline_.host.title);
    EXPECT_EQ(background.model.m_strDisassemble.Text(), inline_.model.m_strDisassemble.Text());
    EXPECT_FALSE(host.running);
    EXPECT_TRUE(std::is_sorted(host.progress.begin(), host.progress.end()));
    EXPECT_EQ(host.Count("keep 1000") + host.Count("keep 1001"), 2);
    // The state agrees with the boxes: the next exchange sets nothing again.
    host.calls.clear();
    background.model.UpdateData(false);
    EXPECT_EQ(host.Count("set 1000") + host.Count("set 1001"), 0);
}

// A cancel at each point of a run: before the work began, after the file was read, after the
// first screens, after the listing; the steps the work posts after it come to nothing.
TEST_F(WindowRunTest, CancelAtAnyPointLeavesTheBoxesAndTheTitleAsTheyWere) {
    const struct {
        const char* when;
        int workFirst; // 0: cancel before the work runs
        size_t delivered;
        Events events;
    } cases[] = {
        {"before the work", 0, 0, {"Disassembling is cancelled"}},
        {"after the read", 1, 1, {"Disassembling is started", "Disassembling is cancelled"}},
        {"after the first screens",
         1,
         3,
         {"Disassembling is started", "Disassembling is cancelled"}},
        {"before the end", 1, SIZE_MAX - 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        FakeHost host;
        WindowModel model{host};
        model.OnInitDialog();
        model.m_backgroundFrom = 0;
        model.OnMethodRadio(MethodDistorm);
        host.Type(IdcOpcode, "cc");
        host.Type(IdcDisassemble, "previous listing");
        model.UpdateData(true);
        model.LoadFileAndDisassemble(path);
        if (c.workFirst)
            host.RunWorks();
        size_t delivered = c.delivered;
        if (delivered == SIZE_MAX - 1)
            delivered = host.tasks.empty() ? 0 : host.tasks.size() - 1; // all but the last
        host.DeliverTasks(delivered);
        model.OnCancelRun();
        host.RunWorks();
        host.DeliverTasks();
        Events events = c.events;
        if (events.empty())
            events = {"Disassembling is started", "Disassembling is cancelled"};
        EXPECT_EQ(host.Events(), events);
        ExpectUntouched(host);
        EXPECT_EQ(model.m_strFilePath, "");
        EXPECT_FALSE(model.RunInProgress());
        EXPECT_EQ(model.m_strDisassemble.Text(), "previous listing");
        EXPECT_EQ(model.m_strOpcode.Text(), "cc");
    }
}

TEST_F(WindowRunTest, BackgroundDisassembleAndFailuresKeepTheirEvents) {
    // Disassemble of a large Opcode text: the same listing and events as within the command.
    LoadInline();
    const std::string opcode = inline_.host.texts[IdcOpcode];
    inline_.host.rows.clear();
    inline_.model.OnDisassemble();
    FakeHost& host = background.host;
    host.Type(IdcOpcode, opcode);
    background.model.OnDisassemble();
    EXPECT_EQ(host.Events(), Events{"Disassembling is started"});
    host.RunWorks();
    host.DeliverTasks();
    EXPECT_EQ(host.Events(), inline_.host.Events());
    EXPECT_EQ(host.texts[IdcDisassemble], inline_.host.texts[IdcDisassemble]);

    // A file that cannot be read, and a start past its end: the boxes stay.
    struct {
        std::string path;
        const char* startFrom;
        Events events;
    } failures[] = {
        {temp.path + "/missing.bin",
         "0",
         {"Could not open file " + temp.path + "/missing.bin (error 2)\n"}},
        {path,
         "FFFFFF",
         {"Disassembling is started", "Out of bound: offset 0xffffff >= the file size 0x32000"}},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.path);
        FakeHost other;
        WindowModel model{other};
        model.OnInitDialog();
        model.m_backgroundFrom = 0;
        other.Type(IdcOpcode, "cc");
        other.Type(IdcDisassemble, "previous listing");
        other.Type(IdcStartFrom, failure.startFrom);
        testing::internal::CaptureStdout();
        model.LoadFileAndDisassemble(failure.path);
        other.RunWorks();
        other.DeliverTasks();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(other.Events(), failure.events);
        ExpectUntouched(other);
    }
}

} // namespace
