#pragma once
// One way to set up a sandbox host for the tests, the benchmarks and the
// fuzzer: a game folder laid out as the host expects, a host with its
// options, a script runner, a loaded module and a started match. The builder
// names what differs from the usual set-up; everything else is the usual.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiPlayer.h"
#include "Host.h"
#include "ScriptRunner.h"

namespace testsupport {

// A game folder with the logo in place; removed again on destruction. Its
// name may end in a given UTF-8 text, for paths beyond ASCII.
class GameFolder {
public:
    explicit GameFolder(bool withLogo = true, const std::string& nameEnding = "");
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // The stored settings file the host keeps in this game folder.
    std::filesystem::path ConfigFile() const { return path_ / "bakkesmod/cfg/config.cfg"; }

private:
    std::filesystem::path path_;
};

// Whole files, as bytes; a file that cannot be read reads as "". Writing
// makes the folders on the way and returns the file.
std::string ReadFile(const std::filesystem::path& file);
std::filesystem::path WriteFile(const std::filesystem::path& file, const std::string& contents);

// A file the build put in place, by the path the build gave: absolute as it
// stands, or else in the folder of the running test program (the Windows
// game folder the suite runs from).
std::filesystem::path BuiltFile(const std::filesystem::path& path);

std::filesystem::path QuellorModulePath();
// The host program, quellor-host.
std::filesystem::path HostProgramPath();
// The SDK library the host program loads (beside it on Windows).
std::filesystem::path SdkLibraryPath();
// One of the small modules in tests/modules, by its file name without its
// suffix (".so", or ".dll" on Windows).
std::filesystem::path TestModulePath(const std::string& name);

// The game and its loop, built alone, for the tests of those rooms.
struct GameRooms {
    host::Record record;
    host::ModuleFaults faults{record};
    host::EventHooks hooks{faults};
    host::DeferredCalls deferred{faults};
    host::Match match;
    host::Game game{match, hooks, deferred, record, host::GameOptions{}};
    host::GameLoop loop{game};
};

// Loads file through a load line, as a script does: the module loaded, or
// null, with the loader's refusal (its kind and reason) left in
// host.modules() as the line leaves it.
const host::LoadedModule* LoadLine(host::ScriptRunner& runner, const std::filesystem::path& file);

// The host's file operations without the flushes to the disk: what is
// written is the same and reads back the same, but a power cut could lose
// it. The builder gives it to every host whose test is not about surviving
// one, so that the suite does not wait on the disk; the durability tests
// give the host the real file system.
class UnflushedFileSystem : public host::FileSystem {
public:
    bool FlushToDisk(const std::filesystem::path&, std::string&) override { return true; }
};

struct Sandbox {
    std::unique_ptr<GameFolder> ownFolder;  // empty when the builder was given one
    std::filesystem::path folder;
    std::unique_ptr<host::Host> host;
    std::unique_ptr<host::ScriptRunner> runner;
    const host::LoadedModule* module = nullptr;  // the module the builder loaded, if any
    std::string loadError;                 // why it did not load
    std::unique_ptr<GuiPlayer> gui;        // with WithGui: the player at the GUI

    // Runs script lines; false, with the line and the reason, at the first bad one.
    bool Play(const std::vector<std::string>& lines, std::string* error = nullptr);

    ~Sandbox();
};

class SandboxBuilder {
public:
    // The usual: a fresh game folder with the logo, stored settings on, the
    // Quellor module loaded, a 3 against 3 match started.
    SandboxBuilder() = default;

    SandboxBuilder& InFolder(const GameFolder& folder);  // must outlive the sandbox
    SandboxBuilder& WithoutLogo();
    SandboxBuilder& WithModule(std::filesystem::path module);
    SandboxBuilder& WithoutModule();
    SandboxBuilder& WithMatch(int teamSize);
    SandboxBuilder& WithoutMatch();
    // A GUI running from the start, with a player at it (Sandbox::gui).
    SandboxBuilder& WithGui();
    // Any other host option (the file system included: by default an
    // UnflushedFileSystem).
    SandboxBuilder& WithOptions(std::function<void(host::HostOptions&)> change);

    // The module is loaded after the host started; a module that does not
    // load leaves Sandbox::module empty and says why in loadError.
    std::unique_ptr<Sandbox> Build() const;

private:
    const GameFolder* folder_ = nullptr;
    bool withLogo_ = true;
    std::filesystem::path module_ = QuellorModulePath();
    int teamSize_ = 3;
    bool withMatch_ = true;
    bool withGui_ = false;
    std::vector<std::function<void(host::HostOptions&)>> changes_;
};

}  // namespace testsupport
