// Open through the real window, offscreen: from the command to the listing shown in the box,
// and the first edit of that listing. The file dialog is answered with a corpus file, as a user
// would pick it.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "corpus.h"
#include "event_log.h"
#include "text_box.h"
#include "text_view.h"
#include "vexmora_dlg.h"

using namespace vexmora;

namespace {

class BenchWindow : public CVexmoraDlg {
public:
    std::string path;
    std::optional<std::string> AskOpenPath() override { return path; }
    void ShowMessage(std::string_view, std::string_view) override {}
};

void BM_WindowOpen(benchmark::State& state, const char* file) {
    CorpusFile(file); // fails early with a hint when the corpus is missing
    const char* dir = std::getenv("VEXMORA_CORPUS");
    BenchWindow window;
    window.path = std::string(dir ? dir : VEXMORA_CORPUS_DIR) + "/" + file;
    window.Model().OnMethodRadio(MethodDistorm);
    window.show();
    QApplication::processEvents();
    auto* listing = static_cast<QPlainTextEdit*>(window.Control(IdcDisassemble));
    for (auto _ : state) {
        window.Model().OnOpen();
        listing->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        // Start each run from empty boxes, as after the window opens.
        window.SetControlText(IdcOpcode, "");
        window.SetControlText(IdcDisassemble, "");
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusFile(file).size()));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK_CAPTURE(BM_WindowOpen, libc_1_5MiB, "libc.text")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_WindowOpen, code_16MiB, "code16m.bin")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Open as a run in the background, against the same Open within the command: how long the
// window's event loop is ever kept from its input (a timer asks every 10 ms and notes the
// longest gap), when the first lines of the listing show, how long a Cancel takes to show and
// for the run's work to end, and the whole run. Files outside the corpus folder are named by
// VEXMORA_RUN_FILE (e.g. a 100 MiB file made from code16m.bin).
using RunClock = std::chrono::steady_clock;
double Ms(RunClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
// The calling thread's processor time: what the interface thread spends on a run, which a busy
// machine lengthens less than the gaps.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_WindowRun(benchmark::State& state, const char* file, bool background, bool cancel) {
    const char* dir = std::getenv("VEXMORA_CORPUS");
    std::string path = std::string(dir ? dir : VEXMORA_CORPUS_DIR) + "/" + file;
    if (std::strcmp(file, "RUN_FILE") == 0) {
        const char* named = std::getenv("VEXMORA_RUN_FILE");
        if (!named) {
            state.SkipWithError("VEXMORA_RUN_FILE names no file");
            return;
        }
        path = named;
    } else {
        CorpusFile(file);
    }
    BenchWindow window;
    window.path = path;
    window.Model().OnMethodRadio(MethodDistorm);
    window.Model().m_backgroundFrom = background ? 0 : SIZE_MAX;
    window.show();
    QApplication::processEvents();
    auto* box = static_cast<TextBox*>(window.Control(IdcDisassemble));
    double longestGap = 0, firstLines = 0, total = 0, cancelShown = 0, workEnded = 0, uiCpu = 0;
    for (auto _ : state) {
        const auto start = RunClock::now();
        const double cpuStart = ThreadCpuMs();
        auto last = start;
        auto firstAt = RunClock::time_point{};
        auto cancelAt = RunClock::time_point{};
        longestGap = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto now = RunClock::now();
            longestGap = std::max(longestGap, Ms(now - last));
            last = now;
            if (firstAt == RunClock::time_point{} && box->LineCount() > 1)
                firstAt = now;
            if (cancel && firstAt != RunClock::time_point{} && cancelAt == RunClock::time_point{} &&
                window.Model().RunInProgress()) {
                cancelAt = RunClock::now();
                window.CancelButton()->click();
                cancelShown = Ms(RunClock::now() - cancelAt);
            }
        });
        tick.start(10);
        // Within the command, the run is the call; in the background it ends with its work.
        QTimer::singleShot(0, [&] { window.Model().OnOpen(); });
        QApplication::processEvents();
        // Sleeps between events, as the window's own loop does: the tick wakes it at least
        // every 10 ms. (With a time limit, processEvents would not wait but spin.)
        while (window.Model().RunInProgress() || window.WorkGoingOn() ||
               RunClock::now() - start < std::chrono::milliseconds(20))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto end = RunClock::now();
        uiCpu = ThreadCpuMs() - cpuStart;
        tick.stop();
        if (firstAt == RunClock::time_point{})
            firstAt = end; // shown only at the end
        box->repaint();
        total = Ms(end - start);
        firstLines = Ms(firstAt - start);
        workEnded = cancelAt == RunClock::time_point{} ? 0 : Ms(end - cancelAt);
        state.PauseTiming();
        window.SetControlText(IdcOpcode, "");
        window.SetControlText(IdcDisassemble, "");
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["first_lines_ms"] = firstLines;
    state.counters["run_ms"] = total;
    state.counters["ui_cpu_ms"] = uiCpu;
    if (cancel) {
        state.counters["cancel_shown_ms"] = cancelShown;
        state.counters["cancel_work_ended_ms"] = workEnded;
    }
}
BENCHMARK_CAPTURE(BM_WindowRun, code_16MiB_today, "code16m.bin", false, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_WindowRun, code_16MiB_background, "code16m.bin", true, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_WindowRun, code_16MiB_cancel, "code16m.bin", true, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_WindowRun, run_file_today, "RUN_FILE", false, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_WindowRun, run_file_background, "RUN_FILE", true, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_WindowRun, run_file_cancel, "RUN_FILE", true, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Closing the window during a run, well into its listing: from the close to the window gone,
// its run cancelled and its work joined. Nothing may wait for the rest of the run.
void BM_WindowCloseDuringRun(benchmark::State& state, const char* file) {
    const char* dir = std::getenv("VEXMORA_CORPUS");
    std::string path = std::string(dir ? dir : VEXMORA_CORPUS_DIR) + "/" + file;
    if (std::strcmp(file, "RUN_FILE") == 0) {
        const char* named = std::getenv("VEXMORA_RUN_FILE");
        if (!named) {
            state.SkipWithError("VEXMORA_RUN_FILE names no file");
            return;
        }
        path = named;
    } else {
        CorpusFile(file);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<BenchWindow>();
        window->path = path;
        window->Model().OnMethodRadio(MethodDistorm);
        window->Model().m_backgroundFrom = 0;
        window->show();
        QApplication::processEvents();
        QTimer tick;
        tick.start(10);
        window->Model().OnOpen();
        const auto start = RunClock::now();
        while (window->Model().RunInProgress() &&
               RunClock::now() - start < std::chrono::milliseconds(1500))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.ResumeTiming();
        window->close();
        window.reset();
    }
}
BENCHMARK_CAPTURE(BM_WindowCloseDuringRun, code_16MiB, "code16m.bin")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_WindowCloseDuringRun, run_file, "RUN_FILE")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The first edit of a large listing just shown by Open, as a user's keys make it. The Open is
// not timed; the peak counts both. Run one benchmark per process to see each one's peak:
//   bench_window --benchmark_filter=FirstEdit/select_all_delete
enum class FirstEdit { SelectAllDelete, SelectAllPaste, Type };

