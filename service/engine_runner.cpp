#include "engine_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "engine_loader.h"
#include "engine_protocol.h"

extern char** environ;

namespace vexmora {

using namespace engine_protocol;

namespace {

// Decodes the records of one batch frame of `kind` and hands them to the sink. False when the
// payload does not hold whole records of the sizes the fields allow.
bool DeliverBatch(FrameKind kind, const uint8_t* payload, size_t size,
                  std::vector<EngineLine>& lines, const EngineLineSink& sink) {
    lines.clear();
    const size_t recordHeaderSize = RecordHeaderSizeOf(kind);
    const uint8_t* p = payload;
    const uint8_t* end = payload + size;
    while (p < end) {
        if (static_cast<size_t>(end - p) < recordHeaderSize) {
            return false;
        }
        uint64_t address = GetU32(p);
        if (kind == FrameWideBatch) {
            address = GetU64(p);
            p += 4; // the rest of the header lies as in a 32-bit record
        }
        const size_t hexLength = p[4];
        const size_t textLength = GetU16(p + 5);
        const size_t commentLength = GetU16(p + 7);
        if (hexLength > sizeof(EngineInstruction::hexText) ||
            textLength > sizeof(EngineInstruction::instructionText) ||
            commentLength > sizeof(EngineInstruction::comment) ||
            static_cast<size_t>(end - p) <
                RecordHeaderSize + hexLength + textLength + commentLength) {
            return false;
        }
        const char* text = reinterpret_cast<const char*>(p + RecordHeaderSize);
        lines.push_back({address,
                         {text, hexLength},
                         {text + hexLength, textLength},
                         {text + hexLength + textLength, commentLength}});
        p += RecordHeaderSize + hexLength + textLength + commentLength;
    }
    sink(lines.data(), lines.size());
    return true;
}

bool& InProcess() {
    static bool inProcess = false;
    return inProcess;
}

EngineRunResult HostFailure(std::string path, std::string message) {
    EngineRunResult result;
    result.status = EngineRunStatus::HostFailed;
    result.path = std::move(path);
    result.message = std::move(message);
    return result;
}

// The environment for the helper: this one, with LD_LIBRARY_PATH cut down to its absolute
// entries, so that neither the helper's own libraries nor the component's are looked for in
// the working folder or a relative one.
std::vector<std::string> HelperEnvironment() {
    std::vector<std::string> env;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "LD_LIBRARY_PATH=", 16) != 0) {
            env.emplace_back(*entry);
            continue;
        }
        std::string kept;
        std::string part;
        for (const char* p = *entry + 16;; ++p) {
            if (*p == ':' || *p == ';' || *p == 0) {
                if (!part.empty() && part.front() == '/') {
                    kept += (kept.empty() ? "" : ":") + part;
                }
                part.clear();
                if (*p == 0) {
                    break;
                }
            } else {
                part += *p;
            }
        }
        if (!kept.empty()) {
            env.push_back("LD_LIBRARY_PATH=" + kept);
        }
    }
    return env;
}

using Clock = std::chrono::steady_clock;

// How often a wait looks at the caller's cancel flag.
constexpr long long CancelCheckMilliseconds = 20;

// Waits until `fd` is ready for `events` or the deadline passes, or `cancel` (when given) is
// set. False at the deadline or on the cancel.
bool WaitFor(int fd, short events, Clock::time_point deadline,
             const std::atomic<bool>* cancel = nullptr) {
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            return false;
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        if (cancel) {
            left = std::min<decltype(left)>(left, CancelCheckMilliseconds);
        }
        pollfd p{fd, events, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return true; // the send or receive that follows reports it
        }
    }
}

enum class Sent { All, Failed, Late };

Sent SendAll(int fd, const uint8_t* data, size_t size, Clock::time_point deadline,
             const std::atomic<bool>* cancel) {
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                return Sent::Failed;
            }
            if (!WaitFor(fd, POLLOUT, deadline, cancel)) {
                return Sent::Late;
            }
            continue;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return Sent::All;
}

// A key no one but the runner and its helper knows.
uint64_t RunKey() {
    uint64_t key = 0;
    if (getrandom(&key, sizeof key, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof key)) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        key = (static_cast<uint64_t>(now.tv_nsec) << 32) ^ static_cast<uint64_t>(now.tv_sec) ^
              (static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15u);
    }
    return key;
}

