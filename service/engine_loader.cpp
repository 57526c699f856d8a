#include "engine_loader.h"

#include <dlfcn.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

namespace vexmora {

namespace {

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

std::string& ProgramFolderOverride() {
    static std::string folder;
    return folder;
}

bool IsAbsolute(const std::string& folder) {
    return !folder.empty() && folder.front() == '/';
}

void AddFolder(std::vector<std::string>& folders, std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (!IsAbsolute(folder)) {
        return;
    }
    for (const std::string& known : folders) {
        if (known == folder) {
            return;
        }
    }
    folders.push_back(std::move(folder));
}

void AddPathList(std::vector<std::string>& folders, const char* list) {
    if (list == nullptr) {
        return;
    }
    std::string entry;
    for (const char* p = list;; ++p) {
        if (*p == ':' || *p == ';' || *p == 0) {
            AddFolder(folders, entry);
            entry.clear();
            if (*p == 0) {
                break;
            }
        } else {
            entry += *p;
        }
    }
}

// The folders of the loader's cache, as its configuration file names them (with its includes).
void AddConfiguredFolders(std::vector<std::string>& folders, const std::string& file, int depth) {
    std::ifstream in(file);
    std::string line;
    while (depth < 8 && std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            continue;
        }
        const size_t last = line.find_last_not_of(" \t\r");
        line = line.substr(first, last - first + 1);
        if (line.compare(0, 8, "include ") == 0 || line.compare(0, 8, "include\t") == 0) {
            std::string pattern = line.substr(line.find_first_not_of(" \t", 8));
            if (!IsAbsolute(pattern)) {
                const size_t slash = file.rfind('/');
                pattern = file.substr(0, slash + 1) + pattern;
            }
            glob_t found{};
            if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
                for (size_t i = 0; i < found.gl_pathc; ++i) {
                    AddConfiguredFolders(folders, found.gl_pathv[i], depth + 1);
                }
            }
            globfree(&found);
        } else {
            AddFolder(folders, line);
        }
    }
}

// The loader's built-in folders, as it reports its own search path for the program.
void AddDefaultFolders(std::vector<std::string>& folders) {
    void* self = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (self == nullptr || dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0) {
        return;
    }
    std::unique_ptr<char[]> storage(new char[size.dls_size]);
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.get());
    *info = size;
    if (dlinfo(self, RTLD_DI_SERINFO, info) == 0) {
        for (unsigned i = 0; i < info->dls_cnt; ++i) {
            AddFolder(folders, info->dls_serpath[i].dls_name);
        }
    }
}

bool IsFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof path)) {
        return {};
    }
    std::string folder(path, static_cast<size_t>(length));
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

void SetEngineComponentFolder(std::string folder) {
    FolderOverride() = std::move(folder);
}

std::string ProgramFolder() {
    const std::string& folder = ProgramFolderOverride();
    return folder.empty() ? ExecutableFolder() : folder;
}

void SetProgramFolder(std::string folder) {
    ProgramFolderOverride() = std::move(folder);
}

std::string EngineFirstFolder() {
    const std::string& folder = FolderOverride();
    return folder.empty() ? ProgramFolder() : folder;
}

std::string EngineSecondFolder() {
    return FolderOverride().empty() ? PrivateFolder(ProgramFolder()) : std::string();
}

std::string PrivateFolder(const std::string& programFolder) {
    if (!IsAbsolute(programFolder)) {
        return {};
    }
    return (std::filesystem::path(programFolder) / VEXMORA_BINDIR_TO_PRIVATE).lexically_normal();
}

std::vector<std::string> EngineComponentFolders(const std::string& programFolder,
                                                const std::string& privateFolder) {
    std::vector<std::string> folders;
    AddFolder(folders, programFolder);
    AddFolder(folders, privateFolder);
    AddPathList(folders, std::getenv("LD_LIBRARY_PATH"));
    AddConfiguredFolders(folders, "/etc/ld.so.conf", 0);
    AddDefaultFolders(folders);
    return folders;
}

EngineLoadStatus EngineComponent::Load(const std::string& programFolder,
                                       const std::string& privateFolder, int bits) {
    Unload();
    for (const std::string& folder : EngineComponentFolders(programFolder, privateFolder)) {
        const std::string candidate = folder + "/" + EngineComponentFile;
        // A file the loader cannot take (another architecture, not a library) is passed over,
        // as the platform's own search does.
        if (!IsFile(candidate)) {
            continue;
        }
        handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) {
            path = candidate;
            break;
        }
        if (loadError.empty()) {
            const char* error = dlerror();
            loadError = error != nullptr ? error : candidate;
        }
    }
    if (handle == nullptr) {
        return loadError.empty() ? EngineLoadStatus::NotFound : EngineLoadStatus::LoadFailed;
    }
    if (bits == 64)
        disassemble64 =
            reinterpret_cast<EngineDisassemble64Function*>(dlsym(handle, EngineExport64Name));
    else
        disassemble = reinterpret_cast<EngineDisassembleFunction*>(dlsym(handle, EngineExportName));
    if (disassemble == nullptr && disassemble64 == nullptr) {
        dlclose(handle);
        handle = nullptr;
        return EngineLoadStatus::NoExport;
    }
    return EngineLoadStatus::Loaded;
}

void EngineComponent::Unload() {
    if (handle != nullptr) {
        dlclose(handle);
        handle = nullptr;
    }
    disassemble = nullptr;
    disassemble64 = nullptr;
    path.clear();
    loadError.clear();
}

} // namespace vexmora