void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers, text);
    QApplication::sendEvent(to, &shortcut);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

void BM_FirstEdit(benchmark::State& state, FirstEdit edit) {
    const char* file = "code16m.bin";
    CorpusFile(file);
    const char* dir = std::getenv("VEXMORA_CORPUS");
    BenchWindow window;
    window.path = std::string(dir ? dir : VEXMORA_CORPUS_DIR) + "/" + file;
    window.Model().OnMethodRadio(MethodDistorm);
    window.show();
    QApplication::processEvents();
    QWidget* listing = window.Control(IdcDisassemble);
    QApplication::clipboard()->setText(QStringLiteral("nop\nint 3\n"));
    size_t listingBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.Model().OnOpen();
        // Read from the view: the window holds the listing once, and reading it from the
        // state would fetch a copy.
        const TextView* view = static_cast<TextBox*>(listing)->View();
        listingBytes = view ? view->Text().size() + view->LineCount() - 1 : 0;
        listing->setFocus();
        QApplication::processEvents();
        state.ResumeTiming();
        switch (edit) {
        case FirstEdit::SelectAllDelete:
            SendKey(listing, Qt::Key_A, Qt::ControlModifier);
            SendKey(listing, Qt::Key_Delete, Qt::NoModifier);
            break;
        case FirstEdit::SelectAllPaste:
            SendKey(listing, Qt::Key_A, Qt::ControlModifier);
            SendKey(listing, Qt::Key_V, Qt::ControlModifier);
            break;
        case FirstEdit::Type:
            SendKey(listing, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            break;
        }
        listing->repaint();
        QApplication::processEvents();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["listing_MiB"] = static_cast<double>(listingBytes) / (1 << 20);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK_CAPTURE(BM_FirstEdit, select_all_delete, FirstEdit::SelectAllDelete)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_FirstEdit, select_all_paste, FirstEdit::SelectAllPaste)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_FirstEdit, type, FirstEdit::Type)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Assemble of a listing pasted with its addresses and bytes, so that every line is rejected:
// one event row per line.
void BM_AssembleRejectedLines(benchmark::State& state) {
    const auto lines = static_cast<int>(state.range(0));
    std::string source;
    for (int i = 0; i < lines; ++i)
        source += "00401000 8BEC                   MOV EBP,ESP\r\n";
    BenchWindow window;
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        window.Model().m_strDisassemble = source;
        window.Model().UpdateData(false);
        QApplication::processEvents();
        state.ResumeTiming();
        window.Model().OnAssemble();
        QApplication::processEvents();
    }
    state.counters["rows"] = static_cast<double>(window.EventList()->rowCount());
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_AssembleRejectedLines)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
