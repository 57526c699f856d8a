// Listing throughput of the three disassembly methods (hex text in, listing out) beside objdump
// listing the same bytes from a file into /dev/null, all in bytes of code per second of CPU
// time: objdump is timed by the CPU time its process used, so a busy machine skews neither side.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <chrono>

#include "corpus.h"
#include "disasm_factory.h"
#include "engine_runner.h"

extern char** environ;

namespace {

double ProcessCpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Timed by the CPU time of this process and its children together: method 1 decodes in its
// helper process.
void BM_Listing(benchmark::State& state) {
    CDisasmFactory f;
    const int method = static_cast<int>(state.range(0));
    const bool codeOnly = state.range(1) != 0;
    std::string listing;
    for (auto _ : state) {
        const double cpuBefore =
            ProcessCpuSeconds(RUSAGE_SELF) + ProcessCpuSeconds(RUSAGE_CHILDREN);
        const int result = f.DisassembleText(LibcHexText(), listing, method, codeOnly, 0);
        if (result <= 0) {
            state.SkipWithError("the method failed (is DisasmEngineDLL.so beside the program?)");
            break;
        }
        benchmark::DoNotOptimize(listing.data());
        state.SetIterationTime(ProcessCpuSeconds(RUSAGE_SELF) + ProcessCpuSeconds(RUSAGE_CHILDREN) -
                               cpuBefore);
        std::string().swap(listing);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LibcCode().size()));
}
BENCHMARK(BM_Listing)
    ->ArgNames({"method", "codeOnly"})
    ->ArgsProduct({{MethodEngine, MethodDistorm, MethodLibdasm}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Method 1 with its component in the helper process (isolated:1, as the program runs it) and
// in this process (isolated:0), one after the other in one run. Timed by the CPU time of this
// process and its helpers together, so that the helper's share is counted; "wall" is the
// elapsed time, in which the helper's decoding overlaps this process's formatting.
void BM_EngineIsolation(benchmark::State& state) {
    CDisasmFactory f;
    const bool isolated = state.range(0) != 0;
    SetEngineInProcess(!isolated);
    std::string listing;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore =
            ProcessCpuSeconds(RUSAGE_SELF) + ProcessCpuSeconds(RUSAGE_CHILDREN);
        const auto start = std::chrono::steady_clock::now();
        const int result = f.DisassembleText(LibcHexText(), listing, MethodEngine, false, 0);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result <= 0) {
            state.SkipWithError("the method failed (is DisasmEngineDLL.so beside the program?)");
            break;
        }
        benchmark::DoNotOptimize(listing.data());
        state.SetIterationTime(ProcessCpuSeconds(RUSAGE_SELF) + ProcessCpuSeconds(RUSAGE_CHILDREN) -
                               cpuBefore);
        std::string().swap(listing);
    }
    SetEngineInProcess(false);
    state.counters["wall_ms"] =
        benchmark::Counter(wall * 1000 / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LibcCode().size()));
}
BENCHMARK(BM_EngineIsolation)
    ->ArgNames({"isolated"})
    ->Args({0})
    ->Args({1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same bytes as a file, for programs that read files.
const std::string& CodeFile() {
    static const std::string path = [] {
        char name[] = "/tmp/vexmora-bench-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0 || write(fd, LibcCode().data(), LibcCode().size()) !=
                          static_cast<ssize_t>(LibcCode().size())) {
            std::perror("bench corpus copy");
            std::exit(2);
        }
        close(fd);
        std::atexit([] { unlink(CodeFile().c_str()); });
        return std::string(name);
    }();
    return path;
}

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_Objdump(benchmark::State& state) {
    const std::string file = CodeFile();
    char* argv[] = {const_cast<char*>("objdump"),    const_cast<char*>("-D"),
                    const_cast<char*>("-b"),         const_cast<char*>("binary"),
                    const_cast<char*>("-m"),         const_cast<char*>("i386"),
                    const_cast<char*>("-M"),         const_cast<char*>("intel"),
                    const_cast<char*>(file.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid;
        int status = 0;
        const double before = ChildrenCpuSeconds();
        if (posix_spawnp(&pid, "objdump", &actions, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("objdump did not run");
            break;
        }
        state.SetIterationTime(ChildrenCpuSeconds() - before);
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LibcCode().size()));
}
BENCHMARK(BM_Objdump)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
