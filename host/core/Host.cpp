/*
 * Loads modules from shared libraries, gives each a session, and runs the game events, console
 * lines and menus that reach them. Calls into a module are caught or guarded, since they can
 * throw. Events change the host's state before they are dispatched, because a hooked module may
 * call back into the host, for instance to skip a replay, before the dispatch returns. Unloading
 * removes everything that could still call a module before its instance and then its library are
 * released.
 */
#include "Host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <sstream>

#include "PluginInterfaceLookup.h"

namespace host {

namespace {

// Rounds to one decimal, so 2.96 reads "3.0 s".
std::string Seconds(double seconds)
{
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << seconds << " s";
    return text.str();
}

const char* TeamName(int team)
{
    return team == 0 ? "blue" : "orange";
}

// The key-press function's parameter block: the key's name index is the
// 32-bit integer at byte offset 4.
struct KeyPressParams {
    std::int32_t controllerId = 0;
    std::int32_t keyNameIndex = 0;
    std::int32_t keyNameNumber = 0;
    std::uint8_t eventType = 0;  // pressed
    float amountDepressed = 1.0f;
    std::uint32_t gamepad = 0;
    std::uint32_t returnValue = 0;
};
// Ties the layout to what hooked code reads by offset; the build fails if a change to the fields
// shifts the index.
static_assert(offsetof(KeyPressParams, keyNameIndex) == 4);

}  // namespace

namespace detail {

// Walks the compiler's type information to find how far the wanted base lies inside an object of
// the given type; 0 is the type itself and -1 means not found. Offsets add up on the way back: a
// base at 8 inside a base at 16 gives 24.
std::ptrdiff_t FindBaseOffset(const abi::__class_type_info* type, const std::type_info& wanted)
{
    if (*type == wanted) return 0;
    // A class described this way has a single public, non-virtual base at offset zero, so there is
    // nothing to add.
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(type))
        return FindBaseOffset(single->__base_type, wanted);
    if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(type)) {
        for (unsigned i = 0; i < multiple->__base_count; ++i) {
            const abi::__base_class_type_info& base = multiple->__base_info[i];
            // A virtual base has no fixed place, as its offset field refers to the vtable, and a
            // base that is not public must not be handed out.
            if (base.__is_virtual_p() || !base.__is_public_p()) continue;
            const std::ptrdiff_t inner = FindBaseOffset(base.__base_type, wanted);
            // The first match in declaration order wins; a -1 from one branch lets the search go
            // on with the next.
            if (inner >= 0) return base.__offset() + inner;
        }
    }
    return -1;
}

}  // namespace detail

Host::Host(HostOptions options)
    : images(options.gameFolder, record),
      settings(options.gameFolder / "bakkesmod" / "cfg" / "config.cfg", record, options.persistSettings),
      options_(std::move(options))
{
    // Set before the settings load, so that entries made from there on reach the transcript. The
    // parameter has been moved from by now, hence options_.
    record.onEntry = options_.transcript;
    // The pointer is shared by the whole process, so the host installed last is the one that
    // serves images.
    pluginsdk::InstallImageServices(&images);
    // These callbacks keep this, so the host must stay at its address as long as the console can
    // call them.
    console.SetEnvironment({
        [this](const std::string& key) { return match.IsKeyName(key); },
        [this](const std::string& menu, bool open) { return SetMenuOpen(menu, open); },
        [this] { settings.Save(console); },
    });
    settings.Load();
    // Binds come back now; variables wait until LoadModule has loaded the module that owns them.
    settings.RestoreBinds(console);
}

Host::~Host()
{
    // Done in the body, while the hooks, the console and the other members that unloading uses
    // still exist.
    UnloadAll();
    // Another host may have installed its own services since, and those must stay.
    if (pluginsdk::InstalledImageServices() == &images) pluginsdk::InstallImageServices(nullptr);
}

