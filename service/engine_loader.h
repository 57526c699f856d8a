// Finds, loads and unloads the outside disassembler component of the engine method.
//
// The component is looked for by full path in absolute folders only: the program's own folder,
// then its private library folder (where the component is installed), then the absolute entries
// of LD_LIBRARY_PATH, then the system's library folders. The working folder and relative folders
// are never searched, whatever the environment says: an empty entry of LD_LIBRARY_PATH means the
// working folder to the platform's loader, and a component's code runs as soon as it is loaded,
// so a bare-name load cannot be made safe after the fact.
#pragma once

#include <string>
#include <vector>

#include "engine_instruction.h"

namespace vexmora {

enum class EngineLoadStatus {
    Loaded,
    NotFound,   // no component in any folder searched
    LoadFailed, // components were found, but none could be loaded
    NoExport,   // the first loadable component lacks the entry point of the mode asked for
};

// The folders searched for the component, in order, each absolute and listed once:
// `programFolder` (the running program's folder or a test's stand-in for it), `privateFolder`
// (see PrivateFolder; none when empty), then those of the environment and the system.
std::vector<std::string> EngineComponentFolders(const std::string& programFolder,
                                                const std::string& privateFolder = {});

// The private library folder of the programs in `programFolder`, where the component and its
// helper are installed: reached from the programs' folder by the path between the two install
// folders that the build computed ("/usr/bin" gives "/usr/lib/vexmora"), so every install finds
// its own. Empty when `programFolder` is.
std::string PrivateFolder(const std::string& programFolder);

// The folder of the running executable, or an empty text when it cannot be told.
std::string ExecutableFolder();

// The folder of our programs, where the component and its host are installed: the running
// executable's, unless SetProgramFolder named another.
std::string ProgramFolder();

// For the service inside an executable that is not ours (the Python module in the interpreter):
// names the folder of our installed programs in place of the executable's. An empty text
// restores the executable's folder.
void SetProgramFolder(std::string folder);

// The folder searched first: the program folder, unless a test stands another in.
std::string EngineFirstFolder();
// The folder searched second: the program folder's private library folder, or none while a test
// stands a folder of its own in for the program's.
std::string EngineSecondFolder();

// One loaded component. Unloaded when the object goes, so every way out of a run releases it.
class EngineComponent {
public:
    EngineComponent() = default;
    ~EngineComponent() { Unload(); }
    EngineComponent(const EngineComponent&) = delete;
    EngineComponent& operator=(const EngineComponent&) = delete;

    // Loads the first component that loads from the folders of EngineComponentFolders, for
    // `bits`-bit code: 64 needs the 64-bit entry point, any other value the specified one.
    EngineLoadStatus Load(const std::string& programFolder, const std::string& privateFolder,
                          int bits = 32);
    // The same, starting in the folders EngineFirstFolder and EngineSecondFolder name.
    EngineLoadStatus Load(int bits = 32) {
        return Load(EngineFirstFolder(), EngineSecondFolder(), bits);
    }
    void Unload();

    // The component's entry points; nullptr unless Load gave Loaded for their mode.
    EngineDisassembleFunction* Disassemble() const { return disassemble; }
    EngineDisassemble64Function* Disassemble64() const { return disassemble64; }

    // Where the loaded component came from (also after NoExport), as given to the loader.
    const std::string& Path() const { return path; }
    // After LoadFailed: why the first component found could not be loaded.
    const std::string& LoadError() const { return loadError; }

private:
    void* handle = nullptr;
    EngineDisassembleFunction* disassemble = nullptr;
    EngineDisassemble64Function* disassemble64 = nullptr;
    std::string path;
    std::string loadError;
};

// Makes the search start in `folder` instead of the program's own folder and its private
// library folder, so tests can offer components of their own (or none). The rest of the search
// stays as it is. An empty text restores the program's folders.
void SetEngineComponentFolder(std::string folder);

} // namespace vexmora
