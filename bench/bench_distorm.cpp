// The diStorm listing (hex text in, listing out) beside a bare loop over the same bytes that
// calls distorm_decode in batches of 1000 and formats the same lines with snprintf.
#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include <distorm.h>

#include "corpus.h"
#include "disasm_factory.h"

using namespace vexmora;

namespace {

void BM_DisassembleWithDistorm(benchmark::State& state) {
    CDisasmFactory f;
    // Registered as 0 and 1.
    const bool codeOnly = state.range(0) != 0;
    std::string listing;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            f.DisassembleText(LibcHexText(), listing, MethodDistorm, codeOnly, 0));
        // Swapping with an empty string releases listing's buffer outside the timed span, so each
        // timed call starts from no capacity, as the bare loop's fresh out does.
        state.PauseTiming();
        std::string().swap(listing);
        state.ResumeTiming();
    }
    // The rate counts bytes of code, not the longer hex text that is read.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LibcCode().size()));
}
BENCHMARK(BM_DisassembleWithDistorm)
    ->ArgName("codeOnly")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The reference: bytes already in memory, batches of 1000, snprintf into one growing buffer.
void BM_BareDistormSnprintf(benchmark::State& state) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(LibcCode().data());
    // The 1000 records are allocated once, outside the timed loop.
    auto records = std::make_unique<_DecodedInst[]>(1000);
    for (auto _ : state) {
        std::string out;
        char line[256];
        uint64_t offset = 0;
        size_t remaining = LibcCode().size();
        const uint8_t* p = bytes;
        for (;;) {
            unsigned filled = 0;
            // Passing offset as the code offset keeps the listed addresses running on from one
            // batch to the next.
            const _DecodeResult r = distorm_decode(offset, p, static_cast<int>(remaining),
                                                   Decode32Bits, records.get(), 1000, &filled);
            for (unsigned i = 0; i < filled; ++i) {
                const _DecodedInst& d = records[i];
                const int n = std::snprintf(
                    line, sizeof line, "%0*" PRIx64 " %-22s\t%s%s%s\r\n", 8, d.offset,
                    reinterpret_cast<const char*>(d.instructionHex.p),
                    reinterpret_cast<const char*>(d.mnemonic.p), d.operands.length ? " " : "",
                    reinterpret_cast<const char*>(d.operands.p));
                out.append(line, static_cast<size_t>(n));
            }
            // Success means every byte was decoded. Zero records means no progress, which stops an
            // endless loop.
            if (r == DECRES_SUCCESS || filled == 0)
                break;
            // The next batch starts where the last decoded instruction ends, e.g. with offset 0
            // and a last record at 5000 of size 3, step is 5003.
            const uint64_t step = records[filled - 1].offset + records[filled - 1].size - offset;
            p += step;
            remaining -= step;
            offset += step;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LibcCode().size()));
}
BENCHMARK(BM_BareDistormSnprintf)->Unit(benchmark::kMillisecond);

} // namespace