// The helper's process: started in a process group of its own with the socket's other end as
// descriptor 3 and standard input and output on /dev/null. The group is killed when the run is
// over, so that nothing the component started outlives it.
class HostProcess {
public:
    ~HostProcess() {
        if (fd >= 0) {
            close(fd);
        }
        End();
    }

    // Empty on success, else why the helper did not start. The helper searches the two folders
    // first for the component.
    std::string Start(const std::string& host, const std::string& firstFolder,
                      const std::string& secondFolder) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            return std::strerror(errno);
        }
        fd = ends[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, 4);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);

        std::vector<std::string> env = HelperEnvironment();
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string hostArgument = host;
        std::string firstArgument = firstFolder;
        std::string secondArgument = secondFolder;
        char* argv[] = {hostArgument.data(), firstArgument.data(), secondArgument.data(), nullptr};

        const int error = posix_spawn(&pid, host.c_str(), &actions, &attributes, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(ends[1]);
        if (error != 0) {
            pid = 0;
            return std::strerror(error);
        }
        return {};
    }

    int Socket() const { return fd; }
    pid_t Pid() const { return pid; }

    // Waits until the helper has ended, at most until the deadline; its status as waitpid gives
    // it, or nothing when it is still there.
    std::optional<int> Wait(Clock::time_point deadline) {
        for (;;) {
            siginfo_t info{};
            const int got =
                waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
            if (got == 0 && info.si_pid == pid) {
                kill(-pid, SIGKILL); // what the helper left behind
                int status = 0;
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                pid = 0;
                return status;
            }
            if (got < 0 && errno != EINTR) {
                pid = 0;
                return 0;
            }
            if (Clock::now() >= deadline) {
                return std::nullopt;
            }
            const timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
    }

    // Kills the helper's process group and waits for the helper. Until the helper is waited for,
    // its process id (the group's) cannot be taken by another process.
    void End() {
        if (pid > 0) {
            kill(-pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            pid = 0;
        }
    }

private:
    pid_t pid = 0;
    int fd = -1;
};

EngineRunResult RunEngineInProcess(const uint8_t* bytes, uint32_t n, uint64_t initialAddress,
                                   const EngineLineSink& sink, int bits);

} // namespace

void SetEngineInProcess(bool inProcess) {
    InProcess() = inProcess;
}

std::string EngineRunResult::Describe() const {
    switch (status) {
    case EngineRunStatus::Done:
        return "the run was done";
    case EngineRunStatus::NotFound:
        return "the engine component was not found";
    case EngineRunStatus::NoExport:
        return "the engine component " + path + " lacks the export \"" +
               (bits == 64 ? EngineExport64Name : EngineExportName) + "\"" +
               (bits == 64 ? " for 64-bit code" : "");
    case EngineRunStatus::LoadFailed:
        return "the engine component could not be loaded (" + path + ")";
    case EngineRunStatus::Stalled: {
        char text[160];
        std::snprintf(text, sizeof text,
                      "the engine component did not move forward (called at index 0x%X, it left "
                      "the next at 0x%X)",
                      index, next);
        return text;
    }
    case EngineRunStatus::Crashed:
        if (signal != 0) {
            return "the engine component crashed (signal " + std::to_string(signal) + ", " +
                   strsignal(signal) + ")";
        }
        return "the engine component ended the run (exit status " + std::to_string(exitStatus) +
               ")";
    case EngineRunStatus::HostFailed:
        return "the engine host " + path + " failed: " + message;
    case EngineRunStatus::Cancelled:
        return "the run was cancelled";
    case EngineRunStatus::TimedOut: {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", timeLimit);
        return std::string("the engine component did not finish within the time limit of ") +
               seconds + (std::strcmp(seconds, "1") == 0 ? " second" : " seconds");
    }
    }
    return {};
}

std::string FindEngineHost(const std::string& programFolder) {
    if (programFolder.empty() || programFolder.front() != '/') {
        return {};
    }
    for (const std::string& folder : {programFolder, PrivateFolder(programFolder)}) {
        std::string host = folder + "/" + EngineHostFile;
        if (access(host.c_str(), X_OK) == 0) {
            return host;
        }
    }
    return {};
}

