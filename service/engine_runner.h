// Runs the engine component over the bytes of one disassembly and hands back what it wrote for
// each instruction, in batches.
//
// The component is outside code: it may crash, stand still or run backwards. It therefore runs
// in a helper process of its own (vexmora-engine-host, found beside the running program or in its
// private library folder), started for each run: the bytes go to it and the records come back
// over a socket, so a crash ends only the helper and reaches the caller as a failed run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine_instruction.h"

// The helper program's file name.
inline constexpr char EngineHostFile[] = "vexmora-engine-host";

// The helper of the programs in `programFolder`: beside them (the build tree), else in their
// private library folder (an install). Empty when neither holds it.
std::string FindEngineHost(const std::string& programFolder);

// What the component wrote for one instruction. The texts point into the batch and stay valid
// for the sink call only; none is longer than its field, and the instruction text is as the
// component wrote it, not yet upper-cased.
struct EngineLine {
    uint32_t address;
    std::string_view hexText;
    std::string_view instructionText;
    std::string_view comment;
};

using EngineLineSink = std::function<void(const EngineLine* lines, size_t count)>;

enum class EngineRunStatus {
    Done,
    NotFound,   // no component was found
    NoExport,   // the component lacks its entry point
    LoadFailed, // a component was found but could not be loaded
    Stalled,    // the component left an index that does not move forward
    Crashed,    // the helper ended by a signal or an exit of its own before the run was done
    HostFailed, // the helper could not be started, or its answer made no sense
};

struct EngineRunResult {
    EngineRunStatus status = EngineRunStatus::Done;
    std::string path;    // NoExport: the component's file; HostFailed: the helper's;
                         // LoadFailed: the loader's message
    uint32_t index = 0;  // Stalled: the index of the call
    uint32_t next = 0;   // Stalled: the index the next call would have had
    int signal = 0;      // Crashed: the signal, or 0 for an exit
    int exitStatus = 0;  // Crashed without a signal: the helper's exit status
    std::string message; // HostFailed: what went wrong

    bool Ok() const { return status == EngineRunStatus::Done; }
    // Why the run failed, as a phrase for the user ("the engine component was not found").
    std::string Describe() const;
};

// Runs the component over bytes[0, n) in the helper, the addresses starting at initialAddress.
// The sink receives every line in order; after a failure the lines it received are incomplete.
EngineRunResult RunEngine(const uint8_t* bytes, uint32_t n, uint32_t initialAddress,
                          const EngineLineSink& sink);

// Makes RunEngine call the component in this process, with the same batches, instead of in the
// helper. Only for measuring what the helper costs, and for fuzzing the method around our own
// component at full speed: a crash then ends the program.
void SetEngineInProcess(bool inProcess);