LoadedModule* Host::LoadModule(const std::filesystem::path& file, std::string* error)
{
    const std::filesystem::path path = file.is_relative() ? options_.gameFolder / file : file;
    // The shared way out for failures: it writes the record, fills error if given and returns
    // null. Callers release what they hold first.
    const auto refuse = [&](const std::string& reason) -> LoadedModule* {
        record.Add(RecordKind::Module, "", "refused " + path.string() + ": " + reason);
        if (error) *error = reason;
        return nullptr;
    };

    // RTLD_NOW makes a missing symbol fail here and not at a later call, and RTLD_LOCAL keeps one
    // module's symbols from resolving another's. RTLD_NODELETE leaves the library mapped after
    // dlclose.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | (options_.keepModulesMapped ? RTLD_NODELETE : 0));
    if (!handle) {
        // Read once, because dlerror clears its message when it is called.
        const char* reason = dlerror();
        return refuse(std::string("not a loadable module (") + (reason ? reason : "unknown error") + ")");
    }
    const auto alreadyLoaded = std::find_if(modules_.begin(), modules_.end(),
                                            [&](const auto& module) { return module->handle == handle; });
    if (alreadyLoaded != modules_.end()) {
        // Opening a loaded library again returns the same handle with a higher reference count;
        // this gives back the extra reference and leaves the loaded module in place.
        dlclose(handle);
        return refuse("already loaded as " + (*alreadyLoaded)->Name());
    }

    auto module = std::make_unique<LoadedModule>();
    module->file = path;
    module->handle = handle;
    std::string reason;
    std::optional<ModuleRegistrationInfo> registration = ReadModuleRegistration(handle, reason);
    if (!registration) {
        dlclose(handle);
        return refuse(reason);
    }
    module->registration = *registration;

    // The factory answers the address of the module's shared pointer to its
    // instance; the host keeps a copy of its own.
    void* instanceAddress = nullptr;
    try {
        // The factory is the module's code, so its exceptions are turned into a reason for
        // refusal.
        instanceAddress = module->registration.createFn();
    } catch (...) {
        reason = "the factory threw " + DescribeException(std::current_exception());
    }
    if (instanceAddress) {
        // The cast holds only if the module and the host agree on the layout of shared_ptr.
        module->plugin = *static_cast<std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>*>(instanceAddress);
    } else if (reason.empty()) {
        reason = "the factory returned no instance";
    }
    if (instanceAddress && !module->plugin) reason = "the factory's instance pointer is empty";
    // Three failures meet here: the factory threw, returned null, or gave an empty pointer. Only
    // the last has something for the release function to undo.
    if (!module->plugin) {
        if (instanceAddress) module->registration.destroyFn();
        dlclose(handle);
        return refuse(reason);
    }

    module->id = nextOwner_++;
    faults.NameOwner(module->id, module->Name());
    module->session = std::make_shared<ModuleSession>(*this, module->id, module->Name());
    // Null if the plugin does not have the interface; the menu and drawing code tests for that.
    module->settingsWindow = FindPluginInterface<BakkesMod::Plugin::PluginSettingsWindow>(module->plugin.get());
    module->pluginWindow = FindPluginInterface<BakkesMod::Plugin::PluginWindow>(module->plugin.get());
    // Both wrappers must be in place before onLoad, where the module may already use them.
    module->plugin->variableManager = std::make_shared<CVarManagerWrapper>(module->session);
    module->plugin->gameAccess = std::make_shared<GameWrapper>(module->session);

    record.Add(RecordKind::Module, module->Name(),
               "loading " + module->Name() + " " + module->registration.versionLabel + " (" +
                   module->registration.classLabel + ", kind " + std::to_string(module->registration.kindFlags) +
                   ") from " + path.string());
    // Listed before onLoad, so that a lookup by name or menu during it finds the module. The
    // reference stays good when the list grows, since the list holds pointers.
    LoadedModule& loaded = *modules_.emplace_back(std::move(module));
    try {
        loaded.plugin->onLoad();
    } catch (...) {
        // The reason is put into the host's own string before Unload closes the library.
        reason = "onLoad threw " + DescribeException(std::current_exception());
        Unload(loaded);
        modules_.pop_back();
        return refuse(reason);
    }
    record.Add(RecordKind::Module, loaded.Name(), "loaded " + loaded.Name());
    // Stored values come back after onLoad, through the normal set path, so
    // that the module hears of them as of any change.
    settings.RestoreVariables(console, loaded.id);
    return &loaded;
}

