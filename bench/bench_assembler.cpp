// Lines per second of the line assembler: on the code-only diStorm listing of real code (the
// lines it rejects count too), 32-bit and 64-bit, and on a generated mix of register, immediate
// and memory forms; AssembleLine alone and through AssembleLines. Heap allocations inside the
// timed loop are counted, per line, to show that assembling a line allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "corpus.h"
#include "disasm_factory.h"
#include "disassembly.h"
#include "line_assembler.h"
#include "source_lines.h"

using namespace vexmora;

namespace {

// Every line is assembled at this one address, both in the timed loops and in the untimed pass in
// Report.
constexpr uint32_t LineAddress = 0x400000;

// The lines of a code-only listing, each as the assembler takes it.
std::vector<std::string> PreparedLines(const std::string& listing) {
    // PrepareSourceLine writes into work, which is reused across lines so its buffer grows only a
    // few times; each line is then overwritten with its prepared form.
    std::vector<std::string> result = SplitLines(listing);
    std::string work;
    for (std::string& line : result) {
        PrepareSourceLine(line, work);
        line = work;
    }
    return result;
}

// The listing of the corpus's code, one instruction per line, as the assembler takes it.
const std::vector<std::string>& ListingLines() {
    // The static is built once, on first call. Each benchmark calls its source before reading the
    // allocation count, so building the corpus is neither timed nor counted.
    static const std::vector<std::string> lines = [] {
        CDisasmFactory f;
        std::string listing;
        f.DisassembleText(LibcHexText(), listing, MethodDistorm, true, 0);
        return PreparedLines(listing);
    }();
    return lines;
}

// The same of the amd64 C library's code, in 64-bit mode.
const std::vector<std::string>& Listing64Lines() {
    static const std::vector<std::string> lines = [] {
        const std::string& code = CorpusFile("libc64.text");
        std::string listing;
        // Pieces are appended as ListBytes hands them over, with CR LF breaks and 64-bit decoding,
        // to give one listing that PreparedLines splits.
        ListBytes(
            reinterpret_cast<const uint8_t*>(code.data()), code.size(),
            {.method = MethodDistorm, .codeOnly = true, .breaks = LineBreaks::CrLf, .bits = 64},
            [&listing](std::string_view piece) { listing += piece; });
        return PreparedLines(listing);
    }();
    return lines;
}

// Deterministic mix of the common forms: register, immediate and memory operands of 8 and
// 32 bits, with base, index, scale and displacement.
const std::vector<std::string>& MixLines() {
    static const std::vector<std::string> lines = [] {
        static constexpr const char* Reg32[] = {"EAX", "ECX", "EDX", "EBX",
                                                "ESP", "EBP", "ESI", "EDI"};
        static constexpr const char* Reg8[] = {"AL", "CL", "DL", "BL", "AH", "CH", "DH", "BH"};
        static constexpr const char* Binary[] = {"MOV", "ADD", "SUB", "AND", "OR",
                                                 "XOR", "CMP", "ADC", "SBB"};
        static constexpr const char* Unary[] = {"INC", "DEC", "NEG", "NOT", "PUSH", "POP"};
        static constexpr const char* Shift[] = {"SHL", "SHR", "SAR", "ROL", "ROR"};
        static constexpr const char* Scale[] = {"1", "2", "4", "8"};
        // A fixed seed and a linear congruential step give the same mix on every run. next(n)
        // drops the low 8 bits of the seed before taking the remainder.
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % n;
        };
        auto memory = [&](bool indexed) {
            std::string m = std::string("[") + Reg32[next(8)];
            if (indexed)
                m += std::string("+") + Reg32[next(4) == 0 ? 0 : 1 + next(3) * 2 % 7] + "*" +
                     Scale[next(4)];
            char disp[16];
            // The displacement is negative one time in four and below 0x2000 in size, giving forms
            // such as "-0x1F4".
            std::snprintf(disp, sizeof disp, "%s0x%X", next(4) == 0 ? "-" : "+", next(0x2000));
            return m + disp + "]";
        };
        auto imm = [&](uint32_t limit) {
            char text[16];
            // Immediates run from 0 to limit - 1, in hex, e.g. limit 32 for shift counts gives at
            // most 0x1F.
            std::snprintf(text, sizeof text, "0x%X", next(limit));
            return std::string(text);
        };
        std::vector<std::string> result;
        for (int i = 0; i < 65536; ++i) {
            // The operation is drawn for every line, even in the cases that never use it.
            const char* op = Binary[next(9)];
            std::string line;
            // Cases 0 to 8 each come up one time in ten, and the default (a draw of 9) gives MOVZX
            // or MOVSX.
            switch (next(10)) {
            case 0:
                line = std::string(op) + " " + Reg32[next(8)] + ", " + Reg32[next(8)];
                break;
            case 1:
                line = std::string(op) + " " + Reg32[next(8)] + ", " + imm(0x100000);
                break;
            case 2:
                line = std::string(op) + " " + Reg32[next(8)] + ", " + memory(next(2));
                break;
            case 3:
                line = std::string(op) + " " + memory(next(2)) + ", " + Reg32[next(8)];
                break;
            case 4:
                // With a memory destination and an immediate source, no register gives the operand
                // size, so DWORD PTR names it.
                line = std::string(op) + " DWORD PTR " + memory(next(2)) + ", " + imm(0x1000);
                break;
            case 5:
                line = next(2) ? std::string(op) + " " + Reg8[next(8)] + ", " + Reg8[next(8)]
                               : std::string(op) + " BYTE PTR " + memory(false) + ", " + imm(0x80);
                break;
            case 6:
                line = std::string(Unary[next(6)]) + " " + Reg32[next(8)];
                break;
            case 7:
                line = std::string(Shift[next(5)]) + " " + Reg32[next(8)] + ", " + imm(32);
                break;
            case 8:
                line = std::string("LEA ") + Reg32[next(8)] + ", " + memory(true);
                break;
            default:
                line = std::string(next(2) ? "MOVZX " : "MOVSX ") + Reg32[next(8)] + ", BYTE PTR " +
                       memory(next(2));
                break;
            }
            result.push_back(line);
        }
        return result;
    }();
    return lines;
}

