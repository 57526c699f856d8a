// Hex text reader and writer throughput on real code, in every notation and style.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "corpus.h"
#include "disasm_factory.h"
#include "hex_tables.h"

using namespace vexmora;

namespace {

const std::string& Code() {
    return CorpusFile("code16m.bin");
}

const uint8_t* CodeBytes() {
    return reinterpret_cast<const uint8_t*>(Code().data());
}

int CodeSize() {
    return static_cast<int>(Code().size());
}

// The corpus written as hex text: style 1 to 3 by FormatHexBytes, 4 the tagged notation.
const std::string& HexText(int notation) {
    // One cached text per notation, 1 to 4; slot 0 is never filled, and an empty slot means not
    // built yet.
    static std::string texts[5];
    std::string& text = texts[notation];
    if (text.empty()) {
        CDisasmFactory f;
        if (notation <= 3) {
            // The texts are written 16 bytes per line and lower-case, since upper is false.
            text = f.FormatHexBytes(CodeBytes(), CodeSize(), 16, notation, false);
        } else {
            // Each byte takes exactly seven characters: '<', 'B', 'H', ':', its two digits from
            // UpperPairs, then '>'.
            text.reserve(Code().size() * 7);
            for (unsigned char b : Code()) {
                const hex_tables::Pair& digits = hex_tables::UpperPairs[b];
                const char item[7] = {'<', 'B', 'H', ':', digits[0], digits[1], '>'};
                text.append(item, 7);
            }
        }
    }
    return text;
}

void BM_ParseHexText(benchmark::State& state) {
    const std::string& text = HexText(static_cast<int>(state.range(0)));
    // Every notation spends at least two characters per byte, so the text's length is enough room
    // for the parsed bytes.
    std::unique_ptr<uint8_t[]> out(new uint8_t[text.size()]);
    CDisasmFactory f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.ParseHexText(text, out.get()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    // bytes/s measures the text read; out_bytes/s is the code bytes produced, divided by time as a
    // rate.
    state.counters["out_bytes/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * CodeSize(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseHexText)
    ->ArgName("notation")
    ->Arg(1) // escaped "\x90"
    ->Arg(2) // bare packed
    ->Arg(3) // bare spaced
    ->Arg(4) // tagged
    ->Unit(benchmark::kMillisecond);

void BM_FormatHexBytes(benchmark::State& state) {
    CDisasmFactory f;
    const int style = static_cast<int>(state.range(0));
    const bool upper = state.range(1) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.FormatHexBytes(CodeBytes(), CodeSize(), 16, style, upper));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * CodeSize());
}
// Three styles times two cases give six runs.
BENCHMARK(BM_FormatHexBytes)
    ->ArgNames({"style", "upper"})
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
