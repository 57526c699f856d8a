// Listing throughput of the three disassembly methods (hex text in, listing out) beside objdump
// listing the same bytes from a file into /dev/null, all in bytes of code per second of CPU
// time: objdump is timed by the CPU time its process used, so a busy machine skews neither side.
#include <Zydis/Zydis.h>
#include <benchmark/benchmark.h>
#include <capstone/capstone.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <chrono>

#include "ascii.h"
#include "corpus.h"
#include "disasm_factory.h"
#include "disassembly.h"
#include "engine_runner.h"
#include "hex_tables.h"

using namespace vexmora;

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

// ---- each method's core beside a bare loop over its library -----------------------------------
//
// The core as vexmora-cli runs it (bytes in, listing lines to a sink that keeps them in one
// buffer) and a bare loop over the library behind the method that formats the same lines
// into one buffer: Capstone for method 1 (its component decodes with Capstone), Zydis for
// method 3 (the libdasm layer is Zydis underneath). Timed by the CPU time of this process and
// its helpers, so that method 1's helper process is counted.

void BM_Core(benchmark::State& state) {
    const int method = static_cast<int>(state.range(0));
    const bool isolated = state.range(1) != 0;
    SetEngineInProcess(!isolated);
    const auto* bytes = reinterpret_cast<const uint8_t*>(LibcCode().data());
    std::string listing;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds(RUSAGE_SELF) + ProcessCpuSeconds(RUSAGE_CHILDREN);
        listing.clear();
        if (!ListBytes(bytes, LibcCode().size(), {method},
                       [&listing](std::string_view lines) { listing.append(lines); })) {
            state.SkipWithError("the method failed (is DisasmEngineDLL.so beside the program?)");
            break;
        }
        benchmark::DoNotOptimize(listing.data());
        state.SetIterationTime(ProcessCpuSeconds(RUSAGE_SELF) + ProcessCpuSeconds(RUSAGE_CHILDREN) -
                               before);
    }
    SetEngineInProcess(false);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LibcCode().size()));
}
BENCHMARK(BM_Core)
    ->ArgNames({"method", "isolated"})
    ->Args({MethodEngine, 1})
    ->Args({MethodEngine, 0})
    ->Args({MethodLibdasm, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Method 1's line from Capstone: address, the bytes padded to 22, a tab, the upper-cased text
// padded to 20.
void BM_BareCapstone(benchmark::State& state) {
    csh handle = 0;
    if (cs_open(CS_ARCH_X86, CS_MODE_32, &handle) != CS_ERR_OK) {
        state.SkipWithError("Capstone did not open");
        return;
    }
    cs_insn* insn = cs_malloc(handle);
    const auto* bytes = reinterpret_cast<const uint8_t*>(LibcCode().data());
    const size_t count = LibcCode().size();
    std::string listing;
    char line[512];
    for (auto _ : state) {
        const double before = ProcessCpuSeconds(RUSAGE_SELF);
        listing.clear();
        for (size_t at = 0; at < count;) {
            const uint8_t* code = bytes + at;
            size_t size = std::min<size_t>(15, count - at);
            uint64_t address = at;
            char* out = hex_tables::PutHex(line, static_cast<uint32_t>(at), 8, true);
            *out++ = ' ';
            size_t length = 1;
            const char* texts[2] = {"DB", ""};
            if (cs_disasm_iter(handle, &code, &size, &address, insn)) {
                length = insn->size;
                texts[0] = insn->mnemonic;
                texts[1] = insn->op_str;
            }
            for (size_t i = 0; i < length; ++i)
                out = hex_tables::PutHexByte(out, bytes[at + i], false);
            for (size_t pad = 2 * length; pad < 22; ++pad)
                *out++ = ' ';
            *out++ = '\t';
            char* text = out;
            for (const char* c = texts[0]; *c != 0; ++c)
                *out++ = UpperAscii(*c);
            if (*texts[1] != 0) {
                *out++ = ' ';
                for (const char* c = texts[1]; *c != 0; ++c)
                    *out++ = UpperAscii(*c);
            }
            for (ptrdiff_t pad = out - text; pad < 20; ++pad)
                *out++ = ' ';
            *out++ = '\r';
            *out++ = '\n';
            listing.append(line, static_cast<size_t>(out - line));
            at += length;
        }
        benchmark::DoNotOptimize(listing.data());
        state.SetIterationTime(ProcessCpuSeconds(RUSAGE_SELF) - before);
    }
    cs_free(insn, 1);
    cs_close(&handle);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_BareCapstone)->UseManualTime()->Unit(benchmark::kMillisecond);

// Method 3's line from Zydis: address, up to 11 bytes padded to column 32, the Intel text.
void BM_BareZydis(benchmark::State& state) {
    ZydisDecoder decoder;
    ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LONG_COMPAT_32, ZYDIS_STACK_WIDTH_32);
    ZydisFormatter formatter;
    ZydisFormatterInit(&formatter, ZYDIS_FORMATTER_STYLE_INTEL);
    // The texts of the libdasm layer: lower-case hex without padding, every memory size named.
    ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_HEX_UPPERCASE, ZYAN_FALSE);
    ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_FORCE_SIZE, ZYAN_TRUE);
    ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_ADDR_PADDING_ABSOLUTE,
                              ZYDIS_PADDING_DISABLED);
    ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_DISP_PADDING,
                              ZYDIS_PADDING_DISABLED);
    ZydisFormatterSetProperty(&formatter, ZYDIS_FORMATTER_PROP_IMM_PADDING, ZYDIS_PADDING_DISABLED);
    const auto* bytes = reinterpret_cast<const uint8_t*>(LibcCode().data());
    const size_t count = LibcCode().size();
    std::string listing;
    char line[512];
    ZydisDecodedInstruction instruction;
    ZydisDecodedOperand operands[ZYDIS_MAX_OPERAND_COUNT];
    for (auto _ : state) {
        const double before = ProcessCpuSeconds(RUSAGE_SELF);
        listing.clear();
        for (size_t at = 0; at < count;) {
            char* out = hex_tables::PutHex(line, static_cast<uint32_t>(at), 8, false);
            *out++ = ' ';
            size_t length = 1;
            const bool decoded = ZYAN_SUCCESS(ZydisDecoderDecodeFull(
                &decoder, bytes + at, std::min<size_t>(15, count - at), &instruction, operands));
            if (decoded)
                length = instruction.length;
            const size_t shown = std::min<size_t>(length, 11);
            for (size_t i = 0; i < shown; ++i)
                out = hex_tables::PutHexByte(out, bytes[at + i], false);
            for (size_t pad = 9 + 2 * shown; pad < 32; ++pad)
                *out++ = ' ';
            if (decoded) {
                ZydisFormatterFormatInstruction(&formatter, &instruction, operands,
                                                instruction.operand_count_visible, out, 256, at,
                                                nullptr);
                out += std::strlen(out);
            } else {
                std::memcpy(out, "db 0x", 5);
                out = hex_tables::PutHexByte(out + 5, bytes[at], false);
            }
            *out++ = '\r';
            *out++ = '\n';
            listing.append(line, static_cast<size_t>(out - line));
            at += length;
        }
        benchmark::DoNotOptimize(listing.data());
        state.SetIterationTime(ProcessCpuSeconds(RUSAGE_SELF) - before);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_BareZydis)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
