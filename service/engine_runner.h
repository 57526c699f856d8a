// Runs the engine component over the bytes of one disassembly and hands back what it wrote for
// each instruction, in batches.
//
// The component is outside code: it may crash, stand still, run backwards, never return, print,
// fork or write on the channel. It therefore runs in a helper process of its own
// (vexmora-engine-host, found beside the running program or in its private library folder),
// started for each run in a process group of its own, with standard input and output leading
// nowhere: the bytes go to it and the records come back over a socket, so a crash ends only the
// helper and reaches the caller as a failed run, and a run that outlasts its time limit ends the
// helper and whatever it started.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_instruction.h"

namespace vexmora {

// The helper program's file name.
inline constexpr char EngineHostFile[] = "vexmora-engine-host";

// The helper of the programs in `programFolder`: beside them (the build tree), else in their
// private library folder (an install). Empty when neither holds it.
std::string FindEngineHost(const std::string& programFolder);

// What the component wrote for one instruction. The texts point into the batch and stay valid
// for the sink call only; none is longer than its field, and the instruction text is as the
// component wrote it, not yet upper-cased.
struct EngineLine {
    uint64_t address; // 32-bit code: below 4 GiB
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
    TimedOut,   // the run outlasted its time limit
    Cancelled,  // the caller cancelled the run
};

struct EngineRunResult {
    EngineRunStatus status = EngineRunStatus::Done;
    std::string path;     // NoExport: the component's file; HostFailed: the helper's;
                          // LoadFailed: the loader's message
    uint32_t index = 0;   // Stalled: the index of the call
    uint32_t next = 0;    // Stalled: the index the next call would have had
    int signal = 0;       // Crashed: the signal, or 0 for an exit
    int exitStatus = 0;   // Crashed without a signal: the helper's exit status
    std::string message;  // HostFailed: what went wrong
    double timeLimit = 0; // TimedOut: the limit, in seconds
    int bits = 32;        // the mode of the run: NoExport names the export of this mode

    bool Ok() const { return status == EngineRunStatus::Done; }
    // Why the run failed, as a phrase for the user ("the engine component was not found").
    std::string Describe() const;
};

// The time a run over `count` bytes may take unless the caller says otherwise: ten seconds, and
// two more for each MiB. Generous, so that a busy machine does not fail an ordinary run; what it
// guards against is a component that never returns.
double EngineDefaultTimeLimit(size_t count);

// Runs the component over bytes[0, n) in the helper, the addresses starting at initialAddress.
// The sink receives every line in order; after a failure the lines it received are incomplete.
// A run whose helper takes longer than `timeLimit` seconds (0: EngineDefaultTimeLimit) is ended;
// the time the sink takes does not count. `bits` 64 decodes 64-bit code with the component's
// 64-bit export, its addresses 64-bit; 32-bit code takes the low 32 bits of initialAddress.
// Setting `cancel` (when given) ends the helper within a few hundredths of a second, also while
// it is still busy with its first lines.
EngineRunResult RunEngine(const uint8_t* bytes, uint32_t n, uint64_t initialAddress,
                          const EngineLineSink& sink, double timeLimit = 0, int bits = 32,
                          const std::atomic<bool>* cancel = nullptr);

// Reads the helper's answer as it arrives: batch frames, each handed to the sink when it is
// whole, then one result frame. A frame is taken only when its header carries the next sequence
// number, the helper's process id and the run's key, a batch only when it is of the run's mode
// (`bits`), and a result only when it reports the byte count asked for and nothing follows it;
// anything else makes the answer bad.
class EngineAnswerReader {
public:
    enum class State { More, Done, Bad };

    EngineAnswerReader(uint64_t key, uint32_t hostPid, uint32_t count, const EngineLineSink& sink,
                       int bits = 32);

    // Where the next bytes received go, and how many fit there (at least one while More).
    uint8_t* Space() { return buffer.get() + held; }
    size_t SpaceSize() const { return Capacity - held; }
    // Reads the `size` bytes just put at Space().
    State Take(size_t size);

    // After Done: the helper's result.
    const EngineRunResult& Result() const { return result; }

private:
    State ReadFrame(const uint8_t* frame, size_t payloadSize);

    static const size_t Capacity;
    const uint64_t key;
    const uint32_t hostPid;
    const uint32_t count;
    const uint8_t batchKind; // the batch frames of the run's mode
    const EngineLineSink& sink;
    std::unique_ptr<uint8_t[]> buffer;
    size_t held = 0;
    uint32_t sequence = 0;
    State state = State::More;
    EngineRunResult result;
    std::vector<EngineLine> lines;
};

// Makes RunEngine call the component in this process, with the same batches, instead of in the
// helper. Only for measuring what the helper costs, and for fuzzing the method around our own
// component at full speed: a crash then ends the program.
void SetEngineInProcess(bool inProcess);

} // namespace vexmora
