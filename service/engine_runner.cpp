#include "engine_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine_loader.h"
#include "engine_protocol.h"

extern char** environ;

using namespace engine_protocol;

namespace {

// Decodes one batch frame's records and hands them to the sink. False when the payload does
// not hold whole records of the sizes the fields allow.
bool DeliverBatch(const uint8_t* payload, size_t size, std::vector<EngineLine>& lines,
                  const EngineLineSink& sink) {
    lines.clear();
    const uint8_t* p = payload;
    const uint8_t* end = payload + size;
    while (p < end) {
        if (static_cast<size_t>(end - p) < RecordHeaderSize) {
            return false;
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
        lines.push_back({GetU32(p),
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

bool SendAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

// The helper's process: started with the socket's other end as descriptor 3, waited for and
// killed if still there when the run is abandoned.
class HostProcess {
public:
    ~HostProcess() {
        if (fd >= 0) {
            close(fd);
        }
        if (pid > 0) {
            kill(pid, SIGKILL);
            Wait();
        }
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
        posix_spawn_file_actions_addclosefrom_np(&actions, 4);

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

        const int error = posix_spawn(&pid, host.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (error != 0) {
            pid = 0;
            return std::strerror(error);
        }
        return {};
    }

    int Socket() const { return fd; }

    // Waits for the helper's end; its status as waitpid gives it.
    int Wait() {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = 0;
        return status;
    }

private:
    pid_t pid = 0;
    int fd = -1;
};

EngineRunResult RunEngineInProcess(const uint8_t* bytes, uint32_t n, uint32_t initialAddress,
                                   const EngineLineSink& sink);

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
        return "the engine component " + path + " lacks the export \"" + EngineExportName + "\"";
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

EngineRunResult RunEngine(const uint8_t* bytes, uint32_t n, uint32_t initialAddress,
                          const EngineLineSink& sink) {
    if (InProcess()) {
        return RunEngineInProcess(bytes, n, initialAddress, sink);
    }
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
    RunHeader header{n, initialAddress};
    if (SendAll(fd, reinterpret_cast<const uint8_t*>(&header), sizeof header)) {
        SendAll(fd, bytes, n);
    }
    shutdown(fd, SHUT_WR);

    std::unique_ptr<uint8_t[]> buffer(new uint8_t[MaxFrameSize + FrameHeaderSize]);
    size_t held = 0;
    std::vector<EngineLine> lines;
    for (;;) {
        // Whole frames first.
        size_t used = 0;
        while (held - used >= FrameHeaderSize) {
            const uint8_t kind = buffer[used];
            const size_t size = GetU32(&buffer[used + 1]);
            if (size > MaxFrameSize || (kind != FrameBatch && kind != FrameResult)) {
                return HostFailure(host, "its answer was not understood");
            }
            if (held - used < FrameHeaderSize + size) {
                break;
            }
            const uint8_t* payload = &buffer[used + FrameHeaderSize];
            if (kind == FrameBatch) {
                if (!DeliverBatch(payload, size, lines, sink)) {
                    return HostFailure(host, "its answer was not understood");
                }
                used += FrameHeaderSize + size;
                continue;
            }
            if (size < ResultFieldsSize ||
                payload[0] > static_cast<uint8_t>(EngineRunStatus::Stalled)) {
                return HostFailure(host, "its answer was not understood");
            }
            EngineRunResult result;
            result.status = static_cast<EngineRunStatus>(payload[0]);
            result.index = GetU32(payload + 1);
            result.next = GetU32(payload + 5);
            result.path.assign(reinterpret_cast<const char*>(payload + ResultFieldsSize),
                               size - ResultFieldsSize);
            // The helper has unloaded the component before it answered; what remains is its
            // exit, which is waited for so that no process is left behind.
            process.Wait();
            return result;
        }
        std::memmove(buffer.get(), buffer.get() + used, held - used);
        held -= used;

        const ssize_t got = recv(fd, buffer.get() + held, MaxFrameSize + FrameHeaderSize - held, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        held += static_cast<size_t>(got);
    }

    // The helper went away without a result.
    const int status = process.Wait();
    EngineRunResult result;
    result.status = EngineRunStatus::Crashed;
    if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    }
    return result;
}

namespace {

EngineRunResult RunEngineInProcess(const uint8_t* bytes, uint32_t n, uint32_t initialAddress,
                                   const EngineLineSink& sink) {
    EngineRunResult result;
    EngineComponent component;
    const EngineLoadStatus loaded = component.Load();
    if (loaded != EngineLoadStatus::Loaded) {
        result.status = loaded == EngineLoadStatus::NotFound     ? EngineRunStatus::NotFound
                        : loaded == EngineLoadStatus::LoadFailed ? EngineRunStatus::LoadFailed
                                                                 : EngineRunStatus::NoExport;
        result.path =
            loaded == EngineLoadStatus::LoadFailed ? component.LoadError() : component.Path();
        return result;
    }
    std::vector<uint8_t> buffer(bytes, bytes + n);
    buffer.resize(buffer.size() + EngineMaxInstructionLength);
    std::vector<EngineLine> lines;
    auto deliver = [&](const uint8_t* frame, size_t size) {
        return DeliverBatch(frame + FrameHeaderSize, size - FrameHeaderSize, lines, sink);
    };
    BatchWriter<decltype(deliver)> out(deliver);
    if (!CallComponent(component.Disassemble(), buffer.data(), n, initialAddress, out, result.index,
                       result.next)) {
        result.status = EngineRunStatus::Stalled;
    }
    out.Flush();
    return result;
}

} // namespace