void Host::Unload(LoadedModule& module)
{
    // First, while the module's session, hooks and variables still work for it. A throw here does
    // not stop the rest of the unloading.
    faults.Guard(module.id, "onUnload", "", [&] { module.plugin->onUnload(); });
    // Nothing that holds the instance may run once it is gone.
    hooks.RemoveOwner(module.id);
    console.RemoveOwner(module.id);
    deferred.RemoveOwner(module.id);
    module.windowOpen = false;
    // Wrappers share the session and may outlive this call, so it is cut off from the host instead
    // of just released.
    module.session->Detach();
    // Both point into the plugin object, so they are cleared before the host lets go of it.
    module.settingsWindow = nullptr;
    module.pluginWindow = nullptr;
    // The host's copy goes before the module releases its own.
    module.plugin.reset();
    faults.Guard(module.id, "its release function", "", [&] { module.registration.destroyFn(); });
    // After the last call into the module, since the instance's destructor and the release
    // function are code in this library.
    dlclose(module.handle);
    module.handle = nullptr;
    record.Add(RecordKind::Module, module.Name(), "unloaded " + module.Name());
}

bool Host::UnloadModule(const std::string& name)
{
    const auto found = std::find_if(modules_.begin(), modules_.end(),
                                    [&](const auto& module) { return module->Name() == name; });
    if (found == modules_.end()) return false;
    Unload(**found);
    modules_.erase(found);
    return true;
}

void Host::UnloadAll()
{
    while (!modules_.empty()) {
        // The module loaded last goes first.
        Unload(*modules_.back());
        modules_.pop_back();
    }
}

LoadedModule* Host::FindModule(const std::string& name)
{
    const auto found = std::find_if(modules_.begin(), modules_.end(),
                                    [&](const auto& module) { return module->Name() == name; });
    return found == modules_.end() ? nullptr : found->get();
}

void Host::Tick()
{
    clock_ += options_.tickSeconds;
    if (replay_.playing) {
        replay_.remaining -= options_.tickSeconds;
        // Taking 0.1 from 3.0 thirty times may leave a tiny remainder; the tolerance keeps that
        // from costing another tick.
        if (replay_.remaining <= 1e-9) {
            replay_.playing = false;
            record.Add(RecordKind::Match, "", "replay played in full (" + Seconds(options_.replaySeconds) + ")");
        }
    }
    deferred.RunQueued();
}

bool Host::ScoreGoal(int team)
{
    if (match.Over()) return false;
    team = team == 0 ? 0 : 1;
    match.AddGoal(team);
    record.Add(RecordKind::Match, "",
               std::string("goal for ") + TeamName(team) + ", " + std::to_string(match.Score(0)) + " - " +
                   std::to_string(match.Score(1)));
    // Set before the dispatch, so that "ReadyUp" from a handler finds a replay to skip and its
    // flags are not overwritten.
    replay_ = {true, options_.replaySeconds, false};
    record.Add(RecordKind::Event, "", kReplayStartEvent);
    hooks.Dispatch(kReplayStartEvent, match.CurrentGameState(), nullptr);
    // Set if a handler skipped the replay during the dispatch; no tick is run then.
    if (replay_.skipped) {
        record.Add(RecordKind::Match, "", "replay skipped at once");
        return true;
    }
    // The rest of the replay runs inside this call: 3.0 seconds at 0.1 take thirty ticks, unless a
    // deferred call skips it on the way.
    record.Add(RecordKind::Match, "", "replay playing");
    while (replay_.playing) Tick();
    return true;
}

