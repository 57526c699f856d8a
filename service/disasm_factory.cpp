#include "disasm_factory.h"

#include <memory>

#include "disassembly.h"

namespace vexmora {

int CDisasmFactory::DisassembleText(std::string_view opcodeText, std::string& listing, int method,
                                    bool codeOnly, uint32_t initialAddress, std::string* whyFailed,
                                    double engineTimeLimit, int bits) {
    if (method < MethodEngine || method > MethodLibdasm || !IsBits(bits))
        return -1;
    // Every item takes at least two characters.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[opcodeText.size() / 2 + 1]);
    const int n = ParseHexText(opcodeText, bytes.get());
    if (n == 0)
        return 0;
    // Made apart and moved in only when the whole listing is made: a method that fails leaves
    // the listing as it was. Typical code takes about 20 characters of full listing per byte.
    std::string made;
    made.reserve(static_cast<size_t>(n) * (codeOnly ? 8 : 20));
    if (!ListBytes(
            bytes.get(), static_cast<size_t>(n),
            {method, codeOnly, initialAddress, LineBreaks::CrLf, engineTimeLimit,
             AddressScope::EngineOnly, bits},
            [&made](std::string_view lines) { made.append(lines); }, whyFailed))
        return -1;
    listing.swap(made);
    return n;
}

namespace {

// Thrown by the sink of a cancelled listing, between two pieces; the cores hold everything they
// own in objects that let go of it on the way out.
struct ListingCancelled {};

bool ListWithMethod(const uint8_t* bytes, size_t count, const ListingRequest& request,
                    const ListingSink& sink, std::string* whyFailed) {
    switch (request.method) {
    case MethodEngine:
        return ListWithEngine(bytes, count, request, sink, whyFailed);
    case MethodDistorm:
        return ListWithDistorm(bytes, count, request, sink, whyFailed);
    case MethodLibdasm:
        return ListWithLibdasm(bytes, count, request, sink);
    default:
        if (whyFailed)
            *whyFailed = "there is no method " + std::to_string(request.method);
        return false;
    }
}

} // namespace

bool ListBytes(const uint8_t* bytes, size_t count, const ListingRequest& request,
               const ListingSink& sink, std::string* whyFailed) {
    if (!IsBits(request.bits)) {
        if (whyFailed)
            *whyFailed = "there is no " + std::to_string(request.bits) + "-bit mode";
        return false;
    }
    if (!request.cancel)
        return ListWithMethod(bytes, count, request, sink, whyFailed);
    const std::atomic<bool>& cancel = *request.cancel;
    auto cancelled = [&] {
        if (whyFailed)
            *whyFailed = ListingCancelledText;
        return false;
    };
    if (cancel.load(std::memory_order_relaxed))
        return cancelled();
    try {
        const bool done = ListWithMethod(
            bytes, count, request,
            [&](std::string_view lines) {
                sink(lines);
                if (cancel.load(std::memory_order_relaxed))
                    throw ListingCancelled{};
            },
            whyFailed);
        // Method 1 reports a cancel it saw while waiting for its helper as a failure.
        return done || !cancel.load(std::memory_order_relaxed) ? done : cancelled();
    } catch (const ListingCancelled&) {
        return cancelled();
    }
}

bool MethodTakes(int method, uint64_t count, std::string* whyFailed) {
    if (method == MethodEngine && count > EngineMaxByteCount) {
        if (whyFailed)
            *whyFailed = "the engine component takes less than 2 GiB";
        return false;
    }
    return true;
}

} // namespace vexmora
