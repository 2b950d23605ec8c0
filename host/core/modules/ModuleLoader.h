#pragma once
// Loads modules as the game host does: reads the exported record, makes the
// instance through the factory, hands it the host's services, calls onLoad;
// and on unload withdraws everything the module registered before its
// instance is released and the module closed.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "ModuleLibrary.h"
#include "ModuleRegistrationReader.h"
#include "ModuleServices.h"
#include "ModuleSession.h"
#include "SettingsStore.h"
#include "pluginsdk/PluginInterfaces.h"

namespace host {

struct LoadedModule {
    OwnerId id = 0;
    std::filesystem::path file;
    LibraryHandle handle = nullptr;
    ModuleRegistrationInfo registration;
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> plugin;  // the host's copy
    BakkesMod::Plugin::PluginSettingsWindow* settingsWindow = nullptr;
    BakkesMod::Plugin::PluginWindow* pluginWindow = nullptr;
    std::shared_ptr<ModuleSession> session;
    bool windowOpen = false;

    const std::string& Name() const { return registration.displayName; }
};

struct ModuleLoaderOptions {
    // Where a relative module path starts.
    std::filesystem::path gameFolder = ".";
    // Leave unloaded modules mapped (their code and data stay in memory), for
    // coverage-instrumented builds, whose counters must outlive an unload.
    bool keepModulesMapped = false;
};

class ModuleLoader {
public:
    // services and settings must outlive the loader.
    ModuleLoader(const ModuleServices& services, SettingsStore& settings, ModuleLoaderOptions options);
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // A refused module leaves nothing behind, and is unmapped again; error
    // says why and refusal what kind of refusal it is (ModuleRefusal).
    // Refused: a file the system loader cannot load or that is cut off, a
    // broken record or factory, a plugin already loaded (the same file, or a
    // copy of it under another name), an onLoad that throws.
    LoadedModule* Load(const std::filesystem::path& file, std::string* error = nullptr,
                       ModuleRefusal* refusal = nullptr);
    // By display name; false if no such module is loaded.
    bool Unload(const std::string& name);
    void UnloadAll();
    LoadedModule* Find(const std::string& name);
    // The loaded modules, in the order they were loaded: to change, for the
    // host's own rooms; to read, for anyone holding the loader as const.
    const std::vector<std::unique_ptr<LoadedModule>>& All() { return modules_; }
    std::vector<const LoadedModule*> All() const
    {
        std::vector<const LoadedModule*> loaded;
        for (const auto& module : modules_) loaded.push_back(module.get());
        return loaded;
    }
    // What the last Load did, for those who load through a line: the kind
    // of refusal (None when it loaded) and why.
    ModuleRefusal LastRefusal() const { return lastRefusal_; }
    const std::string& LastRefusalReason() const { return lastReason_; }

private:
    void Withdraw(LoadedModule& module);

    const ModuleServices& services_;
    SettingsStore& settings_;
    ModuleLoaderOptions options_;
    ModuleRefusal lastRefusal_ = ModuleRefusal::None;
    std::string lastReason_;
    std::vector<std::unique_ptr<LoadedModule>> modules_;
    OwnerId nextOwner_ = 1;
};

}  // namespace host
