/*
 * Puts one host together from its parts and carries out what the player does to it: keys, console
 * lines and menus. A key is offered to the open module windows first, then to the game, and last
 * to its bind, which runs as a console line. Calls into a module's window run under faults_.Guard,
 * and the answers come back through AskWindow. The constructor sets its callbacks before it reads
 * the stored settings, and the destructor unloads the modules while the parts they use still
 * exist.
 */
#include "Host.h"

#include "HostRooms.h"

namespace host {

namespace {

ModuleLoaderOptions LoaderOptions(const HostOptions& options)
{
    ModuleLoaderOptions loader;
    loader.gameFolder = options.gameFolder;
    loader.keepModulesMapped = options.testing.keepModulesMapped;
    return loader;
}

}  // namespace

std::filesystem::path Host::SettingsFile(const std::filesystem::path& gameFolder)
{
    return gameFolder / "bakkesmod" / "cfg" / "config.cfg";
}

// Members are built in the order Host.h declares them, not the order written here. options_ comes
// after every member that reads options, so moving from it there leaves nothing reading an emptied
// value.
Host::Host(HostOptions options)
    : images_(options.gameFolder, record_),
      settings_(SettingsFile(options.gameFolder), record_, options.persistSettings,
               options.testing.fileSystem),
      game_(match_, hooks_, deferred_, record_, options.game),
      modules_(services_, settings_, LoaderOptions(options)),
      options_(std::move(options))
{
    for (const std::string& name : options_.testing.extraKeyNames) match_.AddKeyName(name);
    record_.onEntry = options_.transcript;
    record_.SetLimit(options_.recordLimit);
    pluginsdk::InstallImageServices(&images_);
    console_.SetEnvironment({
        [this](const std::string& key) { return match_.IsKeyName(key); },
        [this](const std::string& menu, bool open) { return SetMenuOpen(menu, open); },
        [this] { settings_.Save(console_); },
    });
    // A module's action (a deferred call, a page drawn, a command) writes
    // what it changed once, when it is over.
    faults_.afterModuleCode = [this] { console_.SaveSettingsIfPending(); };
    // Comes before Load and RestoreBinds, so that nothing done from here on is written in a run
    // that must leave the file alone.
    if (!options_.saveSettings) settings_.StopWriting();
    settings_.Load();
    settings_.RestoreBinds(console_);
    for (const auto& [name, value] : options_.testing.hostVariables) {
        pluginsdk::CVarSettings variable;
        variable.defaultValue = value;
        variable.saveToConfig = true;
        console_.RegisterVariable(kHostOwner, "host", name, variable);
    }
}

Host::~Host()
{
    // The modules go first, with afterModuleCode still set, so that settings changed while
    // unloading can still be saved. The callback captures this host and is dropped straight after.
    modules_.UnloadAll();
    faults_.afterModuleCode = nullptr;
    // The installed pointer is shared between hosts: a host made later may have put its own store
    // there, and that one must stay.
    if (pluginsdk::InstalledImageServices() == &images_) pluginsdk::InstallImageServices(nullptr);
}

Host::Rooms Host::Writable(const CoreKey&)
{
    return {record_, faults_, console_, hooks_, deferred_, images_, settings_, match_, game_, loop_, modules_, counters_};
}

void Host::PressKey(const GameKey& key)
{
    if (const LoadedModule* window = WindowBlockingGameInput()) {
        record_.Add(RecordKind::Event, window->Name(), key.name + " went to the open window, not the game", key.name);
        return;
    }
    game_.PressKey(key);
    // Looked up after the game has handled the key, so a bind changed during that handling is the
    // one that runs. The line is held in a local string while it executes.
    const std::string bound = console_.BindOf(key.name);
    if (!bound.empty()) {
        record_.Add(RecordKind::ConsoleInput, "", bound + "   (bound to " + key.name + ")");
        console_.Execute(bound);
    }
}

bool Host::TypeCommand(const std::string& line)
{
    record_.Add(RecordKind::ConsoleInput, "", line);
    return console_.Execute(line);
}

// Returns whether a menu of that name was found, not whether anything changed: opening an open
// menu gives true and adds no record entry. Among modules, the first window with the name is
// taken.
bool Host::SetMenuOpen(const std::string& menu, bool open)
{
    if (menu == kSettingsMenu) {
        if (settingsMenuOpen_ != open) record_.Add(RecordKind::Menu, "", std::string(open ? "opened " : "closed ") + menu, menu);
        settingsMenuOpen_ = open;
        return true;
    }
    for (const auto& module : modules_.All()) {
        // The pluginWindow test matters because WindowMenuName gives an empty string for a module
        // without a window, which would otherwise match an empty menu name.
        if (!module->pluginWindow || WindowMenuName(*module) != menu) continue;
        if (module->windowOpen == open) return true;
        // Set before the window is told, so a nested request for the same state from WindowOpened
        // or WindowClosed returns at the check above instead of calling it again.
        module->windowOpen = open;
        record_.Add(RecordKind::Menu, module->Name(), std::string(open ? "opened " : "closed ") + menu, menu);
        BakkesMod::Plugin::PluginWindow& window = *module->pluginWindow;
        if (open)
            faults_.Guard(module->id, "WindowOpened", "", [&] { window.WindowOpened(); });
        else
            faults_.Guard(module->id, "WindowClosed", "", [&] { window.WindowClosed(); });
        return true;
    }
    return false;
}

template <typename Answer>
Answer Host::AskWindow(const LoadedModule& module, const char* place,
                       Answer (BakkesMod::Plugin::PluginWindow::*slot)())
{
    // Value-initialised, so a missing window or a throwing slot answers false or an empty string.
    // A window whose BlocksGameInput throws therefore does not keep keys from the game.
    Answer answer{};
    if (module.pluginWindow) faults_.Guard(module.id, place, "", [&] { answer = (module.pluginWindow->*slot)(); });
    return answer;
}

const LoadedModule* Host::WindowBlockingGameInput()
{
    for (const auto& module : modules_.All()) {
        if (module->windowOpen && AskWindow(*module, "BlocksGameInput", &BakkesMod::Plugin::PluginWindow::BlocksGameInput))
            return module.get();
    }
    return nullptr;
}

bool Host::OverlayActive()
{
    for (const auto& module : modules_.All()) {
        if (module->windowOpen && AskWindow(*module, "IsOverlayActive", &BakkesMod::Plugin::PluginWindow::IsOverlayActive))
            return true;
    }
    return false;
}

std::vector<std::string> Host::OpenWindowTitles()
{
    std::vector<std::string> titles;
    for (const auto& module : modules_.All()) {
        if (!module->windowOpen) continue;
        const std::string title = AskWindow(*module, "WindowTitle", &BakkesMod::Plugin::PluginWindow::WindowTitle);
        titles.push_back(title.empty() ? WindowMenuName(*module) : title);
    }
    return titles;
}

std::string Host::WindowMenuName(const LoadedModule& module)
{
    return AskWindow(module, "WindowMenuName", &BakkesMod::Plugin::PluginWindow::WindowMenuName);
}

}  // namespace host