double EngineDefaultTimeLimit(size_t count) {
    return 10.0 + 2.0 * static_cast<double>(count) / (1 << 20);
}

EngineRunResult RunEngine(const uint8_t* bytes, uint32_t n, uint64_t initialAddress,
                          const EngineLineSink& sink, double timeLimit, int bits,
                          const std::atomic<bool>* cancel) {
    if (bits != 64) {
        bits = 32;
        initialAddress = static_cast<uint32_t>(initialAddress);
    }
    if (InProcess()) {
        return RunEngineInProcess(bytes, n, initialAddress, sink, bits);
    }
    if (!(timeLimit > 0)) {
        timeLimit = EngineDefaultTimeLimit(n);
    }
    Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(std::min(timeLimit, 1e9)));
    EngineRunResult timedOut;
    timedOut.status = EngineRunStatus::TimedOut;
    timedOut.timeLimit = timeLimit;
    EngineRunResult cancelled;
    cancelled.status = EngineRunStatus::Cancelled;
    // A wait ends early either way; the flag tells which.
    auto late = [&]() -> const EngineRunResult& {
        return cancel && cancel->load(std::memory_order_relaxed) ? cancelled : timedOut;
    };

    const std::string host = FindEngineHost(ProgramFolder());
    if (host.empty()) {
        // Named where an install puts it.
        const std::string folder = PrivateFolder(ProgramFolder());
        return HostFailure(folder.empty() ? EngineHostFile : folder + "/" + EngineHostFile,
                           std::strerror(ENOENT));
    }
    HostProcess process;
    const std::string failed = process.Start(host, EngineFirstFolder(), EngineSecondFolder());
    if (!failed.empty()) {
        return HostFailure(host, failed);
    }
    const int fd = process.Socket();

    // The helper reads the whole input before it loads the component, so sending it all first
    // cannot block on the helper's answer. A helper that ended early shows below as an
    // unfinished run.
    const RunHeader header{n, static_cast<uint32_t>(initialAddress), RunKey(),
                           static_cast<uint32_t>(bits),
                           static_cast<uint32_t>(initialAddress >> 32)};
    Sent sent =
        SendAll(fd, reinterpret_cast<const uint8_t*>(&header), sizeof header, deadline, cancel);
    if (sent == Sent::All) {
        sent = SendAll(fd, bytes, n, deadline, cancel);
    }
    if (sent == Sent::Late) {
        return late();
    }
    shutdown(fd, SHUT_WR);

    EngineAnswerReader reader(header.key, static_cast<uint32_t>(process.Pid()), n, sink, bits);
    for (;;) {
        if (!WaitFor(fd, POLLIN, deadline, cancel)) {
            return late();
        }
        const ssize_t got = recv(fd, reader.Space(), reader.SpaceSize(), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        // The limit is the helper's: the time the caller's sink takes with the lines does not
        // count (a listing written to a slow pipe must not end the run).
        const Clock::time_point taking = Clock::now();
        const EngineAnswerReader::State state = reader.Take(static_cast<size_t>(got));
        deadline += Clock::now() - taking;
        switch (state) {
        case EngineAnswerReader::State::More:
            continue;
        case EngineAnswerReader::State::Bad:
            return HostFailure(host, "its answer was not understood");
        case EngineAnswerReader::State::Done: {
            // The helper unloaded the component before it answered: it may be ended now.
            EngineRunResult result = reader.Result();
            result.bits = bits;
            return result;
        }
        }
    }

    // The helper went away without a result, or closed the channel.
    const std::optional<int> status = process.Wait(deadline);
    if (!status) {
        return late();
    }
    EngineRunResult result;
    result.status = EngineRunStatus::Crashed;
    if (WIFSIGNALED(*status)) {
        result.signal = WTERMSIG(*status);
    } else if (WIFEXITED(*status)) {
        result.exitStatus = WEXITSTATUS(*status);
    }
    return result;
}

const size_t EngineAnswerReader::Capacity = MaxFrameSize + FrameHeaderSize;

EngineAnswerReader::EngineAnswerReader(uint64_t key, uint32_t hostPid, uint32_t count,
                                       const EngineLineSink& sink, int bits)
    : key(key), hostPid(hostPid), count(count), batchKind(BatchKind(bits)), sink(sink),
      buffer(new uint8_t[Capacity]) {}

