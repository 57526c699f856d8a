// Finds, loads and unloads the outside disassembler component of the engine method.
#pragma once

#include <string>

#include "engine_instruction.h"

// One loaded component. Unloaded when the object goes, so every way out of a run releases it.
class EngineComponent {
public:
    EngineComponent() = default;
    ~EngineComponent() { Unload(); }
    EngineComponent(const EngineComponent&) = delete;
    EngineComponent& operator=(const EngineComponent&) = delete;

    // Looks in the running executable's own folder, then by the platform's library search;
    // never in the current working directory. False when no component could be loaded.
    bool Load();
    void Unload();

    // The component's entry point, or nullptr when it does not export one.
    EngineDisassembleFunction* FindDisassemble() const;

    // Where the loaded component came from, as given to the platform loader.
    const std::string& Path() const { return path; }

private:
    void* handle = nullptr;
    std::string path;
};

// Makes Load look in `folder` only, skipping both the executable's folder and the platform's
// search, so tests can offer components of their own (or none). An empty text restores the
// usual search.
void SetEngineComponentFolder(std::string folder);
