#include "Host.h"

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

Host::Host(HostOptions options)
    : images(options.gameFolder, record),
      settings(SettingsFile(options.gameFolder), record, options.persistSettings,
               options.testing.fileSystem),
      game(match, hooks, deferred, record, options.game),
      modules(services_, settings, LoaderOptions(options)),
      options_(std::move(options))
{
    record.onEntry = options_.transcript;
    record.SetLimit(options_.recordLimit);
    pluginsdk::InstallImageServices(&images);
    console.SetEnvironment({
        [this](const std::string& key) { return match.IsKeyName(key); },
        [this](const std::string& menu, bool open) { return SetMenuOpen(menu, open); },
        [this] { settings.Save(console); },
    });
    // A module's action (a deferred call, a page drawn, a command) writes
    // what it changed once, when it is over.
    faults.afterModuleCode = [this] { console.SaveSettingsIfPending(); };
    settings.Load();
    settings.RestoreBinds(console);
}

Host::~Host()
{
    modules.UnloadAll();
    faults.afterModuleCode = nullptr;
    if (pluginsdk::InstalledImageServices() == &images) pluginsdk::InstallImageServices(nullptr);
}

void Host::PressKey(const GameKey& key)
{
    if (const LoadedModule* window = WindowBlockingGameInput()) {
        record.Add(RecordKind::Event, window->Name(), key.name + " went to the open window, not the game", key.name);
        return;
    }
    game.PressKey(key);
    const std::string bound = console.BindOf(key.name);
    if (!bound.empty()) {
        record.Add(RecordKind::ConsoleInput, "", bound + "   (bound to " + key.name + ")");
        console.Execute(bound);
    }
}

bool Host::TypeCommand(const std::string& line)
{
    record.Add(RecordKind::ConsoleInput, "", line);
    return console.Execute(line);
}

bool Host::SetMenuOpen(const std::string& menu, bool open)
{
    if (menu == kSettingsMenu) {
        if (settingsMenuOpen_ != open) record.Add(RecordKind::Menu, "", std::string(open ? "opened " : "closed ") + menu, menu);
        settingsMenuOpen_ = open;
        return true;
    }
    for (const auto& module : modules.All()) {
        if (!module->pluginWindow || WindowMenuName(*module) != menu) continue;
        if (module->windowOpen == open) return true;
        module->windowOpen = open;
        record.Add(RecordKind::Menu, module->Name(), std::string(open ? "opened " : "closed ") + menu, menu);
        BakkesMod::Plugin::PluginWindow& window = *module->pluginWindow;
        if (open)
            faults.Guard(module->id, "WindowOpened", "", [&] { window.WindowOpened(); });
        else
            faults.Guard(module->id, "WindowClosed", "", [&] { window.WindowClosed(); });
        return true;
    }
    return false;
}

template <typename Answer>
Answer Host::AskWindow(const LoadedModule& module, const char* place,
                       Answer (BakkesMod::Plugin::PluginWindow::*slot)())
{
    Answer answer{};
    if (module.pluginWindow) faults.Guard(module.id, place, "", [&] { answer = (module.pluginWindow->*slot)(); });
    return answer;
}

const LoadedModule* Host::WindowBlockingGameInput()
{
    for (const auto& module : modules.All()) {
        if (module->windowOpen && AskWindow(*module, "BlocksGameInput", &BakkesMod::Plugin::PluginWindow::BlocksGameInput))
            return module.get();
    }
    return nullptr;
}

bool Host::OverlayActive()
{
    for (const auto& module : modules.All()) {
        if (module->windowOpen && AskWindow(*module, "IsOverlayActive", &BakkesMod::Plugin::PluginWindow::IsOverlayActive))
            return true;
    }
    return false;
}

std::vector<std::string> Host::OpenWindowTitles()
{
    std::vector<std::string> titles;
    for (const auto& module : modules.All()) {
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