EngineAnswerReader::State EngineAnswerReader::Take(size_t size) {
    if (state != State::More) {
        return state = State::Bad; // nothing may follow the result
    }
    held += size;
    size_t used = 0;
    while (state == State::More && held - used >= FrameHeaderSize) {
        const uint8_t* frame = &buffer[used];
        const FrameHeader header = GetFrameHeader(frame);
        if ((header.kind != batchKind && header.kind != FrameResult) ||
            header.sequence != sequence || header.pid != hostPid || header.key != key ||
            header.size > MaxFrameSize) {
            return state = State::Bad;
        }
        const size_t payloadSize = header.size;
        if (held - used < FrameHeaderSize + payloadSize) {
            break;
        }
        state = ReadFrame(frame, payloadSize);
        used += FrameHeaderSize + payloadSize;
        ++sequence;
    }
    if (state == State::Done && used != held) {
        state = State::Bad;
    }
    std::memmove(buffer.get(), buffer.get() + used, held - used);
    held -= used;
    return state;
}

EngineAnswerReader::State EngineAnswerReader::ReadFrame(const uint8_t* frame, size_t payloadSize) {
    const uint8_t* payload = frame + FrameHeaderSize;
    if (frame[0] == batchKind) {
        return DeliverBatch(static_cast<FrameKind>(batchKind), payload, payloadSize, lines, sink)
                   ? State::More
                   : State::Bad;
    }
    if (payloadSize < ResultFieldsSize) {
        return State::Bad;
    }
    const ResultFields fields = GetResultFields(payload);
    if (fields.status > static_cast<uint8_t>(EngineRunStatus::Stalled) || fields.count != count) {
        return State::Bad;
    }
    result.status = static_cast<EngineRunStatus>(fields.status);
    result.index = fields.index;
    result.next = fields.next;
    result.path.assign(reinterpret_cast<const char*>(payload + ResultFieldsSize),
                       payloadSize - ResultFieldsSize);
    return State::Done;
}

namespace {

// Calls the component's export for `Record` over the bytes, the batches handed to the sink as
// the helper's would be.
template <typename Record>
bool CallInProcess(void (*disassemble)(Record*, const uint8_t*, uint32_t*), const uint8_t* bytes,
                   uint32_t n, uint64_t initialAddress, const EngineLineSink& sink,
                   EngineRunResult& result) {
    std::vector<uint8_t> buffer(bytes, bytes + n);
    buffer.resize(buffer.size() + EngineMaxInstructionLength);
    std::vector<EngineLine> lines;
    const FrameKind kind = BatchKind(sizeof(Record::instructionAddress) == 8 ? 64 : 32);
    auto deliver = [&](const uint8_t* frame, size_t size) {
        return DeliverBatch(kind, frame + FrameHeaderSize, size - FrameHeaderSize, lines, sink);
    };
    FrameStamp stamp;
    BatchWriter<decltype(deliver)> out(deliver, stamp, kind);
    const bool done =
        CallComponent(disassemble, buffer.data(), n,
                      static_cast<decltype(Record::instructionAddress)>(initialAddress), out,
                      result.index, result.next);
    out.Flush();
    return done;
}

EngineRunResult RunEngineInProcess(const uint8_t* bytes, uint32_t n, uint64_t initialAddress,
                                   const EngineLineSink& sink, int bits) {
    EngineRunResult result;
    result.bits = bits;
    EngineComponent component;
    const EngineLoadStatus loaded = component.Load(bits);
    if (loaded != EngineLoadStatus::Loaded) {
        result.status = loaded == EngineLoadStatus::NotFound     ? EngineRunStatus::NotFound
                        : loaded == EngineLoadStatus::LoadFailed ? EngineRunStatus::LoadFailed
                                                                 : EngineRunStatus::NoExport;
        result.path =
            loaded == EngineLoadStatus::LoadFailed ? component.LoadError() : component.Path();
        return result;
    }
    const bool done =
        bits == 64
            ? CallInProcess(component.Disassemble64(), bytes, n, initialAddress, sink, result)
            : CallInProcess(component.Disassemble(), bytes, n, initialAddress, sink, result);
    if (!done) {
        result.status = EngineRunStatus::Stalled;
    }
    return result;
}

} // namespace

} // namespace vexmora