bool Host::EndMatch()
{
    if (match.Over()) return false;
    match.End();
    record.Add(RecordKind::Match, "",
               "match ended " + std::to_string(match.Score(0)) + " - " + std::to_string(match.Score(1)));
    record.Add(RecordKind::Event, "", kMatchEndedEvent);
    hooks.Dispatch(kMatchEndedEvent, match.CurrentGameState(), nullptr);
    return true;
}

bool Host::PressKey(const std::string& keyName, std::string* error)
{
    // The name must be known before its index is dereferenced below.
    if (!match.IsKeyName(keyName)) {
        if (error) *error = "Unknown key: " + keyName;
        return false;
    }
    KeyPressParams params;
    params.keyNameIndex = *match.IndexOfName(keyName);
    record.Add(RecordKind::Event, "", std::string(kKeyPressEvent) + " (" + keyName + ")");
    hooks.Dispatch(kKeyPressEvent, Match::kViewportClient, &params);
    // Looked up after the hooks have run, so a bind they change counts for this press. The copy
    // stays valid if the command rebinds the key.
    const std::string bound = console.BindOf(keyName);
    if (!bound.empty()) {
        record.Add(RecordKind::ConsoleInput, "", bound + "   (bound to " + keyName + ")");
        console.Execute(bound);
    }
    return true;
}

void Host::TypeCommand(const std::string& line)
{
    record.Add(RecordKind::ConsoleInput, "", line);
    console.Execute(line);
}

void Host::RunGameCommand(const std::string& module, const std::string& command)
{
    record.Add(RecordKind::GameCommand, module, command);
    if (command != "ReadyUp") return;
    if (!replay_.playing) {
        record.Add(RecordKind::Match, "", "ReadyUp: no replay to skip");
        return;
    }
    // With 2.6 of 3.0 seconds remaining, 0.4 were played. From within the start event the result
    // is 0, and ScoreGoal writes the entry instead.
    const double played = options_.replaySeconds - replay_.remaining;
    replay_.playing = false;
    replay_.skipped = true;
    if (played > 1e-9) record.Add(RecordKind::Match, "", "replay skipped after " + Seconds(played));
}

bool Host::SetMenuOpen(const std::string& menu, bool open)
{
    if (menu == kSettingsMenu) {
        // Asking for the state it is in already succeeds but leaves no entry.
        if (settingsMenuOpen_ != open) record.Add(RecordKind::Menu, "", std::string(open ? "opened " : "closed ") + menu);
        settingsMenuOpen_ = open;
        return true;
    }
    for (const auto& module : modules_) {
        if (!module->pluginWindow || WindowMenuName(*module) != menu) continue;
        if (module->windowOpen == open) return true;
        // Set before the callback, so that a module asking for the same state from inside it
        // returns at once instead of being called again.
        module->windowOpen = open;
        record.Add(RecordKind::Menu, module->Name(), std::string(open ? "opened " : "closed ") + menu);
        BakkesMod::Plugin::PluginWindow& window = *module->pluginWindow;
        if (open)
            faults.Guard(module->id, "WindowOpened", "", [&] { window.WindowOpened(); });
        else
            faults.Guard(module->id, "WindowClosed", "", [&] { window.WindowClosed(); });
        return true;
    }
    // No module window answers to that menu name.
    return false;
}

std::string Host::WindowMenuName(const LoadedModule& module)
{
    std::string name;
    // The name stays empty if the module has no window or throws.
    if (module.pluginWindow) faults.Guard(module.id, "WindowMenuName", "", [&] { name = module.pluginWindow->WindowMenuName(); });
    return name;
}

}  // namespace host
