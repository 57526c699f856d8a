// A generated program of the usual shape: labels every few lines, conditional and plain jumps
// and calls to labels near and far, register, immediate and memory forms. Written so that
// vexmora-cli asm --program and GNU as (Intel syntax) both take it; compare-program-as.sh makes
// the same program with awk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string GeneratedProgram(int lines) {
    static constexpr const char* Reg32[] = {"eax", "ecx", "edx", "ebx", "esi", "edi"};
    static constexpr const char* Binary[] = {"mov", "add", "sub", "and", "or", "xor", "cmp"};
    static constexpr const char* Jumps[] = {"jne", "je", "jmp", "jb", "call"};
    uint32_t seed = 4242;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const int labels = (lines + 3) / 4;
    std::string text;
    text.reserve(static_cast<size_t>(lines) * 20);
    char line[96];
    for (int i = 0; i < lines; ++i) {
        if (i % 4 == 0) {
            std::snprintf(line, sizeof line, "L%d:\n", i / 4);
            text += line;
        }
        const int here = i / 4;
        switch (next(6)) {
        case 0: {
            // Mostly near (short), now and then far (long), forward or back.
            const int reach = next(8) == 0 ? 400 : 12;
            int target = here + static_cast<int>(next(2 * reach + 1)) - reach;
            target = target < 0 ? 0 : (target >= labels ? labels - 1 : target);
            std::snprintf(line, sizeof line, "    %s L%d\n", Jumps[next(5)], target);
            break;
        }
        case 1:
            std::snprintf(line, sizeof line, "    %s %s, %s\n", Binary[next(7)], Reg32[next(6)],
                          Reg32[next(6)]);
            break;
        case 2:
            std::snprintf(line, sizeof line, "    %s %s, 0x%X\n", Binary[next(7)], Reg32[next(6)],
                          next(0x10000));
            break;
        case 3:
            std::snprintf(line, sizeof line, "    %s %s, [%s+0x%X]\n", Binary[next(7)],
                          Reg32[next(6)], Reg32[next(6)], next(0x200));
            break;
        case 4:
            std::snprintf(line, sizeof line, "    lea %s, [L%d]\n", Reg32[next(6)],
                          static_cast<int>(next(static_cast<uint32_t>(labels))));
            break;
        default:
            std::snprintf(line, sizeof line, "    %s %s\n", next(2) ? "push" : "pop",
                          Reg32[next(6)]);
            break;
        }
        text += line;
    }
    return text;
}

// Forward jumps whose spans overlap pairwise: each over 125 bytes and the next jump, the last one
// over 128 bytes, so that the jumps widen one by one from the last to the first. jump-chain.sh
// makes the same program with awk.
inline std::string OverlappingJumpChain(int jumps) {
    std::string filler = "db 0";
    for (int k = 1; k < 125; ++k)
        filler += ",0";
    std::string text;
    text.reserve(static_cast<size_t>(jumps) * (filler.size() + 24));
    char line[48];
    for (int i = 0; i < jumps; ++i) {
        std::snprintf(line, sizeof line, "jmp c%d\n", i);
        text += line;
        if (i > 0) {
            std::snprintf(line, sizeof line, "c%d:\n", i - 1);
            text += line;
        }
        text += filler;
        text += i + 1 < jumps ? "\n" : ",0,0,0\n";
    }
    std::snprintf(line, sizeof line, "c%d:\n", jumps - 1);
    text += line;
    return text;
}
