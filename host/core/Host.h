#pragma once
// The sandbox host: loads modules as the game host does and plays the game
// around them. One thread; every entry runs to completion before the next.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Console.h"
#include "DeferredCalls.h"
#include "EventHooks.h"
#include "ImageStore.h"
#include "Match.h"
#include "ModuleFaults.h"
#include "ModuleRegistrationReader.h"
#include "ModuleSession.h"
#include "Record.h"
#include "SettingsStore.h"
#include "pluginsdk/PluginInterfaces.h"

namespace host {

// The game functions the host runs. Strings already, so that running one
// builds no temporary name.
inline const std::string kReplayStartEvent = "Function GameEvent_Soccar_TA.ReplayPlayback.ShouldPlayReplay";
inline const std::string kMatchEndedEvent = "Function TAGame.GameEvent_Soccar_TA.EventMatchEnded";
inline const std::string kKeyPressEvent = "Function TAGame.GameViewportClient_TA.HandleKeyPress";
inline constexpr char kSettingsMenu[] = "settings";

struct LoadedModule {
    OwnerId id = 0;
    std::filesystem::path file;
    void* handle = nullptr;
    ModuleRegistrationInfo registration;
    std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin> plugin;  // the host's copy
    BakkesMod::Plugin::PluginSettingsWindow* settingsWindow = nullptr;
    BakkesMod::Plugin::PluginWindow* pluginWindow = nullptr;
    std::shared_ptr<ModuleSession> session;
    bool windowOpen = false;

    const std::string& Name() const { return registration.displayName; }
};

struct HostOptions {
    std::filesystem::path gameFolder = ".";
    double tickSeconds = 0.1;
    double replaySeconds = 3.0;
    // Told of every record entry as it is made, from the host's first one
    // (the stored settings it reads while it starts) on.
    std::function<void(const RecordEntry&)> transcript;
    // Keep variable values and binds in bakkesmod/cfg/config.cfg.
    bool persistSettings = true;
    // Leave unloaded modules mapped (their code and data stay in memory). For
    // coverage-instrumented builds, whose counters must outlive an unload.
    bool keepModulesMapped = false;
};

class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Record record;
    ModuleFaults faults{record};
    Console console{record, faults};
    EventHooks hooks{faults};
    DeferredCalls deferred{faults};
    Match match;
    ImageStore images;
    SettingsStore settings;
    // How often modules asked the game about its objects.
    long gameObjectQueries = 0;

    // Modules. A refused module leaves nothing behind; the error says why.
    // A relative file starts at the game folder.
    LoadedModule* LoadModule(const std::filesystem::path& file, std::string* error = nullptr);
    bool UnloadModule(const std::string& name);
    void UnloadAll();
    LoadedModule* FindModule(const std::string& name);
    const std::vector<std::unique_ptr<LoadedModule>>& Modules() const { return modules_; }

    // The game.
    void Tick();  // advances the clock one tick, then runs the deferred calls
    // A goal and its replay; false, with nothing done, once the match is
    // over. Without a game (no match started, or left) the replay still
    // starts, with no game state for modules to find.
    bool ScoreGoal(int team);
    // The match ends; false if it is over already.
    bool EndMatch();
    bool PressKey(const std::string& keyName, std::string* error = nullptr);
    void TypeCommand(const std::string& line);  // the player types into the console
    void RunGameCommand(const std::string& module, const std::string& command);
    double Clock() const { return clock_; }
    bool ReplayPlaying() const { return replay_.playing; }

    // The menu name of a module's window; empty if it has none or its name
    // slot throws.
    std::string WindowMenuName(const LoadedModule& module);

    // Menus: the host's settings window and the modules' own windows.
    bool SetMenuOpen(const std::string& menu, bool open);
    bool SettingsMenuOpen() const { return settingsMenuOpen_; }

    const HostOptions& Options() const { return options_; }

private:
    struct Replay {
        bool playing = false;
        double remaining = 0.0;
        bool skipped = false;
    };
    void Unload(LoadedModule& module);

    HostOptions options_;
    std::vector<std::unique_ptr<LoadedModule>> modules_;
    OwnerId nextOwner_ = 1;
    double clock_ = 0.0;
    Replay replay_;
    bool settingsMenuOpen_ = false;
};

}  // namespace host
