// vexmora-engine-host: runs the engine component for one disassembly, in a process of its own so
// that a component that crashes ends nothing but this process.
//
//   vexmora-engine-host PROGRAM_FOLDER PRIVATE_FOLDER
//
// Started by the engine runner with its socket as descriptor 3 (the only one besides the
// standard streams, of which only standard error leads anywhere): reads the run's header and
// bytes from it, loads the component (searching PROGRAM_FOLDER, then PRIVATE_FOLDER unless
// empty, before the environment's and the system's folders), calls it over the bytes, and
// answers with batches of records and one result frame.

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

#include "engine_loader.h"
#include "engine_protocol.h"
#include "engine_runner.h"

using namespace vexmora;

using namespace engine_protocol;

namespace {

constexpr int Channel = 3;

// This process; a process the component forks has another id.
pid_t helperPid = 0;

bool ReadAll(uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t got = read(Channel, data, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool SendAll(const uint8_t* data, size_t size) {
    // One writer: a process the component forked runs on in this code, and leaves without a word
    // instead of answering a second time.
    if (getpid() != helperPid) {
        _exit(0);
    }
    while (size > 0) {
        const ssize_t sent = send(Channel, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool SendResult(FrameStamp& stamp, EngineRunStatus status, uint32_t count, uint32_t index,
                uint32_t next, const std::string& text) {
    std::vector<uint8_t> frame(FrameHeaderSize + ResultFieldsSize + text.size());
    PutFrameHeader(frame.data(), FrameResult, stamp, ResultFieldsSize + text.size());
    PutResultFields(&frame[FrameHeaderSize], {static_cast<uint8_t>(status), index, next, count});
    std::copy(text.begin(), text.end(), frame.begin() + FrameHeaderSize + ResultFieldsSize);
    return SendAll(frame.data(), frame.size());
}

} // namespace

int main(int argc, char** argv) {
    // Nothing is left running when the program that started the run goes away.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 3) {
        std::fprintf(stderr, "%s: started by the engine method only\n", argv[0]);
        return 2;
    }
    helperPid = getpid();
    // A program the component starts does not inherit the channel.
    fcntl(Channel, F_SETFD, FD_CLOEXEC);

    RunHeader header{};
    if (!ReadAll(reinterpret_cast<uint8_t*>(&header), sizeof header)) {
        return 2;
    }
    // Zero-filled past the bytes: the component is given no byte count.
    std::vector<uint8_t> bytes(static_cast<size_t>(header.count) + EngineMaxInstructionLength);
    if (!ReadAll(bytes.data(), header.count)) {
        return 2;
    }

    FrameStamp stamp{header.key, static_cast<uint32_t>(helperPid), 0};
    EngineComponent component;
    const int bits = header.bits == 64 ? 64 : 32;
    const EngineLoadStatus loaded = component.Load(argv[1], argv[2], bits);
    if (loaded != EngineLoadStatus::Loaded) {
        const EngineRunStatus status =
            loaded == EngineLoadStatus::NotFound   ? EngineRunStatus::NotFound
            : loaded == EngineLoadStatus::NoExport ? EngineRunStatus::NoExport
                                                   : EngineRunStatus::LoadFailed;
        const std::string text = loaded == EngineLoadStatus::NoExport     ? component.Path()
                                 : loaded == EngineLoadStatus::LoadFailed ? component.LoadError()
                                                                          : std::string();
        return SendResult(stamp, status, header.count, 0, 0, text) ? 0 : 2;
    }

    bool sent = true;
    auto send = [&sent](const uint8_t* frame, size_t size) {
        sent = sent && SendAll(frame, size);
        return sent;
    };
    BatchWriter<decltype(send)> out(send, stamp, BatchKind(bits));
    uint32_t stalledIndex = 0;
    uint32_t nextIndex = 0;
    const bool done = bits == 64
                          ? CallComponent(component.Disassemble64(), bytes.data(), header.count,
                                          header.Address(), out, stalledIndex, nextIndex)
                          : CallComponent(component.Disassemble(), bytes.data(), header.count,
                                          header.initialAddress, out, stalledIndex, nextIndex);
    out.Flush();
    // Unloaded before the answer, so that a component failing as it is unloaded fails the run.
    component.Unload();
    if (!sent || !SendResult(stamp, done ? EngineRunStatus::Done : EngineRunStatus::Stalled,
                             header.count, stalledIndex, nextIndex, {})) {
        return 2;
    }
    return 0;
}
