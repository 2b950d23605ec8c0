#pragma once
// The sandbox host: loads modules as the game host does and plays the game
// around them. One thread; every entry runs to completion before the next.
//
// It puts the rooms together: the record of what happens, the console, the
// event hooks, the deferred calls, images, stored settings, the match and the
// game, and the module loader. The player's own actions (a key, a console
// line) and the menus are the host's.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Console.h"
#include "DeferredCalls.h"
#include "EventHooks.h"
#include "FileSystem.h"
#include "Game.h"
#include "GameLoop.h"
#include "GameNames.h"
#include "ImageStore.h"
#include "Match.h"
#include "ModuleFaults.h"
#include "ModuleLoader.h"
#include "ModuleServices.h"
#include "Record.h"
#include "SettingsStore.h"

namespace host {

struct HostOptions {
    std::filesystem::path gameFolder = ".";
    GameOptions game;
    // Told of every record entry as it is made, from the host's first one
    // (the stored settings it reads while it starts) on, on the game thread
    // (Record::onEntry).
    std::function<void(const RecordEntry&)> transcript;
    // Keep variable values and binds in bakkesmod/cfg/config.cfg.
    bool persistSettings = true;
    // False: the stored settings are read and used, but nothing is written
    // this run (the file stays as it was, whatever the run changes).
    bool saveSettings = true;
    // How many of the newest record entries (and toasts) the host keeps for
    // reading back; 0 keeps every one, for tests that read a whole run. The
    // transcript is told of every entry whatever this is, so a program that
    // prints it runs in bounded memory however long its script.
    std::size_t recordLimit = 1000;

    // Seams for tests and instrumented builds; the defaults are the product's.
    struct Testing {
        // Leave unloaded modules mapped, for coverage-instrumented builds.
        bool keepModulesMapped = false;
        // The file operations of the stored settings; null: the real ones.
        std::shared_ptr<FileSystem> fileSystem;
        // Key names the game knows besides its own (a name in lower case, a
        // benchmark's many keys).
        std::vector<std::string> extraKeyNames;
        // Variables of the host's own, by name and default, stored with the
        // settings (a benchmark's many).
        std::vector<std::pair<std::string, std::string>> hostVariables;
    } testing;
};

// The key to a host's rooms for writing. Only the doors inside the core (the
// GUI pass and its panel, the player's input, the script runner) see its
// definition (HostRooms.h, on their include path alone): everything else
// reaches a host through lines and reads it through the accessors below.
struct CoreKey;

class Host {
public:
    explicit Host(HostOptions options = {});
    // Where a host in gameFolder keeps its stored settings.
    static std::filesystem::path SettingsFile(const std::filesystem::path& gameFolder);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The rooms, to read: what happened, the console, the match and the game,
    // the loop, the modules, the stored settings, ...
    const Record& record() const { return record_; }
    const ModuleFaults& faults() const { return faults_; }
    const Console& console() const { return console_; }
    const EventHooks& hooks() const { return hooks_; }
    const DeferredCalls& deferred() const { return deferred_; }
    const ImageStore& images() const { return images_; }
    const SettingsStore& settings() const { return settings_; }
    const Match& match() const { return match_; }
    const Game& game() const { return game_; }
    // The game's one loop: every front end advances game time through it.
    const GameLoop& loop() const { return loop_; }
    const ModuleLoader& modules() const { return modules_; }
    const HostCounters& counters() const { return counters_; }  // for tests and benchmarks

    // The rooms to write, for the doors that hold the key.
    struct Rooms {
        Record& record;
        ModuleFaults& faults;
        Console& console;
        EventHooks& hooks;
        DeferredCalls& deferred;
        ImageStore& images;
        SettingsStore& settings;
        Match& match;
        Game& game;
        GameLoop& loop;
        ModuleLoader& modules;
        HostCounters& counters;
    };
    Rooms Writable(const CoreKey&);

    // A renderer starting: the modules' pictures become its textures from now
    // on (ImageStore::SetTextureMaker).
    void SetTextureMaker(ImageStore::TextureMaker maker) { images_.SetTextureMaker(std::move(maker)); }
    // Drops what the host keeps for reading back (the record's entries and
    // toasts), for a reader who wants only what comes next: the transcript,
    // the screen and the game are as they were.
    void ForgetRecord() { record_.Clear(); }
    // The host closing: every module unloaded, as at its end.
    void UnloadModules() { modules_.UnloadAll(); }

    // The player presses a key: the game handles it, then the key's bind
    // runs; while a module window that blocks game input is open, the key is
    // that window's and neither the game nor a bind sees it.
    void PressKey(const GameKey& key);
    // The player types a line into the console; false when the console
    // refused any of it (Console::Execute).
    bool TypeCommand(const std::string& line);

    // Menus: the host's settings window and the modules' own windows.
    bool SetMenuOpen(const std::string& menu, bool open);
    bool SettingsMenuOpen() const { return settingsMenuOpen_; }
    // The menu name of a module's window; empty if it has none or its name
    // slot throws.
    std::string WindowMenuName(const LoadedModule& module);
    // The open module window that keeps the keys from the game, if any.
    const LoadedModule* WindowBlockingGameInput();
    // Whether an open module window is an overlay: the host then shows the
    // mouse cursor over the game.
    bool OverlayActive();
    // What the host calls the open module windows: each one's title, or its
    // menu name where the title is empty.
    std::vector<std::string> OpenWindowTitles();

    const HostOptions& Options() const { return options_; }

private:
    // One of an open window's answers, through the fault boundary; the
    // default value if the slot throws.
    template <typename Answer>
    Answer AskWindow(const LoadedModule& module, const char* place,
                     Answer (BakkesMod::Plugin::PluginWindow::*slot)());

    Record record_;
    ModuleFaults faults_{record_};
    Console console_{record_, faults_};
    EventHooks hooks_{faults_};
    DeferredCalls deferred_{faults_};
    ImageStore images_;
    SettingsStore settings_;
    Match match_;
    Game game_;
    GameLoop loop_{game_};
    HostCounters counters_;
    ModuleServices services_{record_, faults_, hooks_, console_, deferred_, images_, game_, match_, counters_};
    ModuleLoader modules_;

    HostOptions options_;
    bool settingsMenuOpen_ = false;
};

}  // namespace host
