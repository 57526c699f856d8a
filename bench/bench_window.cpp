// Open through the real window, offscreen: from the command to the listing shown in the box.
// The file dialog is answered with a corpus file, as a user would pick it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <sys/resource.h>

#include <optional>
#include <string>

#include "corpus.h"
#include "vexmora_dlg.h"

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
