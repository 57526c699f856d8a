// The component is looked for by full path in the executable's folder, and only then by bare
// file name, which leaves the search to the platform's loader (its library path, cache and
// system folders; the current working directory is not among them).

#include "engine_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <utility>

namespace {

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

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

void* Open(const std::string& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

void SetEngineComponentFolder(std::string folder) {
    FolderOverride() = std::move(folder);
}

bool EngineComponent::Load() {
    Unload();
    const std::string& folder = FolderOverride();
    if (!folder.empty()) {
        path = folder + "/" + EngineComponentFile;
        handle = Open(path);
    } else {
        const std::string own = ExecutableFolder();
        if (!own.empty()) {
            path = own + "/" + EngineComponentFile;
            handle = Open(path);
        }
        if (handle == nullptr) {
            path = EngineComponentFile;
            handle = Open(path);
        }
    }
    if (handle == nullptr) {
        path.clear();
        return false;
    }
    return true;
}

void EngineComponent::Unload() {
    if (handle != nullptr) {
        dlclose(handle);
        handle = nullptr;
    }
    path.clear();
}

EngineDisassembleFunction* EngineComponent::FindDisassemble() const {
    if (handle == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<EngineDisassembleFunction*>(dlsym(handle, EngineExportName));
}