// Items are iterations times lines, and allocs/line divides the allocations made in the timed loop
// by that count; 0 allocations over any number of lines gives 0. The rejected fraction comes from
// one extra untimed pass, always with compactFlags 0.
void Report(benchmark::State& state, const std::vector<std::string>& lines, uint64_t allocated,
            int bits = 32) {
    const auto count = static_cast<int64_t>(state.iterations() * lines.size());
    state.SetItemsProcessed(count);
    state.counters["allocs/line"] = static_cast<double>(allocated) / static_cast<double>(count);
    AsmModel model;
    char errorText[AsmErrorTextSize];
    size_t rejected = 0;
    for (const std::string& line : lines)
        rejected += AssembleLine(line.c_str(), LineAddress, &model, 0, 0, errorText, bits) < 0;
    state.counters["rejected"] = static_cast<double>(rejected) / static_cast<double>(lines.size());
}

// source is a function pointer, so BENCHMARK_CAPTURE can run this same body on ListingLines or
// MixLines.
void BM_AssembleLine(benchmark::State& state, const std::vector<std::string>& (*source)()) {
    const std::vector<std::string>& lines = source();
    // Registered with 0 and 3 below.
    const auto compactFlags = static_cast<uint32_t>(state.range(0));
    AsmModel model;
    char errorText[AsmErrorTextSize];
    const uint64_t before = AllocationCount();
    // Each iteration assembles every line once.
    for (auto _ : state)
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(
                AssembleLine(line.c_str(), LineAddress, &model, 0, compactFlags, errorText));
    Report(state, lines, AllocationCount() - before);
}
BENCHMARK_CAPTURE(BM_AssembleLine, listing, ListingLines)
    ->ArgName("compactFlags")
    ->Arg(0)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssembleLine, mix, MixLines)
    ->ArgName("compactFlags")
    ->Arg(0)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);

void BM_AssembleLine64(benchmark::State& state) {
    const std::vector<std::string>& lines = Listing64Lines();
    AsmModel model;
    char errorText[AsmErrorTextSize];
    const uint64_t before = AllocationCount();
    for (auto _ : state)
        for (const std::string& line : lines)
            benchmark::DoNotOptimize(
                AssembleLine(line.c_str(), LineAddress, &model, 0, 0, errorText, 64));
    // bits 64 is passed on, so the rejected fraction is measured in the same mode as the timed
    // loop.
    Report(state, lines, AllocationCount() - before, 64);
}
BENCHMARK(BM_AssembleLine64)->Unit(benchmark::kMillisecond);

// The service's loop (AssembleLines over AssembleSourceLines): trim, upper-case, assemble,
// append. The buffer keeps its capacity from
// one iteration to the next, as it would after its first growth.
void BM_AssembleLines(benchmark::State& state, const std::vector<std::string>& (*source)()) {
    const std::vector<std::string>& lines = source();
    CDisasmFactory f;
    std::vector<uint8_t> out;
    // This untimed first call grows out to its full size before the count starts, so out.clear()
    // in the loop leaves enough capacity.
    f.AssembleLines(lines, out);
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(f.AssembleLines(lines, out));
    }
    // Report is left at its default of 32 bits, the mode AssembleLines is not given any bits for
    // here.
    Report(state, lines, AllocationCount() - before);
}
BENCHMARK_CAPTURE(BM_AssembleLines, listing, ListingLines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssembleLines, mix, MixLines)->Unit(benchmark::kMillisecond);

} // namespace
