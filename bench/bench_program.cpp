// Program assembly: lines per second of a generated 100,000-line program with labels and
// branches every few lines, the passes its relaxation takes (and those of a chain of jumps that
// widen one another), and heap allocations per line. Time against size for a chain of forward
// jumps that widen one by one (1,000 to 100,000 jumps) and for the generated program of as many
// lines. Beside it, what choosing encodings costs line assembly: plain, --shortest and --avoid
// over the same lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

#include "allocation_count.h"
#include "line_assembly.h"
#include "program.h"
#include "program_source.h"
#include "source_lines.h"

using namespace vexmora;

namespace {

constexpr int ProgramLines = 100000;

const std::string& Program() {
    static const std::string text = GeneratedProgram(ProgramLines);
    return text;
}

// Forward jumps, each over the next one and 123 bytes of filler: once the last jump is long,
// the one before it is 3 bytes too far, and so on up the chain.
const std::string& WideningChain() {
    static const std::string text = [] {
        constexpr int Jumps = 32;
        std::string t;
        for (int i = 0; i < Jumps; ++i) {
            // In pieces: GCC's inlined `"jmp c" + std::to_string(i)` draws -Wrestrict.
            t += "jmp c";
            t += std::to_string(i);
            t += '\n';
            t += "db 0";
            for (int k = 1; k < 123; ++k)
                t += ",0";
            t += "\n";
        }
        for (int i = Jumps - 1; i >= 0; --i) {
            t += 'c';
            t += std::to_string(i);
            t += ":\n";
        }
        return t;
    }();
    return text;
}

int64_t CountLines(const std::string& text) {
    int64_t n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

void BM_AssembleProgram(benchmark::State& state, const std::string& (*source)()) {
    const std::string& text = source();
    ProgramOptions options;
    options.choice.shortest = state.range(0) != 0;
    ProgramResult result;
    int passes = 0;
    uint64_t allocated = 0;
    for (auto _ : state) {
        const uint64_t before = AllocationCount();
        if (!AssembleProgram(text, options, result))
            state.SkipWithError("the program does not assemble");
        allocated += AllocationCount() - before;
        passes = result.passes;
        benchmark::DoNotOptimize(result.bytes.data());
    }
    const int64_t lines = CountLines(text) * state.iterations();
    state.SetItemsProcessed(lines);
    state.counters["passes"] = passes;
    state.counters["allocs/line"] = static_cast<double>(allocated) / static_cast<double>(lines);
}
BENCHMARK_CAPTURE(BM_AssembleProgram, generated, Program)
    ->ArgName("shortest")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssembleProgram, widening_chain, WideningChain)
    ->ArgName("shortest")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// Made once per size for all iterations.
const std::string& SizedProgram(std::string (*make)(int), int size) {
    static std::map<std::pair<std::string (*)(int), int>, std::string> made;
    auto [it, added] = made.try_emplace({make, size});
    if (added)
        it->second = make(size);
    return it->second;
}

// Time against size: range(0) jumps of the chain, or as many lines of the generated program as
// the chain of that many jumps has (three a jump).
void BM_ProgramBySize(benchmark::State& state, bool chain) {
    const int jumps = static_cast<int>(state.range(0));
    const std::string& text = chain ? SizedProgram(OverlappingJumpChain, jumps)
                                    : SizedProgram(GeneratedProgram, 3 * jumps * 4 / 5);
    ProgramOptions options;
    ProgramResult result;
    for (auto _ : state) {
        if (!AssembleProgram(text, options, result))
            state.SkipWithError("the program does not assemble");
        benchmark::DoNotOptimize(result.bytes.data());
    }
    state.SetItemsProcessed(CountLines(text) * state.iterations());
    state.counters["lines"] = static_cast<double>(CountLines(text));
    state.counters["passes"] = result.passes;
}
BENCHMARK_CAPTURE(BM_ProgramBySize, jump_chain, true)
    ->ArgName("jumps")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramBySize, ordinary, false)
    ->ArgName("jumps")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The program's instruction lines without labels, through the one line-assembly entry.
const std::string& InstructionLines() {
    static const std::string text = [] {
        std::string t;
        const std::string& program = Program();
        for (size_t start = 0; start < program.size();) {
            const size_t end = program.find('\n', start);
            const std::string_view line(program.data() + start, end - start);
            start = end + 1;
            if (line.back() == ':' || line.find(" L") != std::string_view::npos ||
                line.find("[L") != std::string_view::npos)
                continue;
            t += line;
            t += '\n';
        }
        return t;
    }();
    return text;
}

// 0 plain, 1 --shortest, 2 --avoid 00,0a,0d.
void BM_ChooseEncodings(benchmark::State& state) {
    const std::vector<SourceLine> lines = SplitSourceLines(InstructionLines(), LineBreaks::Lf);
    LineAssemblyOptions options;
    options.choice.shortest = state.range(0) == 1;
    if (state.range(0) == 2)
        ParseByteList("00,0a,0d", options.choice.avoid);
    int64_t bytes = 0;
    for (auto _ : state)
        AssembleSourceLines(lines, options,
                            [&](const AssembledLine& line) { bytes += line.bytes.size(); });
    state.SetItemsProcessed(static_cast<int64_t>(lines.size()) * state.iterations());
    state.counters["bytes/line"] =
        static_cast<double>(bytes) / static_cast<double>(lines.size() * state.iterations());
}
BENCHMARK(BM_ChooseEncodings)
    ->ArgName("choice")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

} // namespace
